/*
 * Checks questions meant for the tickets of an exam and writes them into the question table and
 * the details table. A row gets its place from readPlace, has its texts checked by checkQuestion
 * and its picture loaded by PictureFolder; checkPlaces then compares all rows with each other and
 * with the places placesIn found in the database. These checks collect what they find in
 * bank::Problems instead of stopping, so one run can report many mistakes. write repeats none of
 * them, so a caller has to see that there are no problems before calling it. Trouble with the
 * database is thrown as Failure.
 */
#include "admin/TicketRows.h"

#include "admin/Command.h"
#include "admin/FileCommands.h"
#include "db/Convert.h"
#include "db/Errors.h"
#include "db/QuestionDetails.h"
#include "db/Schema.h"
#include "db/SqlToolkit.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QMap>
#include <QSqlDatabase>
#include <QSqlQuery>

using namespace Qt::StringLiterals;
using db::sql::engineText;
using db::sql::quoteIdentifier;

namespace admin::tickets {

namespace {

QString detailsColumn(int column)
{
    return db::details::columns().at(column);
}

// "1, 2 and 4"
QString listed(const QList<int>& numbers)
{
    QStringList texts;
    for (int n : numbers)
        texts.append(QString::number(n));
    if (texts.size() < 2)
        return texts.join(QString());
    const QString last = texts.takeLast();
    return texts.join(u", "_s) + u" and "_s + last;
}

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
    // One row with an origin is enough to switch the whole message to origins; rows that have only
    // a line are then not named.
    if (!origins.isEmpty())
        return origins.join(u"; "_s);
    return (lines.size() == 1 ? u"line "_s : u"lines "_s) + listed(lines);
}

} // namespace

// Built on the first call and kept, so the reference stays valid and the name does not depend on
// the order in which static objects are set up.
const QString& ticketColumn()
{
    static const QString name = detailsColumn(db::details::Ticket);
    return name;
}

const QString& numberColumn()
{
    static const QString name = detailsColumn(db::details::Number);
    return name;
}

const QString& answer5Column()
{
    static const QString name = detailsColumn(db::details::Answer5);
    return name;
}

const QString& pictureColumn()
{
    static const QString name = detailsColumn(db::details::Picture);
    return name;
}

const QString& commentColumn()
{
    static const QString name = detailsColumn(db::details::Comment);
    return name;
}

void readPlace(Row& row, const QString& ticket, const QString& number, bank::Problems& problems)
{
    bool ok = false;
    // toInt clears ok for empty text, for "3a" and for a number too large for int; "0" is read
    // without error and fails the range test instead. Blanks around the number are allowed, but
    // the message quotes the text as it was written.
    const int t = ticket.trimmed().toInt(&ok);
    if (ok && t >= 1)
        row.ticket = t;
    else
        problems.add(row.question.where(), ticketColumn(),
                     u"\"%1\" is not a ticket: a whole number from 1 on"_s.arg(ticket));
    const int n = number.trimmed().toInt(&ok);
    if (ok && n >= 1 && n <= db::details::kNumbersPerTicket)
        row.number = n;
    else
        problems.add(row.question.where(), numberColumn(),
                     u"\"%1\" is not a place in a ticket: a whole number from 1 to %2"_s.arg(number).arg(
                         db::details::kNumbersPerTicket));
}

void checkQuestion(const Row& row, bank::Problems& problems)
{
    const bank::Question& q = row.question;
    // As written: the right answer is checked below against up to five options.
    bank::check(q, true, problems);
    bank::checkLength(q, answer5Column(), row.answer5, db::details::kAnswerSize, problems);
    // The exam shows the answers that are not blank, each under the number of its column.
    QList<int> options;
    for (int a = 0; a < 4; ++a) {
        if (!q.answers[a].trimmed().isEmpty())
            options.append(a + 1);
    }
    if (!row.answer5.trimmed().isEmpty())
        options.append(5);
    // Stops here, since with fewer than two options a second message about the right answer would
    // add nothing.
    if (options.size() < 2) {
        problems.add(q.where(), u"a question of a ticket needs 2 to 5 options (Answer1 to Answer5 not blank); this "
                                "one has %1"_s.arg(options.size()));
        return;
    }
    int right = 0;
    try {
        right = db::convert::toInt(q.right);
    } catch (const db::ConvertError&) {
        // Text that is no number becomes 0, which cannot be among the options, as those are
        // numbered 1 to 5. The test below then reports it like any other wrong number.
        right = 0;
    }
    // Options keep their column numbers and are not counted anew: with Answer1, Answer3 and
    // Answer5 filled the list is 1, 3, 5, so a right answer of 2 is refused with "1, 3 and 5" in
    // the message.
    if (!options.contains(right))
        problems.add(q.where(), bank::columns().at(bank::kRightColumn),
                     u"\"%1\" names none of the question's options (%2)"_s.arg(q.right, listed(options)));
}

