/*
 * Writes the question table to a CSV or Moodle XML file and reads such a file back into it. An
 * import reads the file before it opens the database, then writes inside one transaction that is
 * committed only when no problem was found. Moodle files are parsed before that transaction
 * begins, while CSV records are parsed, checked and written side by side. QuestionWriter does the
 * inserts, except for questions placed in a ticket, which go through tickets::write(). An export
 * passes rows one by one to a QSaveFile, which replaces the target only on commit.
 */
#include "admin/Command.h"
#include "admin/FileCommands.h"
#include "admin/MoodleXml.h"
#include "admin/Progress.h"
#include "admin/QuestionBank.h"
#include "admin/TicketRows.h"
#include "db/QuestionDetails.h"
#include "db/Schema.h"
#include "db/Session.h"
#include "db/SqlToolkit.h"

#include <QSaveFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>
#include <optional>

using namespace Qt::StringLiterals;
using db::sql::engineText;
using db::sql::quoteIdentifier;

// export-questions and import-questions: the question bank as a spreadsheet's CSV file or as
// Moodle XML.
namespace admin {

namespace {

enum class Format { Csv, Moodle };

// How often the progress line is asked to redraw; it decides itself whether it shows.
constexpr qsizetype kProgressEvery = 256;
// An export is written to its file in pieces of this size.
constexpr qsizetype kFlushBytes = 1 << 20;

const QString kTable = db::schema::questionsTable().name;

QCommandLineOption formatOption()
{
    return QCommandLineOption(u"format"_s, u"csv or moodle (default: moodle for a FILE ending in .xml, else csv)"_s,
                              u"F"_s);
}

Format format(const CommandContext& context, const QString& file)
{
    // An explicit --format wins over the file's ending. The comparison ignores case, but the
    // message quotes the value as typed.
    if (context.parser.isSet(u"format"_s)) {
        const QString name = context.parser.value(u"format"_s).toLower();
        if (name == u"csv"_s)
            return Format::Csv;
        if (name == u"moodle"_s || name == u"xml"_s)
            return Format::Moodle;
        throw BadArguments{u"--format must be csv or moodle, not %1"_s.arg(context.parser.value(u"format"_s))};
    }
    return file.endsWith(u".xml"_s, Qt::CaseInsensitive) ? Format::Moodle : Format::Csv;
}

// The order here is a contract: QuestionWriter::write() binds values in it, and exportQuestions()
// reads columns by these positions, with the key at 0.
QStringList quotedColumns(bool withKey)
{
    const db::schema::Table& table = db::schema::questionsTable();
    QStringList names;
    for (int c = withKey ? 0 : 1; c < table.columns.size(); ++c)
        names.append(quoteIdentifier(table.columns.at(c).name));
    return names;
}

// The questions of a Moodle XML file, or the file refused with every problem found. They are
// checked as questions of the table, unless they go into a ticket: their checks are the ticket's.
moodle::Bank readMoodle(const CommandContext& context, const QString& file, const QByteArray& bytes,
                        QStringList& skipped, bool forTicket)
{
    const bool asIs = context.parser.isSet(u"as-is"_s);
    bank::Problems problems;
    moodle::Bank read;
    try {
        read = moodle::read(bytes);
        // With --skip-unfit these questions are only listed after the import; without it a single
        // one is enough to refuse the file.
        for (const moodle::Unfit& unfit : std::as_const(read.unfit)) {
            if (context.parser.isSet(u"skip-unfit"_s))
                skipped.append(u"%1: %2"_s.arg(unfit.origin, unfit.reason));
            else
                problems.add(unfit.origin, unfit.reason + u" (--skip-unfit skips such questions)"_s);
        }
        if (!forTicket) {
            for (const bank::Question& q : std::as_const(read.questions))
                bank::check(q, asIs, problems);
        }
    } catch (const moodle::Error& e) {
        // A parse error joins the same list, so the file is refused in one way whatever is wrong
        // with it.
        problems.add(files::where(e.line), e.message);
    }
    if (!problems.isEmpty())
        files::refuse(file, problems);
    return read;
}

// --ticket N: the ticket the questions of a Moodle XML file are placed in, or 0 without it.
int ticketOption(const CommandContext& context)
{
    if (!context.parser.isSet(u"ticket"_s))
        return 0;
    bool ok = false;
    const int ticket = context.parser.value(u"ticket"_s).trimmed().toInt(&ok);
    // 0 must not get through, as it is the value that stands for no --ticket.
    if (!ok || ticket < 1)
        throw BadArguments{
            u"--ticket must be a whole number from 1 on, not %1"_s.arg(context.parser.value(u"ticket"_s))};
    return ticket;
}

// The questions of a Moodle XML file as numbers 1, 2, ... of one ticket, each keeping the first
// picture embedded in its text and its general feedback as the comment.
QList<tickets::Row> ticketRows(const moodle::Bank& read, int ticket, bank::Problems& problems)
{
    // The loop below still runs when there are too many questions, so that their other faults are
    // reported in the same round.
    if (read.questions.size() > db::details::kNumbersPerTicket)
        problems.add(u"the file"_s, u"it holds %1 questions, and a ticket has %2 places"_s.arg(read.questions.size())
                                        .arg(db::details::kNumbersPerTicket));
    QList<tickets::Row> rows;
    // The lists feedback and pictures run parallel to questions: entry i of each belongs to
    // question i, so the three must be equally long.
    for (qsizetype i = 0; i < read.questions.size(); ++i) {
        tickets::Row row;
        row.question = read.questions.at(i);
        row.ticket = ticket;
        // Index 0 becomes number 1. Questions beyond the last place get 0 instead of a number the
        // ticket does not have; the problem added above already bars the file.
        row.number = i < db::details::kNumbersPerTicket ? int(i) + 1 : 0;
        if (!read.feedback.at(i).isEmpty())
            row.comment = read.feedback.at(i);
        // The row's question, place and comment must be filled in by now. The picture is not yet
        // set and gets its own check next.
        tickets::checkQuestion(row, problems);
        if (const std::optional<moodle::Embedded>& picture = read.pictures.at(i)) {
            if (const QString why = tickets::imageProblem(picture->bytes); !why.isEmpty())
                problems.add(row.question.where(),
                             u"its picture %1 is not an image Qt can read (%2)"_s.arg(picture->name, why));
            else
                row.picture = picture->bytes;
        }
        rows.append(std::move(row));
    }
    return rows;
}

// Rows go in several to a statement: the engine and the driver then do their per-statement work
// once for the batch. The batch stays far below both engines' limit on bound values.
constexpr qsizetype kBatch = 64;

// The names must come quoted, as quotedColumns() gives them; only the table is quoted here. Two
// names and three rows end in "VALUES (?, ?), (?, ?), (?, ?)". A full batch with keys binds 64 * 7
// = 448 values.
QString insertStatement(const QStringList& names, qsizetype rows)
{
    const QString row = u"("_s + QStringList(names.size(), u"?"_s).join(u", "_s) + u")"_s;
    return u"INSERT INTO %1 (%2) VALUES %3"_s.arg(quoteIdentifier(kTable), names.join(u", "_s),
                                                  QStringList(rows, row).join(u", "_s));
}

// Writes questions as they come, in batches, inside the caller's transaction.
class QuestionWriter {
public:
    QuestionWriter(const QSqlDatabase& database, bool withKeys, Progress& progress)
        : m_names(quotedColumns(withKeys)), m_batch(database), m_single(database), m_withKeys(withKeys),
          m_progress(progress)
    {
        // The number of rows is fixed in a statement's text, hence one statement for full batches
        // and one for single rows: 130 questions are written as two batches of 64 and two single
        // rows.
        if (!m_batch.prepare(insertStatement(m_names, kBatch)))
            throw Failure{engineText(m_batch)};
        if (!m_single.prepare(insertStatement(m_names, 1)))
            throw Failure{engineText(m_single)};
        m_pending.reserve(kBatch);
    }

