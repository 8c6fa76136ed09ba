#include "core/TicketImport.h"

#include "core/QuestionChecks.h"
#include "db/QuestionDetails.h"
#include "db/Schema.h"
#include "db/Session.h"
#include "db/SqlToolkit.h"
#include "formats/Pictures.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QSqlDatabase>
#include <QSqlQuery>

using namespace Qt::StringLiterals;
using db::sql::engineText;
using db::sql::quoteIdentifier;
using formats::Problems;
using formats::tickets::Row;

namespace core {

namespace {

namespace tickets = formats::tickets;

// Where a block's rows are, for a message: "lines 8, 10 and 11", or their origins.
QString whereAll(const QList<const Row*>& rows)
{
    QList<int> lines;
    QStringList origins;
    for (const Row* row : rows) {
        if (!row->question.origin.isEmpty())
            origins.append(row->question.origin);
        lines.append(int(row->question.line));
    }
    if (!origins.isEmpty())
        return origins.join(u"; "_s);
    return (lines.size() == 1 ? u"line "_s : u"lines "_s) + listedNumbers(lines);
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
    FileColumnCount
};
constexpr int kRequired = RightAnswer + 1;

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
                           tickets::commentColumn()};
    }();
    return names;
}

QList<Row> readRows(const QByteArray& bytes, formats::csv::Encoding encoding,
                    formats::pictures::PictureFolder& pictures, Problems& problems)
{
    namespace csv = formats::csv;
    QList<Row> rows;
    try {
        const csv::Table table = csv::read(bytes, encoding, fileColumns());
        const QList<int> at = csv::mapHeader(table, fileColumns().mid(0, kRequired), fileColumns().mid(kRequired));
        rows.reserve(table.records.size());
        for (const csv::Record& record : table.records) {
            Row row;
            formats::bank::Question& q = row.question;
            q.line = record.line;
            if (record.fields.size() != table.header.size()) {
                problems.add(q.where(),
                             u"%1 fields where the header has %2"_s.arg(record.fields.size()).arg(table.header.size()),
                             q.line);
                continue;
            }
            auto field = [&](FileColumn column) {
                return at.at(column) < 0 ? QString() : record.fields.at(at.at(column));
            };
            q.text = field(Question);
            const FileColumn answers[] = {Answer1, Answer2, Answer3, Answer4};
            for (int a = 0; a < 4; ++a)
                q.answers[a] = field(answers[a]);
            q.right = field(RightAnswer);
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
    const QStringList columns = db::details::columns();
    QSqlQuery q(database);
    q.setForwardOnly(true);
    if (!q.exec(u"SELECT %1, %2 FROM %3"_s.arg(quoteIdentifier(columns.at(db::details::Ticket)),
                                               quoteIdentifier(columns.at(db::details::Number)),
                                               quoteIdentifier(db::details::table()))))
        throw OperationError(u"cannot read %1: %2"_s.arg(db::details::table(), engineText(q)));
    QSet<qint64> places;
    while (q.next())
        places.insert(tickets::place(q.value(0).toInt(), q.value(1).toInt()));
    return places;
}

void checkTicketPlaces(const QList<Row>& rows, const QSet<qint64>& taken, const QString& description,
                       Problems& problems)
{
    constexpr int kBlock = tickets::kNumbersPerTicket / 4;
    QHash<qint64, const Row*> placed;
    QMap<std::pair<int, int>, QList<const Row*>> blocks; // by ticket and first number
    for (const Row& row : rows) {
        if (row.ticket == 0 || row.number == 0)
            continue;
        const formats::bank::Question& q = row.question;
        const qint64 at = tickets::place(row.ticket, row.number);
        if (const Row* first = placed.value(at)) {
            problems.add(
                q.where(), tickets::numberColumn(),
                u"ticket %1 has number %2 already (%3)"_s.arg(row.ticket).arg(row.number).arg(first->question.where()),
                q.line);
            continue;
        }
        if (taken.contains(at)) {
            problems.add(q.where(), tickets::numberColumn(),
                         u"ticket %1 has number %2 in %3 already"_s.arg(row.ticket).arg(row.number).arg(description),
                         q.line);
            continue;
        }
        placed.insert(at, &row);
        blocks[{row.ticket, (row.number - 1) / kBlock * kBlock + 1}].append(&row);
    }
    for (auto block = blocks.cbegin(); block != blocks.cend(); ++block) {
        const auto [ticket, first] = block.key();
        QList<int> missing;
        for (int n = first; n < first + kBlock; ++n) {
            if (!placed.contains(tickets::place(ticket, n)) && !taken.contains(tickets::place(ticket, n)))
                missing.append(n);
        }
        if (!missing.isEmpty())
            problems.add(whereAll(block.value()),
                         u"ticket %1 lacks number%2 %3 of its block %4-%5, and the exam draws only complete "
                         "blocks"_s.arg(ticket)
                             .arg(missing.size() > 1 ? u"s"_s : QString(), listedNumbers(missing))
                             .arg(first)
                             .arg(first + kBlock - 1),
                         block.value().constFirst()->question.line);
    }
}

TicketsWritten writeTicketRows(const QSqlDatabase& database, const QList<Row>& rows, Progress& progress)
{
    const db::schema::Table& questions = db::schema::questionsTable();
    QStringList questionColumns;
    for (int c = 1; c < questions.columns.size(); ++c)
        questionColumns.append(quoteIdentifier(questions.columns.at(c).name));
    QSqlQuery question(database);
    if (!question.prepare(u"INSERT INTO %1 (%2) VALUES (%3) RETURNING %4"_s.arg(
            quoteIdentifier(questions.name), questionColumns.join(u", "_s),
            QStringList(questionColumns.size(), u"?"_s).join(u", "_s),
            quoteIdentifier(questions.columns.at(db::schema::kKeyColumn).name))))
        throw OperationError(engineText(question));
    QStringList detailColumns;
    for (const QString& name : db::details::columns())
        detailColumns.append(quoteIdentifier(name));
    QSqlQuery details(database);
    if (!details.prepare(
            u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(quoteIdentifier(db::details::table()), detailColumns.join(u", "_s),
                                                     QStringList(detailColumns.size(), u"?"_s).join(u", "_s))))
        throw OperationError(engineText(details));

    progress.begin(u"Writing questions"_s, rows.size());
    TicketsWritten written;
    QSet<int> tickets;
    for (const Row& row : rows) {
        const formats::bank::Question& q = row.question;
        const QStringList values = q.values();
        for (int c = 0; c < values.size(); ++c)
            question.bindValue(c, textValue(values.at(c)));
        if (!question.exec() || !question.next())
            throw OperationError(u"cannot write the question of %1: %2"_s.arg(q.where(), engineText(question)));
        const qint64 key = question.value(0).toLongLong();
        question.finish();
        details.bindValue(db::details::QuestionID, key);
        details.bindValue(db::details::Ticket, row.ticket);
        details.bindValue(db::details::Number, row.number);
        details.bindValue(db::details::Answer5, textValue(row.answer5));
        details.bindValue(db::details::Picture,
                          row.picture.isEmpty() ? QVariant(QMetaType::fromType<QByteArray>()) : QVariant(row.picture));
        details.bindValue(db::details::Comment, textValue(row.comment));
        if (!details.exec())
            throw OperationError(u"cannot write the details of %1: %2"_s.arg(q.where(), engineText(details)));
        ++written.questions;
        written.pictures += row.picture.isEmpty() ? 0 : 1;
        tickets.insert(row.ticket);
        progress.update(written.questions);
    }
    progress.finish();
    written.tickets = tickets.size();
    return written;
}

TicketsImported importTickets(const db::Connection& connection, const TicketImport& import, Progress& progress)
{
    const QByteArray bytes = readFile(import.file);
    if (!QFileInfo(import.pictureFolder).isDir())
        throw OperationError(u"no pictures folder %1"_s.arg(QDir::toNativeSeparators(import.pictureFolder)));

    Problems problems;
    formats::pictures::PictureFolder pictures(import.pictureFolder);
    const QList<Row> rows = readRows(bytes, import.encoding, pictures, problems);

    const QSqlDatabase database = connection.database();
    db::sql::Transaction transaction(database, u"Database: %1"_s.arg(connection.description));
    if (!import.append) {
        const QString questions = db::schema::questionsTable().name;
        if (const qint64 n = db::sql::countRows(database, questions); n > 0)
            throw OperationError(
                u"nothing was imported: %1 in %2 holds %3 questions already; import into empty tables, or "
                "add them with --append"_s.arg(questions, connection.description)
                    .arg(n));
        if (const qint64 n = db::sql::countRows(database, db::details::table()); n > 0)
            throw OperationError(
                u"nothing was imported: %1 in %2 holds %3 rows already; import into empty tables, or add "
                "them with --append"_s.arg(db::details::table(), connection.description)
                    .arg(n));
    }
    checkTicketPlaces(rows, ticketPlacesIn(database), connection.description, problems);
    if (!problems.isEmpty())
        throw ImportRefused(import.file, problems);
    TicketsImported result;
    result.written = writeTicketRows(database, rows, progress);
    transaction.commit();
    result.pictureFiles = pictures.files();
    return result;
}

} // namespace core