QString imageProblem(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    // No format is given, so the reader has to tell it from the bytes; the ending of the file's
    // name plays no part.
    QImageReader reader(&buffer);
    // Decoded whole: a picture cut short or damaged past its header fails here, not in the exam.
    if (reader.read().isNull())
        return reader.errorString();
    return {};
}

// The canonical path is empty when the folder does not exist; read() tests for that.
PictureFolder::PictureFolder(const QString& folder)
    : m_folder(folder), m_canonical(QFileInfo(folder).canonicalFilePath())
{
}

QByteArray PictureFolder::read(const bank::Question& question, const QString& written, bank::Problems& problems)
{
    const QString folder = files::nativePath(m_folder.path());
    // Returns the same empty array that stands for "no picture" in a row, so a caller learns of
    // the refusal only through problems.
    auto refuse = [&](const QString& what) {
        problems.add(question.where(), pictureColumn(), what);
        return QByteArray();
    };
    // A file written on Windows names subfolders with backslashes.
    QString name = written;
    name.replace(u'\\', u'/');
    // Tested by hand because outside Windows QDir takes "C:/x.png" for a relative path, and
    // "C:x.png" is not absolute on Windows either.
    const bool drive = name.size() >= 2 && name.at(0).isLetter() && name.at(1) == u':';
    if (QDir::isAbsolutePath(name) || drive)
        return refuse(u"\"%1\" is an absolute path; name a file inside the pictures folder %2"_s.arg(written, folder));
    // Compares whole path parts: "a..b.png" passes, while "sub/../x.png" is refused although it
    // would end up inside the folder.
    if (name.split(u'/').contains(u".."_s))
        return refuse(u"\"%1\" climbs out of the pictures folder %2 with \"..\""_s.arg(written, folder));
    const QFileInfo info(m_folder.filePath(name));
    if (!info.exists())
        return refuse(u"no file %1 in the pictures folder %2"_s.arg(written, folder));
    if (!info.isFile())
        return refuse(u"%1 in the pictures folder %2 is not a file"_s.arg(written, folder));
    const QString canonical = info.canonicalFilePath();
    // The closing slash keeps out neighbours with a longer name: for the folder /data/pics, the
    // file /data/pics2/a.png does not start with /data/pics/. A root folder ends with a slash
    // already.
    const QString inside = m_canonical.endsWith(u'/') ? m_canonical : m_canonical + u'/';
    // An empty m_canonical has to be caught first: `inside` would then be just "/", and any
    // absolute Unix path starts with that.
    if (m_canonical.isEmpty() || !canonical.startsWith(inside))
        return refuse(
            u"%1 leads out of the pictures folder %2, to %3"_s.arg(written, folder, files::nativePath(canonical)));
    // Keyed by the real path, so "a.png" and "./a.png" share one entry. Refused files are not
    // kept, so each question that names a bad picture gets its own problem.
    if (const auto known = m_read.constFind(canonical); known != m_read.cend())
        return *known;
    QFile file(canonical);
    if (!file.open(QIODevice::ReadOnly))
        return refuse(u"cannot read %1: %2"_s.arg(files::nativePath(info.filePath()), file.errorString()));
    const QByteArray bytes = file.readAll();
    if (const QString why = imageProblem(bytes); !why.isEmpty())
        return refuse(u"%1 is not an image Qt can read (%2)"_s.arg(written, why));
    m_read.insert(canonical, bytes);
    return bytes;
}

QSet<qint64> placesIn(const QSqlDatabase& database)
{
    QSqlQuery q(database);
    q.setForwardOnly(true);
    if (!q.exec(u"SELECT %1, %2 FROM %3"_s.arg(quoteIdentifier(ticketColumn()), quoteIdentifier(numberColumn()),
                                               quoteIdentifier(db::details::table()))))
        throw Failure{u"cannot read %1: %2"_s.arg(db::details::table(), engineText(q))};
    QSet<qint64> places;
    while (q.next())
        places.insert(place(q.value(0).toInt(), q.value(1).toInt()));
    return places;
}

