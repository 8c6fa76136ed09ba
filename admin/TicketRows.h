#pragma once

#include "admin/QuestionBank.h"

#include <QByteArray>
#include <QDir>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

class QSqlDatabase;

// Questions placed in the tickets of the ticket exam, on their way from a file into the question
// table and QuestionDetails together: what every such import checks, whatever the file's format,
// and how the rows are written.
namespace admin::tickets {

// The file's column names beyond the question table's.
const QString& ticketColumn();
const QString& numberColumn();
const QString& answer5Column();
const QString& pictureColumn();
const QString& commentColumn();

struct Row {
    bank::Question question; // text, Answer1..Answer4, RightAnswer, and where it is in its file
    int ticket = 0;          // 0 while it is not known to be a ticket's number
    int number = 0;          // 0 while it is not known to be 1 to 20
    QString answer5;
    QByteArray picture; // empty: no picture
    QString comment;
};

// A ticket's number as a key: ticket * 100 + number.
inline qint64 place(int ticket, int number)
{
    return qint64(ticket) * 100 + number;
}

// Reads Ticket and Number as written: a whole number from 1, and one from 1 to 20. Sets them on
// `row` only when they are; otherwise adds a problem and leaves them 0.
void readPlace(Row& row, const QString& ticket, const QString& number, bank::Problems& problems);

// Checks a row's texts and options: what every question of the bank is checked for (a question
// text, lengths), Answer5's length, 2 to 5 options that are not blank, and a RightAnswer naming
// one of them.
void checkQuestion(const Row& row, bank::Problems& problems);

// Why `bytes` are not an image Qt can read, in the reader's words; empty when they are one.
QString imageProblem(const QByteArray& bytes);

// The pictures of a file, read from one folder: each named by a path inside it. A name that is
// absolute, that climbs out with "..", or that leads out of the folder through a symbolic link
// is refused, and so is a file that is missing or not an image Qt can read. Each file is read once.
class PictureFolder {
public:
    explicit PictureFolder(const QString& folder);
    // The picture `name` in the folder; on a problem, adds it to `problems` and returns nothing.
    QByteArray read(const bank::Question& question, const QString& name, bank::Problems& problems);
    // The different picture files read.
    qsizetype files() const { return m_read.size(); }

private:
    QDir m_folder;
    QString m_canonical;
    QHash<QString, QByteArray> m_read; // by canonical path
};

// The places taken in QuestionDetails already.
QSet<qint64> placesIn(const QSqlDatabase& database);

// Checks where the rows go: a ticket's number given twice, or taken in the database already (named
// `description` in messages); and each block (5 numbers of one ticket in one group) the rows put
// questions in must have all its numbers, counting those in the database, for the exam draws
// only complete blocks. Rows whose place is not known (0) are passed over.
void checkPlaces(const QList<Row>& rows, const QSet<qint64>& taken, const QString& description,
                 bank::Problems& problems);

// What was written, for the summary.
struct Written {
    qint64 questions = 0;
    qint64 tickets = 0;
    qint64 pictures = 0; // questions with a picture
};

// Writes every row as a question of the question table (with a key of the engine) and its details,
// in the caller's transaction. A failing statement is a Failure naming the row.
Written write(const QSqlDatabase& database, const QList<Row>& rows);

} // namespace admin::tickets
