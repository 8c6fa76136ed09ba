/*
 * Streams the attempts a filter finds into a semicolon-separated file. Entries arrive one at a
 * time from forEachEntry, fill one reused list of fields and gather in the CSV writer's buffer,
 * which is emptied into a QSaveFile whenever it grows large, so memory does not grow with the
 * journal. Nothing appears under the target name until commit, and an exception while reading
 * cancels the writing first.
 */
#include "core/JournalCsv.h"

#include "core/FileOperation.h"
#include "core/Language.h"
#include "formats/CsvFile.h"

#include <QDir>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace core::journal {

namespace {

constexpr qsizetype kFlushBytes = 1 << 20;
constexpr qint64 kProgressEvery = 1000;

QString localText(const QDateTime& utc)
{
    return utc.toLocalTime().toString(u"dd.MM.yyyy HH:mm:ss"_s);
}

} // namespace

QStringList csvHeader()
{
    return {u"Номер"_s,   u"Начало"_s, u"Окончание"_s,  u"Логин"_s,    u"Рабочее место"_s,
            u"Экзамен"_s, u"Билеты"_s, u"Правильных"_s, u"Вопросов"_s, u"Итог"_s};
}

qint64 exportCsv(const db::Connection& connection, const Filter& filter, const QString& file, Progress& progress)
{
    const QString native = QDir::toNativeSeparators(file);
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        throw OperationError(Tr::tr("cannot write %1: %2").arg(native, out.errorString()));
    formats::csv::Writer csv(';');
    csv.writeRow(csvHeader());
    qint64 rows = 0;
    // Sized by the header and overwritten for each entry: positions 0 to 9 below must keep the
    // order of csvHeader(), or values land under the wrong title.
    QStringList fields(csvHeader().size());
    try {
        // The total comes from a query of its own, before the first page is read, so it only
        // scales the progress; the number returned counts the rows written.
        progress.begin(Tr::tr("Exporting the exam journal"), Pages(connection, filter).count());
        forEachEntry(connection, filter, [&](const Entry& e) {
            fields[0] = QString::number(e.id);
            fields[1] = localText(e.startedAt);
            fields[2] = localText(e.finishedAt);
            fields[3] = e.login;
            fields[4] = e.workstation;
            fields[5] = modeText(e.mode);
            fields[6] = e.ticket;
            fields[7] = QString::number(e.rightAnswers);
            fields[8] = QString::number(e.questions);
            fields[9] = outcomeText(e);
            csv.writeRow(fields);
            if (csv.bytes().size() >= kFlushBytes) {
                out.write(csv.bytes());
                csv.bytes().clear();
            }
            if (++rows % kProgressEvery == 0)
                progress.update(rows);
        });
    } catch (const db::DatabaseError& e) {
        out.cancelWriting();
        throw OperationError(Tr::tr("cannot read the exam journal: %1").arg(e.translated()));
    } catch (...) {
        // Anything else, such as a cancel raised by the progress, reaches the caller unchanged.
        out.cancelWriting();
        throw;
    }
    // The remainder below the flush size, which for a short journal is the whole file. QSaveFile
    // remembers a failed write, so commit() reports it for the earlier pieces too.
    out.write(csv.bytes());
    progress.finish();
    if (!out.commit())
        throw OperationError(Tr::tr("cannot write %1: %2").arg(native, out.errorString()));
    return rows;
}

} // namespace core::journal