    void add(const bank::Question& question)
    {
        m_pending.append(question);
        // write() empties the list after a full batch, so fewer than kBatch questions wait between
        // calls.
        if (m_pending.size() == kBatch)
            write(m_batch, 0, kBatch);
    }

    // Writes what is left; returns the questions written.
    qint64 finish()
    {
        // The destructor writes nothing, so without this call up to 63 questions would be lost.
        // The list is cleared only after the loop because write() looks up row i in it.
        for (qsizetype i = 0; i < m_pending.size(); ++i)
            write(m_single, i, 1);
        m_pending.clear();
        return m_written;
    }

private:
    void write(QSqlQuery& insert, qsizetype from, qsizetype rows)
    {
        // Places are counted on across the rows, in the column order of quotedColumns(). Each row
        // must bind the same number of values or the later ones slip into wrong columns.
        int at = 0;
        for (qsizetype r = from; r < from + rows; ++r) {
            const bank::Question& q = m_pending.at(r);
            // No check of the conversion here: keys must have passed KeyCheck before a writer with
            // keys gets them.
            if (m_withKeys)
                insert.bindValue(at++, q.key.toLongLong());
            insert.bindValue(at++, files::textValue(q.text));
            for (const QString& answer : q.answers)
                insert.bindValue(at++, files::textValue(answer));
            insert.bindValue(at++, files::textValue(q.right));
        }
        if (!insert.exec()) {
            // A failed batch does not tell which row was at fault, so the message names its first
            // and last question.
            const QString where =
                rows == 1 ? m_pending.at(from).where()
                          : u"%1 to %2"_s.arg(m_pending.at(from).where(), m_pending.at(from + rows - 1).where());
            throw Failure{u"cannot write the questions of %1: %2"_s.arg(where, engineText(insert))};
        }
        m_written += rows;
        // Single rows leave the list alone, since finish() is still walking through it.
        if (rows == kBatch)
            m_pending.clear();
        // True when this write reached or passed a multiple of 256. In batches of 64, 192 % 256 =
        // 192 does not pass and 256 % 256 = 0 does; 320 gives 64, which is not below 64.
        if (m_written % kProgressEvery < rows)
            m_progress.update(m_written);
    }

