/*
 * Brings ticket questions from a CSV file into the ticket bank: parse the rows, check where they
 * go, then write them. The checks share one Problems list and carry on after a finding, so a
 * refusal can name everything at once, and writing starts only when that list is empty. The bank
 * is counted, compared and filled inside one transaction, which is committed only when there is no
 * preview. The place checks and the writing work on plain rows, whatever they were read from, and
 * rely on the caller for the order of these steps.
 */
#include "core/TicketImport.h"

#include "core/BatchedInsert.h"
#include "core/ImportPreview.h"
#include "core/Language.h"
#include "core/QuestionChecks.h"
#include "db/Schema.h"
#include "db/Session.h"
#include "db/SqlToolkit.h"
#include "db/TicketSchema.h"
#include "formats/Pictures.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <optional>

using namespace Qt::StringLiterals;
using db::sql::engineText;
using db::sql::quoteIdentifier;
using formats::Problems;
using formats::tickets::Row;

namespace core {

namespace {

namespace tickets = formats::tickets;

// Where a block's rows are, for a message: "lines 8, 10 and 11", each row's place where a row
// and its line part ("row 8 (line 9); row 10 (line 12)"), or their origins.
QString whereAll(const QList<const Row*>& rows)
{
    QList<int> lines;
    QStringList places;
    bool apart = false;
    for (const Row* row : rows) {
        const formats::bank::Question& q = row->question;
        // One row with an origin, or with a row number that differs from its line, as happens
        // after a field with line breaks, switches the whole list to full places. Otherwise row
        // and line agree and bare line numbers are enough.
        apart = apart || !q.origin.isEmpty() || (q.row > 0 && q.row != q.line);
        places.append(q.where());
        lines.append(int(q.line));
    }
    if (apart)
        return places.join(u"; "_s);
    return Tr::tr("line(s) %1", nullptr, lines.size()).arg(listedNumbers(lines));
}

// The file's columns, required ones first.
enum FileColumn {
    Ticket,
    Number,
    Question,
    Answer1,
    Answer2,
    RightAnswer,
    Answer3,
    Answer4,
    Answer5,
    Picture,
    Comment,
    Key,
    FileColumnCount
};
// RightAnswer is the last required column, so this is 6 and Answer3 is the first optional one. A
// new required column has to go before RightAnswer.
constexpr int kRequired = RightAnswer + 1;

// The names in the order of FileColumn, which is what allows a FileColumn to index the mapped
// header. The bank's own list has RightAnswer after Answer4, so it is picked out by kRightColumn
// and moved ahead of Answer3.
const QStringList& fileColumns()
{
    static const QStringList names = [] {
        const QStringList& bank = formats::bank::columns(); // Question, Answer1..Answer4, RightAnswer
        return QStringList{tickets::ticketColumn(),
                           tickets::numberColumn(),
                           bank.at(0),
                           bank.at(1),
                           bank.at(2),
                           bank.at(formats::bank::kRightColumn),
                           bank.at(3),
                           bank.at(4),
                           tickets::answer5Column(),
                           tickets::pictureColumn(),
                           tickets::commentColumn(),
                           formats::bank::keyColumn()};
    }();
    return names;
}

// Turns each record into a Row and keeps rows that have problems, so the later checks can look at
// them too. Only records with a wrong number of fields are dropped. A csv::Error becomes one more
// problem, and the rows read up to then are returned.
QList<Row> readRows(const QByteArray& bytes, const TicketImport& import, formats::pictures::PictureFolder& pictures,
                    Problems& problems)
{
    namespace csv = formats::csv;
    QList<Row> rows;
    // The preview gets the raw file before the parse, so it has been handed the content even when
    // the parse below throws.
    if (import.preview)
        import.preview->readCsv(bytes, import.encoding, fileColumns(), import.delimiter);
    try {
        const csv::Table table = csv::read(bytes, import.encoding, fileColumns(), import.delimiter);
        // Required names and then optional ones repeat the order of fileColumns(), so a FileColumn
        // indexes the result; a negative position marks an optional column the file lacks.
        const QList<int> at = csv::mapHeader(table, fileColumns().mid(0, kRequired), fileColumns().mid(kRequired));
        // Collects the picture names in a pass of its own, so that readAhead() gets them all
        // before the rows ask for them one by one. Records of the wrong length are left out, as
        // the Picture position may lie outside them.
        if (at.at(Picture) >= 0) {
            QStringList names;
            for (const csv::Record& record : table.records) {
                if (record.fields.size() == table.header.size() &&
                    !record.fields.at(at.at(Picture)).trimmed().isEmpty())
                    names.append(record.fields.at(at.at(Picture)).trimmed());
            }
            pictures.readAhead(names);
        }
        rows.reserve(table.records.size());
        for (const csv::Record& record : table.records) {
            Row row;
            formats::bank::Question& q = row.question;
            q.line = record.line;
            q.row = record.row;
            // Cells of such a record cannot be matched to columns, so it gives no row. Its number
            // is then unknown to the place checks, and its block may be reported as incomplete as
            // well.
            if (record.fields.size() != table.header.size()) {
                problems.add(q.where(),
                             Tr::tr("%n field(s) where the header has %1", nullptr, record.fields.size())
                                 .arg(table.header.size()),
                             q.line);
                continue;
            }
            // A column the file lacks reads as a null string, the same as a field without a value,
            // so the code below needs no case for it.
            auto field = [&](FileColumn column) {
                return at.at(column) < 0 ? QString() : record.fields.at(at.at(column));
            };
            q.text = field(Question);
            const FileColumn answers[] = {Answer1, Answer2, Answer3, Answer4};
            for (int a = 0; a < 4; ++a)
                q.answers[a] = field(answers[a]);
            q.right = field(RightAnswer);
            q.key = field(Key);
            row.answer5 = field(Answer5);
            row.comment = field(Comment);
            tickets::readPlace(row, field(Ticket), field(Number), problems);
            checkTicketQuestion(row, problems);
            // Blanks around a name are a spreadsheet's, not the file's.
            if (const QString picture = field(Picture).trimmed(); !picture.isEmpty())
                row.picture = pictures.read(q, tickets::pictureColumn(), picture, problems);
            rows.append(std::move(row));
        }
    } catch (const csv::Error& e) {
        csv::addTo(problems, e);
    }
    return rows;
}

} // namespace

QSet<qint64> ticketPlacesIn(const QSqlDatabase& database)
{
    QSqlQuery q(database);
    // One pass forward is all the loop needs, and it spares the driver from caching the whole
    // result.
    q.setForwardOnly(true);
    if (!q.exec(u"SELECT \"Ticket\", \"Number\" FROM %1"_s.arg(quoteIdentifier(db::tickets::questionsTable()))))
        throw OperationError(Tr::tr("cannot read %1: %2").arg(db::tickets::questionsTable(), engineText(q)));
    QSet<qint64> places;
    while (q.next())
        places.insert(tickets::place(q.value(0).toInt(), q.value(1).toInt()));
    return places;
}

// The second check gets only the rows the first one accepted, so a repeated or taken number is
// reported once and does not count again towards a block.
void checkTicketPlaces(const QList<Row>& rows, const QSet<qint64>& taken, const QString& description,
                       Problems& problems)
{
    checkBlocksWhole(checkPlacesFree(rows, taken, description, problems), taken, problems);
}

// The returned pointers lead into `rows`, which must stay alive and unchanged while they are in
// use.
QList<const Row*> checkPlacesFree(const QList<Row>& rows, const QSet<qint64>& taken, const QString& description,
                                  Problems& problems)
{
    QHash<qint64, const Row*> placed;
    QList<const Row*> inOrder;
    for (const Row& row : rows) {
        if (row.ticket == 0 || row.number == 0)
            continue;
        const formats::bank::Question& q = row.question;
        const qint64 at = tickets::place(row.ticket, row.number);
        // The first row with a place keeps it. A third row with the same number is also compared
        // with the first, since refused rows are not entered in `placed`.
        if (const Row* first = placed.value(at)) {
            problems.add(q.where(), tickets::numberColumn(),
                         Tr::tr("ticket %1 has number %2 already (%3)")
                             .arg(row.ticket)
                             .arg(row.number)
                             .arg(first->question.where()),
                         q.line);
            continue;
        }
        if (taken.contains(at)) {
            problems.add(
                q.where(), tickets::numberColumn(),
                Tr::tr("ticket %1 has number %2 in %3 already").arg(row.ticket).arg(row.number).arg(description),
                q.line);
            continue;
        }
        placed.insert(at, &row);
        inOrder.append(&row);
    }
    return inOrder;
}

void checkBlocksWhole(const QList<const Row*>& rows, const QSet<qint64>& taken, Problems& problems)
{
    // A quarter of a ticket's numbers, one block for each of the four groups.
    constexpr int kBlock = tickets::kNumbersPerTicket / 4;
    QSet<qint64> placed;
    QMap<std::pair<int, int>, QList<const Row*>> blocks; // by ticket and first number
    for (const Row* row : rows) {
        placed.insert(tickets::place(row->ticket, row->number));
        // Integer division finds the block's first number: 13 gives (13 - 1) / 5 * 5 + 1 = 11, the
        // block 11-15, while 10 gives 6. This needs numbers from 1 up, which checkPlacesFree()
        // provides by passing over 0.
        blocks[{row->ticket, (row->number - 1) / kBlock * kBlock + 1}].append(row);
    }
    // Only blocks that received a row are looked at, so a gap already in the bank elsewhere does
    // not stop an import. The map's order gives the messages by ticket and then by block.
    for (auto block = blocks.cbegin(); block != blocks.cend(); ++block) {
        const auto [ticket, first] = block.key();
        QList<int> missing;
        for (int n = first; n < first + kBlock; ++n) {
            // A number may come from either side: rows for 4 and 5 complete a block whose 1 to 3
            // are in the bank.
            if (!placed.contains(tickets::place(ticket, n)) && !taken.contains(tickets::place(ticket, n)))
                missing.append(n);
        }
        // One problem stands for the whole block and carries the line of its first row; there is
        // at least one, as a block enters the map only with a row.
        if (!missing.isEmpty())
            problems.add(whereAll(block.value()),
                         Tr::tr("ticket %1 lacks number(s) %2 of its block %3-%4, and the exam draws only "
                                "complete blocks",
                                nullptr, missing.size())
                             .arg(ticket)
                             .arg(listedNumbers(missing))
                             .arg(first)
                             .arg(first + kBlock - 1),
                         block.value().constFirst()->question.line);
    }
}

TicketsWritten writeTicketRows(const db::Connection& connection, const QList<Row>& rows, Progress& progress,
                               bool withKeys, ImportPreview* preview)
{
    const QSqlDatabase database = connection.database();
    QStringList names;
    // Without keys the list starts at Ticket and the engine numbers the rows. The values appended
    // in the loop must follow this same schema order.
    for (int c = withKeys ? db::tickets::ID : db::tickets::Ticket; c < db::tickets::ColumnCount; ++c)
        names.append(db::tickets::columns().at(c));
    // Names the rows of a failed statement by the first and last index it covers, which is why
    // add() is given the row's index with its values.
    BatchedInsert insert(
        database, db::tickets::questionsTable(), names,
        [&rows](qint64 first, qint64 last) {
            const QString from = rows.at(first).question.where();
            return Tr::tr("the questions of %1")
                .arg(first == last ? from : from + Tr::tr(" to ") + rows.at(last).question.where());
        },
        preview);
    // Made at the first picture to be stored, so a preview or a file without pictures never sets
    // it up.
    std::optional<db::tickets::PictureStore> pictures;

    progress.begin(Tr::tr("Writing questions"), rows.size());
    TicketsWritten written;
    QSet<int> tickets;
    QVariantList values;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const Row& row = rows.at(i);
        const formats::bank::Question& q = row.question;
        values.clear();
        // Text that is no number would become 0 here, so the caller has to check the keys before
        // asking for them to be kept.
        if (withKeys)
            values.append(q.key.toLongLong());
        values << row.ticket << row.number << q.text;
        // Texts as the file holds them, a field left out as no value: an export gives the file back.
        for (const QString& answer : q.answers)
            values.append(textValue(answer));
        values << textValue(row.answer5) << rightAnswerOf(q.right);
        if (row.picture.isEmpty()) {
            // A null that still has the key's integer type, so the column is bound with one type
            // whether or not the row has a picture.
            values.append(QVariant(QMetaType::fromType<qlonglong>()));
        } else if (preview) {
            // A preview stores nothing, so there is no picture key yet and the bytes take its
            // place in the row.
            values.append(row.picture);
        } else {
            try {
                if (!pictures)
                    pictures.emplace(database);
                values.append(pictures->store(row.picture));
            } catch (const db::DatabaseError& e) {
                throw OperationError(Tr::tr("cannot write the picture of %1: %2").arg(q.where(), e.translated()));
            }
        }
        values.append(textValue(row.comment));
        insert.add(values, i);
        // Counts questions rather than pictures: three questions that show the same one add 3.
        written.pictures += row.picture.isEmpty() ? 0 : 1;
        tickets.insert(row.ticket);
        progress.update(i + 1);
    }
    // The last rows may still be waiting in the batch, so finish() has to come before the keys are
    // looked at below and before the caller commits.
    written.questions = insert.finish();
    progress.finish();
    // Needed only after rows brought their own keys, which the engine did not hand out itself. A
    // preview has left the table alone.
    if (withKeys && written.questions > 0 && !preview)
        db::tickets::keepKeysAhead(database, connection.dialect, connection.context());
    written.tickets = tickets.size();
    return written;
}

