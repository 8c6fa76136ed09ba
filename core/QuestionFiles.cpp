/*
 * Moves the question bank between its table and a CSV or Moodle XML file. An import loads the file
 * into memory and opens one transaction; CSV records are written while they are parsed, Moodle
 * questions after all have been read, and ticket rows through writeTicketRows. Leaving before the
 * commit, by an exception or for a preview, keeps nothing. QuestionWriter batches rows for the
 * question table, so its finish() must run for the last ones to be written. An export streams the
 * table in key order into a QSaveFile, which takes the target's place at commit().
 */
#include "core/QuestionFiles.h"

#include "core/BatchedInsert.h"
#include "core/ImportPreview.h"
#include "core/Language.h"
#include "core/MoodleImport.h"
#include "core/QuestionChecks.h"
#include "core/TicketImport.h"
#include "db/PageReader.h"
#include "db/RowCount.h"
#include "db/Schema.h"
#include "db/Session.h"
#include "db/SqlToolkit.h"
#include "db/TicketSchema.h"
#include "formats/MoodleXml.h"
#include "formats/QuestionRows.h"

#include <QDir>
#include <QSaveFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <optional>

using namespace Qt::StringLiterals;
using db::sql::engineText;
using db::sql::quoteIdentifier;
using formats::Problems;
namespace bank = formats::bank;
namespace csv = formats::csv;
namespace moodle = formats::moodle;

namespace core {

namespace {

// How often progress is told; whoever shows it decides whether to redraw.
constexpr qsizetype kProgressEvery = 256;
// An export is written to its file in pieces of this size.
constexpr qsizetype kFlushBytes = 1 << 20;

const QString& table()
{
    static const QString name = db::schema::questionsTable().name;
    return name;
}

// Without the key the list starts at column 1. With it the key comes first, which the export
// relies on for its ORDER BY.
QStringList quotedColumns(bool withKey)
{
    const db::schema::Table& questions = db::schema::questionsTable();
    QStringList names;
    for (int c = withKey ? 0 : 1; c < questions.columns.size(); ++c)
        names.append(quoteIdentifier(questions.columns.at(c).name));
    return names;
}

// QuestionWriter::add fills its values in this same order, so the two have to change together.
QStringList columnNames(bool withKey)
{
    const db::schema::Table& questions = db::schema::questionsTable();
    QStringList names;
    for (int c = withKey ? 0 : 1; c < questions.columns.size(); ++c)
        names.append(questions.columns.at(c).name);
    return names;
}

// "the questions of line 12 to line 75": rows tagged with their lines.
QString questionsOfLines(qint64 first, qint64 last)
{
    return first == last ? Tr::tr("the questions of line %1").arg(first)
                         : Tr::tr("the questions of line %1 to line %2").arg(first).arg(last);
}

// Writes questions as they come, in batches, inside the caller's transaction.
class QuestionWriter {
public:
    // The default `names` reads tags as file lines; a caller that tags questions in another way
    // has to pass its own.
    QuestionWriter(const QSqlDatabase& database, bool withKeys, Progress& progress, ImportPreview* preview,
                   BatchedInsert::RowNames names = questionsOfLines)
        : m_insert(database, table(), columnNames(withKeys), std::move(names), preview), m_withKeys(withKeys),
          m_progress(progress)
    {
    }

    // `tag` names the question in a message (BatchedInsert).
    void add(const bank::Question& q, qint64 tag)
    {
        m_values.clear();
        // toLongLong() gives 0 for text that is no number, so keys must have been checked before
        // they come here.
        if (m_withKeys)
            m_values.append(q.key.toLongLong());
        m_values.append(textValue(q.text));
        for (const QString& answer : q.answers)
            m_values.append(textValue(answer));
        m_values.append(textValue(q.right));
        m_insert.add(m_values, tag);
        // Compares with the count last told instead of testing for a multiple of 256, because
        // written() can jump by a whole batch and pass over one.
        if (m_insert.written() - m_reported >= kProgressEvery) {
            m_reported = m_insert.written();
            m_progress.update(m_reported);
        }
    }