void checkPlaces(const QList<Row>& rows, const QSet<qint64>& taken, const QString& description,
                 bank::Problems& problems)
{
    // With 20 numbers in a ticket this is 5, giving the blocks 1-5, 6-10, 11-15 and 16-20.
    constexpr int kBlock = db::details::kNumbersPerTicket / 4;
    QHash<qint64, const Row*> placed;
    QMap<std::pair<int, int>, QList<const Row*>> blocks; // by ticket and first number
    for (const Row& row : rows) {
        if (row.ticket == 0 || row.number == 0)
            continue;
        const qint64 at = place(row.ticket, row.number);
        // The first row at a place keeps it. Later ones are reported and left out of `blocks`, so
        // the message about an incomplete block does not name them.
        if (const Row* first = placed.value(at)) {
            problems.add(
                row.question.where(), numberColumn(),
                u"ticket %1 has number %2 already (%3)"_s.arg(row.ticket).arg(row.number).arg(first->question.where()));
            continue;
        }
        if (taken.contains(at)) {
            problems.add(row.question.where(), numberColumn(),
                         u"ticket %1 has number %2 in %3 already"_s.arg(row.ticket).arg(row.number).arg(description));
            continue;
        }
        // The maps hold pointers into `rows`, which stay valid because the list is not changed
        // here.
        placed.insert(at, &row);
        // Integer division finds the first number of the block: for number 8, (8 - 1) / 5 is 1,
        // and 1 * 5 + 1 gives 6; number 5 gives 0 and so block 1.
        blocks[{row.ticket, (row.number - 1) / kBlock * kBlock + 1}].append(&row);
    }
    // QMap keeps its keys sorted, so the problems come out by ticket and then by block, whatever
    // the order of the rows.
    for (auto block = blocks.cbegin(); block != blocks.cend(); ++block) {
        const auto [ticket, first] = block.key();
        QList<int> missing;
        for (int n = first; n < first + kBlock; ++n) {
            // Rows and database complete a block together: with 6 and 7 of ticket 3 stored and 8
            // and 9 in the file, only 10 is missing. A row whose number could not be read is not
            // counted, so its mistake can show up here a second time as a gap.
            if (!placed.contains(place(ticket, n)) && !taken.contains(place(ticket, n)))
                missing.append(n);
        }
        if (!missing.isEmpty())
            problems.add(whereAll(block.value()),
                         u"ticket %1 lacks number%2 %3 of its block %4-%5, and the exam draws only complete "
                         "blocks"_s.arg(ticket)
                             .arg(missing.size() > 1 ? u"s"_s : QString(), listed(missing))
                             .arg(first)
                             .arg(first + kBlock - 1));
    }
}

Written write(const QSqlDatabase& database, const QList<Row>& rows)
{
    const db::schema::Table& questions = db::schema::questionsTable();
    QStringList questionColumns;
    // Starts at 1 to leave out the key, which the engine assigns and RETURNING hands back.
    for (int c = 1; c < questions.columns.size(); ++c)
        questionColumns.append(quoteIdentifier(questions.columns.at(c).name));
    QSqlQuery question(database);
    if (!question.prepare(u"INSERT INTO %1 (%2) VALUES (%3) RETURNING %4"_s.arg(
            quoteIdentifier(questions.name), questionColumns.join(u", "_s),
            QStringList(questionColumns.size(), u"?"_s).join(u", "_s),
            quoteIdentifier(questions.columns.at(db::schema::kKeyColumn).name))))
        throw Failure{engineText(question)};
    QStringList detailColumns;
    // Takes the columns in the order of columns(), so the positions in db::details, such as
    // Ticket, serve as bind positions below.
    for (const QString& name : db::details::columns())
        detailColumns.append(quoteIdentifier(name));
    QSqlQuery details(database);
    if (!details.prepare(
            u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(quoteIdentifier(db::details::table()), detailColumns.join(u", "_s),
                                                     QStringList(detailColumns.size(), u"?"_s).join(u", "_s))))
        throw Failure{engineText(details)};

    Written written;
    QSet<int> tickets;
    for (const Row& row : rows) {
        const bank::Question& q = row.question;
        const QStringList values = q.values();
        // values() has to follow the order of the question table's columns after the key: value 0
        // goes into column 1, and so on.
        for (int c = 0; c < values.size(); ++c)
            question.bindValue(c, files::textValue(values.at(c)));
        // next() steps onto the row that RETURNING yields; without such a row there is no key for
        // the details, so that counts as a failure too.
        if (!question.exec() || !question.next())
            throw Failure{u"cannot write the question of %1: %2"_s.arg(q.where(), engineText(question))};
        const qint64 key = question.value(0).toLongLong();
        // Ends the result set so that the statement can run again for the next row; the key has to
        // be taken out before this.
        question.finish();
        details.bindValue(db::details::QuestionID, key);
        details.bindValue(db::details::Ticket, row.ticket);
        details.bindValue(db::details::Number, row.number);
        details.bindValue(db::details::Answer5, files::textValue(row.answer5));
        // No picture is bound as a null of the byte array type, so that the column gets NULL and
        // not an empty value.
        details.bindValue(db::details::Picture,
                          row.picture.isEmpty() ? QVariant(QMetaType::fromType<QByteArray>()) : QVariant(row.picture));
        details.bindValue(db::details::Comment, files::textValue(row.comment));
        if (!details.exec())
            throw Failure{u"cannot write the details of %1: %2"_s.arg(q.where(), engineText(details))};
        ++written.questions;
        written.pictures += row.picture.isEmpty() ? 0 : 1;
        // A set, so five rows of the same ticket count as one ticket in the summary.
        tickets.insert(row.ticket);
    }
    written.tickets = tickets.size();
    return written;
}

} // namespace admin::tickets