    QStringList m_names;
    QSqlQuery m_batch;
    QSqlQuery m_single;
    bool m_withKeys;
    Progress& m_progress;
    QList<bank::Question> m_pending;
    qint64 m_written = 0;
};

// A CSV file read while it is written: the parse runs on a thread of its own and each record is
// checked and written as it arrives. Keys from the file are kept only when the table was empty and
// every question has one, which is known only at the end: such files are written after the parse.
// Any problem stops the writing; the caller's transaction then rolls back what was written.
qint64 importCsv(const CommandContext& context, const QString& file, const QByteArray& bytes,
                 const QSqlDatabase& database, bool tableEmpty, Progress& progress, bool& withKeys)
{
    const bool asIs = context.parser.isSet(u"as-is"_s);
    bank::Problems problems;
    // Kept apart because bad keys matter only if keys are kept: with "abc" in one row and a blank
    // key in a later one, the engine numbers the questions and "abc" is no problem.
    bank::Problems keyProblems;
    bank::KeyCheck keyCheck;
    std::optional<bank::CsvColumns> columns;
    std::optional<QuestionWriter> writer;
    QList<bank::Question> held; // while the keys may yet be kept
    bool maybeKeys = false;
    // Lines less the header: the questions, unless some hold line breaks.
    progress.begin(u"Importing questions"_s, std::max<qint64>(0, bytes.count('\n') - 1));
    try {
        csv::RecordStream stream(bytes, files::encoding(context), bank::csvHeader());
        // An empty batch marks the end of the file.
        for (QList<csv::Record> batch = stream.next(); !batch.isEmpty(); batch = stream.next()) {
            qsizetype first = 0;
            if (!columns) {
                // The first record of the first batch is the header. A header that cannot be used
                // throws csv::Error, caught below.
                columns.emplace(batch.at(0).fields, batch.at(0).line);
                // From here on one of two states holds: maybeKeys is true and questions gather in
                // `held`, or the writer exists. The call of writer->add() further down depends on
                // it.
                maybeKeys = tableEmpty && columns->hasKeys();
                if (!maybeKeys)
                    writer.emplace(database, false, progress);
                first = 1;
            }
            for (qsizetype i = first; i < batch.size(); ++i) {
                bank::Question q;
                // question() stands first so that it runs for each record that arrives: after the
                // first problem nothing more is written, but further faults are still collected.
                if (!columns->question(batch.at(i), asIs, q, problems) || !problems.isEmpty())
                    continue;
                if (maybeKeys && q.key.trimmed().isEmpty()) {
                    // A question without a key: the engine keys them all.
                    maybeKeys = false;
                    writer.emplace(database, false, progress);
                    // The held questions go first to keep the order of the file; q itself follows
                    // through the else branch below.
                    for (const bank::Question& h : std::as_const(held))
                        writer->add(h);
                    held.clear();
                }
                if (maybeKeys) {
                    keyCheck.check(q, keyProblems);
                    held.append(std::move(q));
                } else {
                    writer->add(q);
                }
            }
        }
        // Thrown inside the try, so an empty file is refused through the same list as a parse
        // error.
        if (!columns)
            throw csv::Error{0, u"the file is empty: it needs a header row naming the columns"_s};
    } catch (const csv::Error& e) {
        files::addProblem(problems, e);
    }
    // Still true only if no question came without a key, so the faults of the keys now count.
    if (maybeKeys)
        problems.add(keyProblems);
    // refuse() has to leave this function: after an empty file or an unusable header there is no
    // writer for finish() below.
    if (!problems.isEmpty())
        files::refuse(file, problems);
    // A file with an ID column but no questions also gets a writer, without keys, so that finish()
    // can return 0.
    withKeys = maybeKeys && !held.isEmpty();
    if (maybeKeys) {
        writer.emplace(database, withKeys, progress);
        for (const bank::Question& h : std::as_const(held))
            writer->add(h);
    }
    const qint64 written = writer->finish();
    progress.finish();
    return written;
}

void importQuestions(CommandContext& context)
{
    const QString file = files::fileArgument(context, u"import-questions"_s);
    const Format fileFormat = format(context, file);
    if (fileFormat == Format::Moodle && context.parser.isSet(u"encoding"_s))
        throw BadArguments{u"--encoding is for CSV files: an XML file names its own"_s};
    if (fileFormat == Format::Csv && context.parser.isSet(u"skip-unfit"_s))
        throw BadArguments{u"--skip-unfit is for Moodle XML files"_s};
    if (fileFormat == Format::Csv && context.parser.isSet(u"ticket"_s))
        throw BadArguments{u"--ticket is for Moodle XML files; import-tickets places the questions of a CSV file"_s};
    // The result is dropped, as importCsv() asks for it again. Asked here, a value that encoding()
    // refuses ends the command before the file is read.
    files::encoding(context);
    // Above 0 only for a Moodle file, since --ticket with a CSV file was refused above.
    const int ticket = ticketOption(context);
    // Read before the database is opened, so that an unreadable file is named first.
    const QByteArray bytes = files::readFile(file);

    QStringList skipped;
    moodle::Bank moodleBank;
    if (fileFormat == Format::Moodle)
        moodleBank = readMoodle(context, file, bytes, skipped, ticket > 0);

    db::Session session;
    const db::Connection& c = openAlias(session, context.folder);
    const QSqlDatabase database = c.database();
    // Declared after the session, so when an exception passes through, the transaction ends before
    // the connection it runs on.
    db::sql::Transaction transaction(database, u"Database: %1"_s.arg(c.description));
    const qint64 existing = files::rowCount(database, kTable);
    if (existing > 0 && !context.parser.isSet(u"append"_s))
        throw Failure{u"nothing was imported: %1 in %2 holds %3 questions already; import into an empty table, or "
                      "add them with --append"_s.arg(kTable, c.description)
                          .arg(existing)};
    Progress progress(context.out, outputIsTerminal());
    bool withKeys = false;
    qint64 imported = 0;
    // With --ticket these are the pictures stored, otherwise those left out; the messages at the
    // end differ accordingly.
    qint64 pictures = 0;
    if (fileFormat == Format::Csv) {
        imported = importCsv(context, file, bytes, database, existing == 0, progress, withKeys);
    } else if (ticket > 0) {
        bank::Problems problems;
        const QList<tickets::Row> rows = ticketRows(moodleBank, ticket, problems);
        // This check needs the places the database has, so it comes only now. Its problems join
        // those of the rows, and the file is refused once for both.
        tickets::checkPlaces(rows, tickets::placesIn(database), c.description, problems);
        if (!problems.isEmpty())
            files::refuse(file, problems);
        const tickets::Written written = tickets::write(database, rows);
        imported = written.questions;
        pictures = written.pictures;
    } else {
        progress.begin(u"Writing questions"_s, moodleBank.questions.size());
        QuestionWriter writer(database, false, progress);
        for (const bank::Question& q : std::as_const(moodleBank.questions))
            writer.add(q);
        imported = writer.finish();
        progress.finish();
        for (const std::optional<moodle::Embedded>& picture : std::as_const(moodleBank.pictures))
            pictures += picture ? 1 : 0;
    }
    // The report comes after the commit, so it never announces questions that were not kept.
    transaction.commit();

    if (!skipped.isEmpty()) {
        context.out << u"Skipped %1 questions the exam cannot ask:\n"_s.arg(skipped.size());
        for (const QString& line : std::as_const(skipped))
            context.out << u"  "_s << line << u'\n';
    }
    // The first arg() fills %1, the next call %2 to %4 at once, so a "%3" in a file name stays as
    // it is.
    context.out << u"Imported %1 questions from %2 into %3%4.\n"_s.arg(imported).arg(
        files::nativePath(file), c.description, withKeys ? u", with the keys of the file"_s : QString());
    if (ticket > 0)
        context.out
            << u"They are numbers 1 to %1 of ticket %2; %3 of them with a picture.\n"_s.arg(imported).arg(ticket).arg(
                   pictures);
    else if (pictures > 0)
        context.out << u"The pictures of %1 questions were left out: --ticket N places the questions in a ticket "
                       "and keeps them.\n"_s.arg(pictures);
}

void exportQuestions(CommandContext& context)
{
    const QString file = files::fileArgument(context, u"export-questions"_s);
    const Format fileFormat = format(context, file);
    if (fileFormat == Format::Moodle && context.parser.isSet(u"delimiter"_s))
        throw BadArguments{u"--delimiter is for CSV files"_s};
    const char delimiter = files::delimiter(context);

    db::Session session;
    const db::Connection& c = openAlias(session, context.folder);
    const QSqlDatabase database = c.database();
    // Used only for the progress line; the final message gives the rows actually read.
    const qint64 total = files::rowCount(database, kTable);
    QSqlQuery read(database);
    // Must be set before exec(). The rows are read once from first to last, so the query need not
    // keep those already passed.
    read.setForwardOnly(true);
    if (!read.exec(u"SELECT %1 FROM %2 ORDER BY %3"_s.arg(quotedColumns(true).join(u", "_s), quoteIdentifier(kTable),
                                                          quotedColumns(true).constFirst())))
        throw Failure{u"cannot read %1: %2"_s.arg(kTable, engineText(read))};

    // The data goes to a temporary file first. Until commit() an existing file stays as it was,
    // also when an exception leaves this function.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        throw Failure{u"cannot write %1: %2"_s.arg(files::nativePath(file), out.errorString())};
    Progress progress(context.out, outputIsTerminal());
    progress.begin(u"Exporting questions"_s, total);
    qint64 rows = 0;
    auto nextQuestion = [&](bank::Question& q) {
        // False means the last row or a read error alike; lastError() is looked at after the
        // loops.
        if (!read.next())
            return false;
        q.key = read.value(0).toString();
        if (fileFormat == Format::Moodle)
            q.origin = u"the question with ID %1"_s.arg(q.key);
        // Positions follow quotedColumns(true): 1 is the text, 2 to 5 the answers, 6 the right
        // answer.
        q.text = files::textOf(read, 1);
        for (int a = 0; a < 4; ++a)
            q.answers[a] = files::textOf(read, 2 + a);
        q.right = files::textOf(read, 6);
        if (++rows % kProgressEvery == 0)
            progress.update(rows);
        return true;
    };
    bank::Question q;
    if (fileFormat == Format::Csv) {
        csv::Writer writer(delimiter);
        writer.writeRow(bank::csvHeader());
        while (nextQuestion(q)) {
            writer.writeRow(bank::csvRow(q));
            // Emptying the buffer at 1 MiB keeps memory use level however many questions there
            // are. Results of write() need no test here: QSaveFile remembers a failed write and
            // commit() then returns false.
            if (writer.bytes().size() >= kFlushBytes) {
                out.write(writer.bytes());
                writer.bytes().clear();
            }
        }
        // The rest below 1 MiB; for an empty table this is just the header.
        out.write(writer.bytes());
    } else {
        moodle::Writer writer(&out);
        try {
            while (nextQuestion(q))
                writer.write(q);
        } catch (const moodle::Error& e) {
            out.cancelWriting();
            throw Failure{u"nothing was exported: %1"_s.arg(e.message)};
        }
        writer.finish();
    }
    progress.finish();
    // Tested before the commit, so that a table read only in part does not replace the file.
    if (read.lastError().isValid())
        throw Failure{u"cannot read %1: %2"_s.arg(kTable, engineText(read))};
    if (!out.commit())
        throw Failure{u"cannot write %1: %2"_s.arg(files::nativePath(file), out.errorString())};
    context.out << u"Exported %1 questions from %2 to %3 (%4).\n"_s.arg(rows).arg(
        c.description, files::nativePath(file), fileFormat == Format::Csv ? u"CSV"_s : u"Moodle XML"_s);
}

} // namespace

Command exportQuestionsCommand()
{
    return {u"export-questions"_s,
            u"export-questions FILE"_s,
            u"write the questions to FILE: CSV in UTF-8 for a spreadsheet, or\n"
            "Moodle XML"_s,
            {formatOption(), files::delimiterOption()},
            exportQuestions};
}

Command importQuestionsCommand()
{
    // The option names must match those importQuestions() and its helpers ask for: isSet() answers
    // false for a name the parser does not know.
    return {u"import-questions"_s,
            u"import-questions FILE"_s,
            u"add the questions of a CSV file (columns Question, Answer1..Answer4,\n"
            "RightAnswer, optional ID) or a Moodle XML file; all or nothing"_s,
            {formatOption(), files::appendOption(u"questions"_s),
             QCommandLineOption(u"as-is"_s, u"store RightAnswer as written, even when it is not 1 to 4"_s),
             files::encodingOption(),
             QCommandLineOption(u"skip-unfit"_s, u"pass over (and list) XML questions the exam cannot ask"_s),
             QCommandLineOption(u"ticket"_s,
                                u"place the XML questions in ticket N, as its numbers 1, 2, ..., and\n"
                                "keep the picture embedded in each question's text"_s,
                                u"N"_s)},
            importQuestions};
}

} // namespace admin
