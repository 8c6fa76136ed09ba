/*
 * Turns a CSV file and a folder of pictures into ticket questions and writes them only if no
 * problem was found. readRows() maps the file's header to known columns, builds a row for each
 * record and collects problems instead of stopping at the first. importTickets() then opens the
 * database and, within one transaction, checks that the tables are empty unless appending,
 * compares the rows' places with those stored, and writes. The shared problem list links these
 * steps: each may add to it, and it is looked at once, just before the write.
 */
#include "admin/Command.h"
#include "admin/CsvFile.h"
#include "admin/FileCommands.h"
#include "admin/QuestionBank.h"
#include "admin/TicketRows.h"
#include "db/QuestionDetails.h"
#include "db/Schema.h"
#include "db/Session.h"
#include "db/SqlToolkit.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QTextStream>

using namespace Qt::StringLiterals;

// import-tickets: the questions of the ticket exam from a spreadsheet's CSV file, each placed by
// its ticket and number, with its pictures from a folder; into the question table and
// QuestionDetails together.
namespace admin {

namespace {

// The file's columns, required ones first.
enum FileColumn {
    // The values serve as indexes into fileColumns() and into the header map made from it, so the
    // order here and there must be the same. Required columns have to stay in one block at the
    // front.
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
// RightAnswer is the last required column, at index 5, so this is 6: the first six names must be
// in the header and the remaining five may be absent.
constexpr int kRequired = RightAnswer + 1;

const QStringList& fileColumns()
{
    // Built once, on first use. The right answer comes before Answer3 and Answer4 here, unlike in
    // the bank's own list, because those two are optional in this file.
    static const QStringList names = [] {
        const QStringList bank = bank::columns(); // Question, Answer1..Answer4, RightAnswer
        return QStringList{tickets::ticketColumn(),
                           tickets::numberColumn(),
                           bank.at(0),
                           bank.at(1),
                           bank.at(2),
                           bank.at(bank::kRightColumn),
                           bank.at(3),
                           bank.at(4),
                           tickets::answer5Column(),
                           tickets::pictureColumn(),
                           tickets::commentColumn()};
    }();
    return names;
}

QList<tickets::Row> readRows(const QByteArray& bytes, csv::Encoding encoding, tickets::PictureFolder& pictures,
                             bank::Problems& problems)
{
    QList<tickets::Row> rows;
    try {
        const csv::Table table = csv::read(bytes, encoding, fileColumns());
        // Required names are passed before optional ones, so the result follows the order of
        // FileColumn. Each entry is a position in the file's records, or negative for an optional
        // column the header lacks.
        const QList<int> at = csv::mapHeader(table, fileColumns().mid(0, kRequired), fileColumns().mid(kRequired));
        rows.reserve(table.records.size());
        for (const csv::Record& record : table.records) {
            tickets::Row row;
            bank::Question& q = row.question;
            q.line = record.line;
            // A short or long record is reported and dropped before field() runs, since the
            // header's positions could point past its end or at the wrong field.
            if (record.fields.size() != table.header.size()) {
                problems.add(q.where(),
                             u"%1 fields where the header has %2"_s.arg(record.fields.size()).arg(table.header.size()));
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
            // Problems found here do not drop the row. Reading goes on, so one run can report the
            // faults of many rows, and importTickets() refuses the file afterwards.
            tickets::readPlace(row, field(Ticket), field(Number), problems);
            tickets::checkQuestion(row, problems);
            // Blanks around a name are a spreadsheet's, not the file's.
            if (const QString picture = field(Picture).trimmed(); !picture.isEmpty())
                row.picture = pictures.read(q, picture, problems);
            rows.append(std::move(row));
        }
    } catch (const csv::Error& e) {
        // An unreadable CSV becomes one more problem in the list; the rows gathered until then are
        // still returned.
        files::addProblem(problems, e);
    }
    return rows;
}

void importTickets(CommandContext& context)
{
    const QString file = files::fileArgument(context, u"import-tickets"_s);
    const csv::Encoding encoding = files::encoding(context);
    // Without the option, the pictures lie beside the file.
    const QString folder =
        context.parser.isSet(u"pictures"_s) ? context.parser.value(u"pictures"_s) : QFileInfo(file).path();
    // Empty only when the option was given an empty value: for a bare file name such as "t.csv",
    // QFileInfo::path() gives ".".
    if (folder.isEmpty())
        throw BadArguments{u"--pictures needs a folder"_s};
    // Read before the database is opened, so that an unreadable file is named first.
    const QByteArray bytes = files::readFile(file);
    if (!QFileInfo(folder).isDir())
        throw Failure{u"no pictures folder %1"_s.arg(files::nativePath(folder))};

    bank::Problems problems;
    tickets::PictureFolder pictures(folder);
    const QList<tickets::Row> rows = readRows(bytes, encoding, pictures, problems);

    db::Session session;
    const db::Connection& c = openAlias(session, context.folder);
    const QSqlDatabase database = c.database();
    // Opened before the counts and the place check, so that they and the write belong to the same
    // transaction. Any throw before commit() leaves the rows uncommitted.
    db::sql::Transaction transaction(database, u"Database: %1"_s.arg(c.description));
    if (!context.parser.isSet(u"append"_s)) {
        const QString questions = db::schema::questionsTable().name;
        if (const qint64 n = files::rowCount(database, questions); n > 0)
            throw Failure{u"nothing was imported: %1 in %2 holds %3 questions already; import into empty tables, or "
                          "add them with --append"_s.arg(questions, c.description)
                              .arg(n)};
        // The details table is checked separately, because it can hold rows while the question
        // table is empty.
        if (const qint64 n = files::rowCount(database, db::details::table()); n > 0)
            throw Failure{u"nothing was imported: %1 in %2 holds %3 rows already; import into empty tables, or add "
                          "them with --append"_s.arg(db::details::table(), c.description)
                              .arg(n)};
    }
    // Runs with and without --append: the rows are given together with the places the database
    // already holds.
    tickets::checkPlaces(rows, tickets::placesIn(database), c.description, problems);
    if (!problems.isEmpty())
        files::refuse(file, problems);
    // Relies on refuse() not returning: nothing else keeps rows with problems from being written.
    const tickets::Written written = tickets::write(database, rows);
    transaction.commit();
    context.out << u"Imported %1 questions in %2 tickets from %3 into %4; %5 of them with a picture (%6 picture "
                   "files).\n"_s.arg(written.questions)
                       .arg(written.tickets)
                       .arg(files::nativePath(file), c.description)
                       .arg(written.pictures)
                       .arg(pictures.files());
}

} // namespace

// importTickets() looks up "pictures" by the same literal, so a new name has to be changed in both
// places.
Command importTicketsCommand()
{
    return {u"import-tickets"_s,
            u"import-tickets FILE"_s,
            u"add the questions of the ticket exam from a CSV file (columns Ticket,\n"
            "Number, Question, Answer1..Answer5, RightAnswer, Picture, Comment):\n"
            "into the questions and their details together; all or nothing"_s,
            {QCommandLineOption(u"pictures"_s,
                                u"the folder the Picture column names files in (default: the folder\nof FILE)"_s,
                                u"FOLDER"_s),
             files::appendOption(u"questions"_s), files::encodingOption()},
            importTickets};
}

} // namespace admin
