#pragma once

#include "db/Session.h"
#include "db/Text.h"

#include <QByteArray>
#include <QHash>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

class QSqlDatabase;

// The ticket exam's bank, in tables of its own beside the two exam tables, which never see it:
//
//   TicketQuestions: ID (key), Ticket (1, 2, ...), Number (1 to 20, the place in the ticket),
//                    Question, Answer1 ... Answer5 (NULL: no such option), RightAnswer (the number
//                    of the right option), PictureID (TicketPictures, or NULL), Comment (an
//                    explanation shown with a mistaken question, or NULL)
//   TicketPictures:  ID (key), Digest (SHA-256 of the bytes, hex), Bytes (the image as the file
//                    brought it)
//
// A ticket holds each number once. A picture that several questions show is stored once. Texts
// are as long as the official bank needs them (question and options up to kTextSize characters,
// the comment up to kCommentSize), which both engines hold to with a check of their own.
//
// Version 3 of the database kept the ticket questions in the question table with a table of
// details beside it; moveTicketsOutOfQuestionTable() takes them over.
namespace db::tickets {

enum Column : int {
    ID,
    Ticket,
    Number,
    Question,
    Answer1,
    Answer2,
    Answer3,
    Answer4,
    Answer5,
    RightAnswer,
    PictureID,
    Comment,
    ColumnCount
};

inline constexpr int kNumbersPerTicket = 20;
inline constexpr int kOptions = 5;
inline constexpr int kTextSize = 1000;
inline constexpr int kCommentSize = 4000;

QString questionsTable();
QString picturesTable();
// The columns of TicketQuestions, in table order.
QStringList columns();

// The statements that create both tables, each harmless when the table exists.
QStringList createStatements(Dialect dialect);

// The key of the picture with these bytes, added when the bank has none like it. In the caller's
// transaction; engine errors are DatabaseErrors.
qint64 storePicture(const QSqlDatabase& database, const QByteArray& bytes);

// The same for many pictures in one transaction: the statements are prepared once, and a picture
// met before is known without a statement (or a digest) again.
class PictureStore {
public:
    explicit PictureStore(const QSqlDatabase& database);
    qint64 store(const QByteArray& bytes);

private:
    QSqlQuery m_add;
    QSqlQuery m_find;
    QHash<QByteArray, qint64> m_known;
};

// After questions were written with keys of their own: the server's key generator goes on after
// the highest (the embedded engine's does by itself). In the caller's transaction.
void keepKeysAhead(const QSqlDatabase& database, Dialect dialect, const Text& where = {});

// Whether the database still has the details table of version 3.
bool hasQuestionDetails(const QSqlDatabase& database, Dialect dialect);

// Copies the ticket questions of version 3 (the rows of `from`'s question table that have
// details) into `to`'s ticket tables with their keys and texts as they were; pictures are stored
// once. Returns the questions copied. In the caller's transaction on `to`.
qint64 copyQuestionDetails(const QSqlDatabase& from, const QSqlDatabase& to, Dialect toDialect, const Text& where);

// The key condition of the rows of version 3's question table that are ticket questions:
// "ID" IN (the keys that have details).
QString detailsKeys();

// Takes the ticket questions of version 3 out of the question table into the ticket tables, and
// drops the details with what deleted them: the question table is left as it was before the
// tickets came in. Runs in the caller's transaction; returns the questions moved.
qint64 moveTicketsOutOfQuestionTable(const QSqlDatabase& database, Dialect dialect, const Text& where);

} // namespace db::tickets