TicketsImported importTickets(const db::Connection& connection, const TicketImport& import, Progress& progress)
{
    const QByteArray bytes = readFile(import.file);
    // The folder must exist even when the file names no picture, and a wrong path is found before
    // any row is parsed.
    if (!QFileInfo(import.pictureFolder).isDir())
        throw OperationError(Tr::tr("no pictures folder %1").arg(QDir::toNativeSeparators(import.pictureFolder)));

    Problems problems;
    formats::pictures::PictureFolder pictures(import.pictureFolder);
    const QList<Row> rows = readRows(bytes, import, pictures, problems);

    const QSqlDatabase database = connection.database();
    // Opened before the count, so that the emptiness test, the taken places and the inserts belong
    // to the same transaction. A refusal leaves by exception, without reaching commit().
    db::sql::Transaction transaction(database, connection.context());
    const QString questions = db::tickets::questionsTable();
    const qint64 held = db::sql::countRows(database, questions);
    // Stops at once instead of joining the problem list, since no change to the file's rows would
    // help.
    if (!import.append && held > 0)
        throw OperationError(
            Tr::tr("nothing was imported: %1 in %2 holds %n question(s) already; import into an empty ticket "
                   "bank, or add them with %3",
                   nullptr, held)
                .arg(questions, connection.description.translated(), import.names.append));
    checkTicketPlaces(rows, ticketPlacesIn(database), connection.description.translated(), problems);
    // Keys from the file are kept where they cannot meet keys of the bank, and only when every row
    // has one: an export read back gives the bank it came from.
    bool withKeys = held == 0 && !rows.isEmpty();
    // A single blank key is enough to give up all of them, and the engine then numbers every row;
    // file keys and engine keys are never mixed in one import.
    for (const Row& row : rows)
        withKeys = withKeys && !row.question.key.trimmed().isEmpty();
    if (withKeys) {
        // One KeyCheck sees all the rows, which it needs to find a key given twice. When the keys
        // are not kept they are not checked, so a bad ID is no reason to refuse the file.
        formats::bank::KeyCheck keys;
        for (const Row& row : rows)
            keys.check(row.question, problems);
    }
    // A preview is refused here just like a real import, so it reaches the writing step only with
    // rows that would be accepted.
    if (!problems.isEmpty())
        throw ImportRefused(import.file, problems);
    TicketsImported result;
    result.withKeys = withKeys;
    result.written = writeTicketRows(connection, rows, progress, withKeys, import.preview);
    if (!import.preview)
        transaction.commit();
    result.pictureFiles = pictures.files();
    return result;
}

} // namespace core
