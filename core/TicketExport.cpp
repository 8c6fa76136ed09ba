/*
 * Loads the bank into memory, its questions and the pictures they show, and then writes it as a
 * CSV file beside a folder of pictures or as one Moodle XML file. A question refers to its picture
 * by key, and the hash from readPictures() turns that key into a file name and bytes for either
 * format. The target goes through QSaveFile, so its former content stays in place until the
 * commit() at the end. Failures to read the bank or to write a file, and texts the Moodle writer
 * refuses, reach the caller as OperationError.
 */
#include "core/TicketExport.h"

#include "core/Language.h"
#include "db/Errors.h"
#include "db/Session.h"
#include "db/SqlToolkit.h"
#include "db/TicketSchema.h"
#include "formats/CsvFile.h"
#include "formats/MoodleXml.h"
#include "formats/Pictures.h"
#include "formats/QuestionRows.h"
#include "formats/TicketRows.h"

#include <QDir>
#include <QHash>
#include <QSaveFile>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>

using namespace Qt::StringLiterals;
using db::sql::quoteIdentifier;
namespace tickets = formats::tickets;

namespace core {

namespace {

// With 200 questions, progress is reported at 64, 128 and 192, and finish() in exportTickets()
// closes the rest.
constexpr qsizetype kProgressEvery = 64;
// Hex digits of the digest that name a picture's file: short enough to read, and two pictures of
// a bank sharing them is far beyond chance (a clash is named by the whole digest).
constexpr qsizetype kNameDigits = 16;

struct Question {
    qint64 key = 0;
    int ticket = 0;
    int number = 0;
    QString text;
    QStringList answers; // Answer1..Answer5, a null string for NULL
    int right = 0;
    qint64 picture = 0; // TicketPictures' key; 0 for none
    QString comment;
};

// One name serves both formats: the file on disk and the Picture cell for CSV, the embedded file
// for Moodle.
struct Picture {
    QByteArray bytes;
    QString file; // its file's name
};

QList<Question> readQuestions(const QSqlDatabase& database)
{
    // The SELECT lists the columns in the order of columns(), which lets the db::tickets values
    // serve as result indexes below.
    const QStringList columns = db::tickets::columns();
    QStringList names;
    for (const QString& c : columns)
        names.append(quoteIdentifier(c));
    // The order matters beyond looks: writeMoodle() opens a category whenever the ticket changes,
    // so the questions of one ticket must stand together.
    QSqlQuery q = db::sql::exec(database, u"SELECT %1 FROM %2 ORDER BY \"Ticket\", \"Number\""_s.arg(
                                              names.join(u", "_s), quoteIdentifier(db::tickets::questionsTable())));
    QList<Question> result;
    while (q.next()) {
        Question t;
        t.key = q.value(db::tickets::ID).toLongLong();
        t.ticket = q.value(db::tickets::Ticket).toInt();
        t.number = q.value(db::tickets::Number).toInt();
        t.text = textOf(q.value(db::tickets::Question));
        // Appends five entries for every question, null ones included, because the CSV row needs a
        // cell for each answer column.
        for (int c = db::tickets::Answer1; c <= db::tickets::Answer5; ++c)
            t.answers.append(textOf(q.value(c)));
        t.right = q.value(db::tickets::RightAnswer).toInt();
        t.picture = q.value(db::tickets::PictureID).isNull() ? 0 : q.value(db::tickets::PictureID).toLongLong();
        t.comment = textOf(q.value(db::tickets::Comment));
        result.append(std::move(t));
    }
    return result;
}

// The pictures the questions show, each named once by its digest and format.
QHash<qint64, Picture> readPictures(const QSqlDatabase& database)
{
    const QString pictures = quoteIdentifier(db::tickets::picturesTable());
    // The subquery leaves out pictures that no question shows, so they are neither written nor
    // counted. Ordering by ID settles which of two clashing pictures keeps the short name.
    QSqlQuery q = db::sql::exec(
        database, u"SELECT \"ID\", \"Digest\", \"Bytes\" FROM %1 WHERE \"ID\" IN (SELECT \"PictureID\" FROM %2) "
                  "ORDER BY \"ID\""_s.arg(pictures, quoteIdentifier(db::tickets::questionsTable())));
    QHash<qint64, Picture> result;
    QSet<QString> names;
    while (q.next()) {
        Picture p;
        p.bytes = q.value(2).toByteArray();
        const QString digest = q.value(1).toString();
        // The ending comes from the bytes themselves, as the query brings no format along.
        const QString ending = u'.' + formats::pictures::suffix(formats::pictures::formatOf(p.bytes));
        p.file = digest.left(kNameDigits) + ending;
        // The ending is part of the comparison, so equal first 16 digits clash only within one
        // format. The first picture keeps the short name and the later one takes its whole digest.
        if (names.contains(p.file))
            p.file = digest + ending;
        names.insert(p.file);
        result.insert(q.value(0).toLongLong(), std::move(p));
    }
    return result;
}

// Replaces the file only when every byte was written: the conditions run in order, a short write
// stops before commit(), and QSaveFile then drops its temporary file and leaves an existing one as
// it was.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw OperationError(Tr::tr("cannot write %1: %2").arg(QDir::toNativeSeparators(path), file.errorString()));
}

QByteArray csvFile(const QList<Question>& questions, const QHash<qint64, Picture>& pictures, char delimiter,
                   Progress& progress)
{
    formats::csv::Writer writer(delimiter);
    const QStringList& bank = formats::bank::columns(); // Question, Answer1..Answer4, RightAnswer
    // The twelve names must stay in the order in which the loop below builds its cells.
    writer.writeRow({formats::bank::keyColumn(), tickets::ticketColumn(), tickets::numberColumn(), bank.at(0),
                     bank.at(1), bank.at(2), bank.at(3), bank.at(4), tickets::answer5Column(),
                     bank.at(formats::bank::kRightColumn), tickets::pictureColumn(), tickets::commentColumn()});
    qint64 done = 0;
    for (const Question& q : questions) {
        // Four cells, the five answers and three more make the header's twelve. A change in the
        // number of answers would shift RightAnswer, Picture and Comment.
        writer.writeRow(
            QStringList{QString::number(q.key), QString::number(q.ticket), QString::number(q.number), q.text} +
            q.answers +
            QStringList{QString::number(q.right), q.picture ? pictures.value(q.picture).file : QString(), q.comment});
        if (++done % kProgressEvery == 0)
            progress.update(done);
    }
    return writer.bytes();
}

void writeMoodle(QIODevice* device, const QList<Question>& questions, const QHash<qint64, Picture>& pictures,
                 Progress& progress)
{
    formats::moodle::Writer writer(device);
    const QStringList& bank = formats::bank::columns();
    // Names for the texts of a question, in the order question, answers, comment; each write()
    // below gets the part that fits its question.
    const QStringList columns{
        bank.at(0), bank.at(1), bank.at(2), bank.at(3), bank.at(4), tickets::answer5Column(), tickets::commentColumn()};
    int ticket = 0;
    qint64 done = 0;
    for (const Question& t : questions) {
        if (t.ticket != ticket) {
            ticket = t.ticket;
            writer.category(u"$course$/top/Билет %1"_s.arg(ticket));
        }
        formats::moodle::Question q;
        q.origin = Tr::tr("ticket %1, number %2").arg(t.ticket).arg(t.number);
        q.name = u"Билет %1, вопрос %2"_s.arg(t.ticket).arg(t.number);
        q.key = QString::number(t.key);
        q.text = t.text;
        // The options up to the last one: a missing option before it keeps its place, as the
        // right answer is known by its place.
        q.answers = t.answers;
        // Answers A, B, null, D, null become A, B, null, D, and a right answer of 4 still points
        // to D. Only null counts as missing: an empty text at the end stays an answer.
        while (!q.answers.isEmpty() && q.answers.constLast().isNull())
            q.answers.removeLast();
        q.right = t.right;
        if (t.picture) {
            // On a const QHash, operator[] returns a copy, which this reference keeps alive to the
            // end of the block.
            const Picture& p = pictures[t.picture];
            q.files.append({p.file, p.bytes});
        }
        q.feedback = t.comment;
        // With four answers left, mid(0, 5) gives the question and Answer1 to Answer4, and the
        // comment's name follows, so names and texts stay in step.
        writer.write(q, columns.mid(0, 1 + q.answers.size()) + QStringList{columns.constLast()});
        if (++done % kProgressEvery == 0)
            progress.update(done);
    }
    if (!writer.finish())
        throw formats::moodle::Error{0, device->errorString()};
}

} // namespace