    // Writes what is left; returns the questions written.
    qint64 finish() { return m_insert.finish(); }

private:
    BatchedInsert m_insert;
    bool m_withKeys;
    // Referred to, not owned: it has to outlive the writer.
    Progress& m_progress;
    QVariantList m_values;
    qint64 m_reported = 0;
};

// A CSV file read while it is written: the parse runs on a thread of its own and each record is
// checked and written as it arrives. Keys from the file are kept only when the table was empty and
// every question has one, which is known only at the end: such files are written after the parse.
// Any problem stops the writing; the caller's transaction then rolls back what was written.
qint64 importCsv(const QuestionImport& import, const QByteArray& bytes, const QSqlDatabase& database, bool tableEmpty,
                 Progress& progress, bool& withKeys)
{
    Problems problems;
    // Kept apart because faults in the keys matter only if the keys are kept; a later question
    // without a key makes them irrelevant.
    Problems keyProblems;
    bank::KeyCheck keyCheck;
    std::optional<bank::CsvColumns> columns;
    // Stays empty while it is open whether keys are written, as that choice fixes the columns of
    // the insert.
    std::optional<QuestionWriter> writer;
    QList<bank::Question> held; // while the keys may yet be kept
    bool maybeKeys = false;
    // Lines less the header: the questions, unless some hold line breaks.
    progress.begin(Tr::tr("Importing questions"), std::max<qint64>(0, bytes.count('\n') - 1));
    if (import.preview)
        import.preview->readCsv(bytes, import.encoding, bank::csvHeader(), import.delimiter);
    try {
        csv::RecordStream stream(bytes, import.encoding, bank::csvHeader(), import.delimiter);
        for (QList<csv::Record> batch = stream.next(); !batch.isEmpty(); batch = stream.next()) {
            qsizetype first = 0;
            // The first record of the first batch is the header. It is passed over in that batch
            // only; later batches start at 0.
            if (!columns) {
                columns.emplace(batch.at(0).fields, batch.at(0).line);
                // With rows in the table already, or no key column in the file, the question of
                // keys is settled and writing can start at once.
                maybeKeys = tableEmpty && columns->hasKeys();
                if (!maybeKeys)
                    writer.emplace(database, false, progress, import.preview);
                first = 1;
            }
            for (qsizetype i = first; i < batch.size(); ++i) {
                bank::Question q;
                if (!columns->question(batch.at(i), q, problems))
                    continue;
                checkQuestion(q, import.asIs, problems, import.names.asIs);
                // The list covers the whole file: after the first problem nothing more is held or
                // written, but the remaining questions are still checked so that the refusal names
                // their problems too.
                if (!problems.isEmpty())
                    continue;
                if (maybeKeys && q.key.trimmed().isEmpty()) {
                    // A question without a key: the engine keys them all.
                    maybeKeys = false;
                    writer.emplace(database, false, progress, import.preview);
                    // The held questions go first to keep the file's order. If three questions
                    // with keys precede the first one without, those three are written here
                    // without their keys, and the current one follows in the branch below.
                    for (const bank::Question& h : std::as_const(held))
                        writer->add(h, h.line);
                    held.clear();
                }
                if (maybeKeys) {
                    // The problems wait in their own list, so they do not stop the questions after
                    // this one from being checked and held.
                    keyCheck.check(q, keyProblems);
                    held.append(std::move(q));
                } else {
                    writer->add(q, q.line);
                }
            }
        }
        // No columns means that not even a header arrived. Thrown inside the try, it is reported
        // like an error of the parse.
        if (!columns)
            throw csv::Error{0, Tr::tr("the file is empty: it needs a header row naming the columns")};
    } catch (const csv::Error& e) {
        csv::addTo(problems, e);
    }
    if (maybeKeys)
        problems.add(keyProblems);
    // Has to come before the writer is used below: a file that failed at its header leaves
    // `writer` empty.
    if (!problems.isEmpty())
        throw ImportRefused(import.file, problems);
    // A file with only a header still has `maybeKeys` set but kept no keys, so this reports false.
    // The writer is made all the same, since finish() is called on it below.
    withKeys = maybeKeys && !held.isEmpty();
    if (maybeKeys) {
        writer.emplace(database, withKeys, progress, import.preview);
        for (const bank::Question& h : std::as_const(held))
            writer->add(h, h.line);
    }
    const qint64 written = writer->finish();
    progress.finish();
    return written;
}

} // namespace

QuestionsImported importQuestions(const db::Connection& connection, const QuestionImport& import, Progress& progress)
{
    // Reading the file and parsing Moodle XML come before the transaction opens, so a failure
    // there has changed nothing in the database.
    const QByteArray bytes = readFile(import.file);
    QuestionsImported result;
    MoodleQuestions moodleBank;
    if (import.format == BankFormat::Moodle) {
        moodleBank = readMoodleQuestions(import, bytes);
        result.skipped = moodleBank.skipped;
        result.leftOut = moodleBank.leftOut;
        result.pictures = moodleBank.pictures;
    }

    const QSqlDatabase database = connection.database();
    db::sql::Transaction transaction(database, connection.context());
    // Serves two decisions: whether the import may go on without `append`, and whether keys from
    // the file can be kept, which takes a count of 0.
    const qint64 existing = db::sql::countRows(database, table());
    if (existing > 0 && !import.append)
        throw OperationError(
            Tr::tr("nothing was imported: %1 in %2 holds %n question(s) already; import into an empty table, or "
                   "add them with %3",
                   nullptr, existing)
                .arg(table(), connection.description.translated(), import.names.append));
    if (import.format == BankFormat::Csv) {
        result.questions = importCsv(import, bytes, database, existing == 0, progress, result.withKeys);
    } else if (import.ticket > 0) {
        Problems problems;
        checkTicketPlaces(moodleBank.rows, ticketPlacesIn(database), connection.description.translated(), problems);
        // The rows are checked as a whole before the first is written.
        if (!problems.isEmpty())
            throw ImportRefused(import.file, problems);
        const TicketsWritten written = writeTicketRows(connection, moodleBank.rows, progress, false, import.preview);
        result.questions = written.questions;
        // Replaces the count set after reading the XML: with a ticket, the pictures that were
        // stored are reported.
        result.pictures = written.pictures;
    } else {
        progress.begin(Tr::tr("Writing questions"), moodleBank.questions.size());
        const QList<bank::Question>& questions = moodleBank.questions;
        // Added to existing questions, the file's keys could collide with theirs, so they are
        // dropped even when all are usable.
        result.withKeys = moodleBank.keys && existing == 0;
        QuestionWriter writer(database, result.withKeys, progress, import.preview,
                              [&questions](qint64 first, qint64 last) {
                                  // The tags are positions in `questions`, not lines; the lambda
                                  // holds the list by reference, and the list outlives the writer.
                                  const QString from = questions.at(first).where();
                                  return Tr::tr("the questions of %1")
                                      .arg(first == last ? from : from + Tr::tr(" to ") + questions.at(last).where());
                              });
        for (qsizetype i = 0; i < questions.size(); ++i)
            writer.add(questions.at(i), i);
        result.questions = writer.finish();
        progress.finish();
    }
    // For a preview the transaction ends without a commit, so none of its writes stay.
    if (!import.preview)
        transaction.commit();
    return result;
}

QString nothingLeftText(const QuestionImport& import, const QuestionsImported& imported)
{
    // An import that wrote at least one question stands, as does an empty one made without
    // `skipUnfit`.
    if (!import.skipUnfit || imported.questions > 0)
        return {};
    return Tr::tr("nothing was imported from %1: it holds no question the exam can ask")
        .arg(QDir::toNativeSeparators(import.file));
}

QuestionsExported exportQuestions(const db::Connection& connection, const QuestionExport& exported, Progress& progress)
{
    const QString native = QDir::toNativeSeparators(exported.file);
    // For the progress only: the count the embedded engine keeps spares a pass over the table.
    const std::optional<qint64> kept = db::schema::keptRowCount(connection.database(), table());
    // An estimate is enough here: the result reports the rows counted while reading.
    const qint64 total = kept ? *kept : db::sql::countRows(connection.database(), table());
    // QSaveFile writes to a temporary file, so an existing export stays intact until commit().
    QSaveFile out(exported.file);
    if (!out.open(QIODevice::WriteOnly))
        throw OperationError(Tr::tr("cannot write %1: %2").arg(native, out.errorString()));
    progress.begin(Tr::tr("Exporting questions"), total);
    qint64 rows = 0;
    std::optional<csv::Writer> csvWriter;
    std::optional<moodle::Writer> xmlWriter;
    // Exactly one of the two writers is filled; later steps test `csvWriter` to tell the formats
    // apart.
    if (exported.format == BankFormat::Csv) {
        csvWriter.emplace(exported.delimiter);
        csvWriter->writeRow(bank::csvHeader());
    } else {
        xmlWriter.emplace(&out);
    }
    // Reused for each row: 0 is the key, 1 the text, 2 to 5 the answers and 6 the right answer, as
    // the SELECT lists them.
    QStringList fields(bank::csvHeader().size()); // the key, then the question's columns
    moodle::Question q;
    // Sized once, because the row callback assigns the four answers by index.
    q.answers.resize(4);
    const QStringList xmlColumns = bank::columns().mid(0, 5); // Question, Answer1..Answer4
    const QString statement = u"SELECT %1 FROM %2 ORDER BY %3"_s.arg(
        quotedColumns(true).join(u", "_s), quoteIdentifier(table()), quotedColumns(true).constFirst());
    try {
        db::forEachRow(connection, statement, [&](const QVariantList& row) {
            // A column's NULL stays apart from its empty text: both survive the round trip.
            for (qsizetype c = 0; c < fields.size(); ++c)
                fields[c] = textOf(row.at(c));
            if (csvWriter) {
                csvWriter->writeRow(fields);
                // Rows collect in the writer's buffer; emptying it at 1 MiB keeps a large table
                // from piling up in memory, and the clear() keeps a piece from being written
                // twice.
                if (csvWriter->bytes().size() >= kFlushBytes) {
                    out.write(csvWriter->bytes());
                    csvWriter->bytes().clear();
                }
            } else {
                q.key = fields.at(0);
                q.origin = Tr::tr("the question with ID %1").arg(q.key);
                q.text = fields.at(1);
                for (int a = 0; a < 4; ++a)
                    q.answers[a] = fields.at(2 + a);
                // Moodle XML has to mark one answer as right, so a stored "5" or "B" ends the
                // export with an error. The CSV branch writes such a value as it stands.
                q.right = rightAnswerNumber(fields.at(6));
                if (q.right == 0)
                    throw moodle::Error{
                        0, Tr::tr("%1, column %2: \"%3\" is not a number from 1 to 4, so no answer can be marked right")
                               .arg(q.origin, bank::columns().at(bank::kRightColumn), fields.at(6))};
                xmlWriter->write(q, xmlColumns);
            }
            // Counts each row, and tells progress at 256, 512 and so on.
            if (++rows % kProgressEvery == 0)
                progress.update(rows);
        });
    } catch (const moodle::Error& e) {
        // Drops the temporary file's contents, so a file already at the target keeps its own.
        out.cancelWriting();
        throw OperationError(Tr::tr("nothing was exported: %1").arg(e.message));
    } catch (const db::DatabaseError& e) {
        out.cancelWriting();
        throw OperationError(Tr::tr("cannot read %1: %2").arg(table(), e.translated()));
    }
    // Writes what is below the flush size; for an empty table that is just the header row.
    if (csvWriter)
        out.write(csvWriter->bytes());
    else
        xmlWriter->finish();
    progress.finish();
    // QSaveFile remembers a failed write, so this one test also covers the write() calls above,
    // whose results are not looked at.
    if (!out.commit())
        throw OperationError(Tr::tr("cannot write %1: %2").arg(native, out.errorString()));
    QuestionsExported result;
    result.questions = rows;
    result.ticketQuestions = db::sql::countRows(connection.database(), db::tickets::questionsTable());
    return result;
}

} // namespace core
