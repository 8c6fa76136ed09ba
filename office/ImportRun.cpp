/*
 * Turns the choice made on the import page into one call of a core import, and the result into a
 * Russian summary with notes. runImport picks a helper by the kind; the helper copies the boxes
 * that matter for that kind into the operation's arguments, passes the progress and the preview
 * along, and words the counts that come back. The preview pointer has two uses: core receives it,
 * and its being null or not decides between "loaded" and "will be loaded" in the text. Exceptions
 * are not caught here, so a failed import returns no outcome at all.
 */
#include "office/ImportRun.h"

#include "core/ImportPreview.h"
#include "core/OldTables.h"
#include "core/QuestionFiles.h"
#include "core/TicketImport.h"
#include "core/UserFiles.h"
#include "db/Schema.h"
#include "db/Session.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace office {

namespace {

// The callers pass their ImportPreview pointer as this bool: null, a real run, gives the past
// tense, and a preview gives the future.
QString lead(bool preview)
{
    return preview ? u"Будет загружено"_s : u"Загружено"_s;
}

// A refusal that points to a choice names its box on this page, not the command line's option.
const core::ChoiceNames& boxNames()
{
    // Built once, on the first call, and shared afterwards. The initializers go by position, so
    // their order has to follow the fields of core::ChoiceNames.
    static const core::ChoiceNames names{
        u"«%1»"_s.arg(QString::fromUtf16(ChoiceCaptions::append)),
        u"«%1»"_s.arg(QString::fromUtf16(ChoiceCaptions::asIs)),
        u"«%1»"_s.arg(QString::fromUtf16(ChoiceCaptions::skipUnfit)),
    };
    return names;
}

ImportOutcome tickets(const db::Connection& connection, const ImportChoice& choice, core::Progress& progress,
                      core::ImportPreview* preview)
{
    // For D:/school/tickets.csv and an empty picture folder, the folder passed on is D:/school.
    core::TicketImport import;
    import.file = choice.file;
    // As gai-admin without --pictures: the pictures lie beside the file.
    import.pictureFolder = choice.pictureFolder.isEmpty() ? QFileInfo(choice.file).path() : choice.pictureFolder;
    import.encoding = choice.encoding;
    import.delimiter = choice.delimiter;
    import.append = choice.append;
    import.preview = preview;
    import.names = boxNames();
    const core::TicketsImported r = core::importTickets(connection, import, progress);
    // The last placeholder takes either the clause about keys or an empty string, so the sentence
    // ends with its full stop in both cases.
    return {u"%1 в банк билетов: вопросов — %2, билетов — %3, с рисунком — %4 (файлов рисунков — %5)%6."_s
                .arg(lead(preview))
                .arg(r.written.questions)
                .arg(r.written.tickets)
                .arg(r.written.pictures)
                .arg(r.pictureFiles)
                .arg(r.withKeys ? u"; ключи вопросов — из файла"_s : QString()),
            {}};
}

// Serves three kinds: a Moodle file into one ticket, and a CSV or a Moodle file into the question
// table. The format comes from the kind, not from the file's extension.
ImportOutcome questions(const db::Connection& connection, const ImportChoice& choice, core::Progress& progress,
                        core::ImportPreview* preview)
{
    core::QuestionImport import;
    import.file = choice.file;
    import.format = isMoodle(choice.kind) ? core::BankFormat::Moodle : core::BankFormat::Csv;
    // Each format gets only its own options, so a box left set for another kind of import has no
    // effect on this one.
    if (import.format == core::BankFormat::Csv) {
        import.encoding = choice.encoding;
        import.delimiter = choice.delimiter;
        import.asIs = choice.asIs;
    } else {
        import.skipUnfit = choice.skipUnfit;
    }
    // For the other kinds the field keeps the default of core::QuestionImport. The summary below
    // chooses its wording by ticket > 0, so that default must not be positive.
    if (choice.kind == ImportKind::TicketMoodle)
        import.ticket = choice.ticket;
    import.append = choice.append;
    import.preview = preview;
    import.names = boxNames();
    const core::QuestionsImported r = core::importQuestions(connection, import, progress);
    // A run that ends with no question to load is reported as an error with core's explanation,
    // not as a summary with a count of zero.
    if (const QString nothingLeft = core::nothingLeftText(import, r); !nothingLeft.isEmpty())
        throw core::OperationError(nothingLeft);

    ImportOutcome outcome;
    // The %3 marker stands twice and one arg fills both: 20 questions into ticket 7 read as "в
    // билет 7: вопросов — 20 (номера 1–20)".
    if (import.ticket > 0) {
        outcome.summary = u"%1 в билет %2: вопросов — %3 (номера 1–%3), с рисунком — %4."_s.arg(lead(preview))
                              .arg(import.ticket)
                              .arg(r.questions)
                              .arg(r.pictures);
    } else {
        outcome.summary = u"%1 в таблицу вопросов: вопросов — %2%3."_s.arg(lead(preview))
                              .arg(r.questions)
                              .arg(r.withKeys ? u"; ключи вопросов — из файла"_s : QString());
        if (r.pictures > 0)
            outcome.notes.append(u"Рисунки вопросов (%1) в таблицу вопросов не попадают; их сохраняет загрузка "
                                 "в билет."_s.arg(r.pictures));
    }
    // The notes keep the order of core's two lists, the skipped questions first and then those
    // left out, one note for each question.
    for (const QString& skipped : r.skipped)
        outcome.notes.append(u"Пропущен: "_s + skipped);
    for (const QString& leftOut : r.leftOut)
        outcome.notes.append(u"Не загружен: "_s + leftOut);
    return outcome;
}

ImportOutcome users(const db::Connection& connection, const ImportChoice& choice, core::Progress& progress,
                    core::ImportPreview* preview)
{
    core::UserImport import;
    import.file = choice.file;
    import.encoding = choice.encoding;
    import.delimiter = choice.delimiter;
    import.append = choice.append;
    import.preview = preview;
    import.names = boxNames();
    const qint64 users = core::importUsers(connection, import, progress);
    // The clause about passwords follows the preview as the opening words do, so a check does not
    // claim that anything has been stored.
    return {u"%1 пользователей: %2; пароли %3 как хеши, не в открытом виде."_s.arg(lead(preview))
                .arg(users)
                .arg(preview ? u"будут сохранены"_s : u"сохранены"_s),
            {}};
}

// Works in two steps: readOldTables takes the files of the folder into memory, then
// importOldTables gets those tables. The notes on files are gathered in between; if the second
// step throws, they are lost with the local outcome.
ImportOutcome oldTables(const db::Connection& connection, const ImportChoice& choice, core::Progress& progress,
                        core::ImportPreview* preview)
{
    // Here choice.file is a folder. The reader gets the append flag inverted, while the import
    // below gets it as it is; keep the two opposite when changing either.
    core::OldTableFiles files = core::readOldTables(choice.file, choice.codePage, !choice.append, progress, boxNames());
    ImportOutcome outcome;
    // Both values go into one arg call, which fills the markers in a single pass, so a percent
    // sign with a digit in a folder name is not taken for a marker.
    for (const QString& missing : files.missing)
        outcome.notes.append(u"Нет файла %1 в папке %2."_s.arg(missing, QDir::toNativeSeparators(choice.file)));
    // The summary's counts are the rows read from each file, taken before the import is called,
    // for example "name — 120, other — 45".
    QStringList counts;
    for (const core::OldTable& table : std::as_const(files.tables)) {
        outcome.notes.append(u"Прочитан %1: строк — %2, кодовая страница — %3."_s.arg(table.file)
                                 .arg(table.rows.size())
                                 .arg(table.codePage != 0 ? QString::number(table.codePage) : u"не указана"_s));
        if (!table.extraColumns.isEmpty())
            outcome.notes.append(u"Столбцы %1, которых нет в таблицах базы, не переносятся: %2."_s.arg(
                table.file, table.extraColumns.join(u", "_s)));
        counts.append(u"%1 — %2"_s.arg(table.table->name).arg(table.rows.size()));
    }
    const core::OldTablesImported r =
        core::importOldTables(connection, files.tables, choice.append, progress, preview, boxNames());
    outcome.summary = u"%1 из таблиц старой программы, строк: %2%3."_s.arg(
        lead(preview), counts.join(u", "_s), choice.append ? u"; ключи — новые"_s : u"; ключи — из файлов"_s);
    if (r.hashed > 0)
        outcome.notes.append(u"Пароли сохранены как хеши Argon2id, ни одного в открытом виде: %1."_s.arg(r.hashed));
    if (r.cut > 0)
        outcome.notes.append(u"Текстов длиннее своего столбца, обрезанных по его размеру: %1."_s.arg(r.cut));
    return outcome;
}

} // namespace

bool isCsv(ImportKind kind)
{
    return kind == ImportKind::TicketsCsv || kind == ImportKind::QuestionsCsv || kind == ImportKind::UsersCsv;
}

// OldTables is neither CSV nor Moodle, so a false result from one of these two functions does not
// imply the other.
bool isMoodle(ImportKind kind)
{
    return kind == ImportKind::TicketMoodle || kind == ImportKind::QuestionsMoodle;
}

ImportOutcome runImport(const db::Connection& connection, const ImportChoice& choice, core::Progress& progress,
                        core::ImportPreview* preview)
{
    // There is no default branch, so a compiler can warn when a new ImportKind is not handled
    // here. The throw after the switch catches a value outside the enum.
    switch (choice.kind) {
    case ImportKind::TicketsCsv:
        return tickets(connection, choice, progress, preview);
    case ImportKind::TicketMoodle:
    case ImportKind::QuestionsCsv:
    case ImportKind::QuestionsMoodle:
        return questions(connection, choice, progress, preview);
    case ImportKind::UsersCsv:
        return users(connection, choice, progress, preview);
    case ImportKind::OldTables:
        return oldTables(connection, choice, progress, preview);
    }
    throw core::OperationError(u"unknown import"_s);
}

} // namespace office