TicketsExported exportTickets(const db::Connection& connection, const TicketExport& exported, Progress& progress)
{
    const QSqlDatabase database = connection.database();
    QList<Question> questions;
    QHash<qint64, Picture> pictures;
    // Both reads come before any file is touched, so a bank that cannot be read leaves the disk as
    // it was.
    try {
        questions = readQuestions(database);
        pictures = readPictures(database);
    } catch (const db::DatabaseError& e) {
        throw OperationError(Tr::tr("cannot read the ticket bank: %1").arg(e.translated()));
    }
    TicketsExported result;
    result.questions = questions.size();
    QSet<int> tickets;
    for (const Question& q : std::as_const(questions)) {
        tickets.insert(q.ticket);
        result.withPicture += q.picture ? 1 : 0;
    }
    result.tickets = tickets.size();
    result.pictures = pictures.size();

    progress.begin(Tr::tr("Exporting tickets"), questions.size());
    QSaveFile out(exported.file);
    const QString native = QDir::toNativeSeparators(exported.file);
    if (exported.format == BankFormat::Csv) {
        // The pictures first: a file that names them is never there without them.
        if (!pictures.isEmpty() && !QDir().mkpath(exported.pictureFolder))
            throw OperationError(
                Tr::tr("cannot make the pictures folder %1").arg(QDir::toNativeSeparators(exported.pictureFolder)));
        // A bank without pictures makes no folder, and the loop below has nothing to write.
        const QDir folder(exported.pictureFolder);
        for (const Picture& p : std::as_const(pictures))
            writeFile(folder.filePath(p.file), p.bytes);
        const QByteArray bytes = csvFile(questions, pictures, exported.delimiter, progress);
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
            throw OperationError(Tr::tr("cannot write %1: %2").arg(native, out.errorString()));
    } else {
        if (!out.open(QIODevice::WriteOnly))
            throw OperationError(Tr::tr("cannot write %1: %2").arg(native, out.errorString()));
        try {
            writeMoodle(&out, questions, pictures, progress);
        } catch (const formats::moodle::Error& e) {
            // Part of the XML may already be in the temporary file; cancelling makes sure it
            // cannot replace the target.
            out.cancelWriting();
            throw OperationError(Tr::tr("nothing was exported: %1").arg(e.message));
        }
    }
    progress.finish();
    // The target changes here and not before; every throw above leaves without a commit, and
    // QSaveFile discards what it wrote.
    if (!out.commit())
        throw OperationError(Tr::tr("cannot write %1: %2").arg(native, out.errorString()));
    return result;
}

} // namespace core
