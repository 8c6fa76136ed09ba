#pragma once

#include "core/TicketBank.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <optional>

class QSqlDatabase;

namespace db {
struct Connection;
namespace schema {
struct Table;
}
} // namespace db

// The questions of the ticket bank (db/TicketSchema.h) as its editor reads them: each with the row
// it was read from, which every change of it requires the row still to hold.
namespace core::bankedit {

// A question as the bank holds it, or as the editor is to write it.
struct Question {
    qint64 id = 0; // 0: not stored
    int ticket = 0;
    int number = 0;
    QString text;
    QStringList answers = QStringList(tickets::kMaxOptions); // Answer1..Answer5; null: no option
    int rightAnswer = 0;                                     // the right option's column, 1 to 5; 0: none
    QString comment;                                         // null: none
    QByteArray picture;                                      // empty: none
    QString pictureFile; // the file a new picture came from, for messages; empty for one stored
    // The row as it was read, every column in table order: what a change requires it still to
    // hold. Empty while the question is not stored.
    QVariantList stored;
};

// "ticket 3, number 7": where a question stands, as the problems name it.
QString placeText(int ticket, int number);

// The questions `ticket` holds, by number, with their pictures. Engine errors are DatabaseErrors.
QList<Question> readTicket(const db::Connection& connection, int ticket);

// The question with this key, or nothing when the bank holds none.
std::optional<Question> readQuestion(const db::Connection& connection, qint64 id);

// What the bank's changes share, on a connection of the caller's (in its transaction, where
// there is one). Engine errors are DatabaseErrors.
namespace rows {

// The questions table as the row statements (db/RowStatements.h) see it.
const db::schema::Table& table();
// Its name, quoted for a statement.
QString quotedName();
// The questions that meet `condition` (of the columns as "t"."Name"), by ticket and number.
QList<Question> read(const QSqlDatabase& database, const QString& condition, const QVariantList& values);
std::optional<Question> withKey(const QSqlDatabase& database, qint64 id);
std::optional<Question> at(const QSqlDatabase& database, int ticket, int number);
// How many questions the ticket holds.
int countIn(const QSqlDatabase& database, int ticket);
// Removes the picture with this key (none for NULL) once no question shows it.
void dropUnshownPicture(const QSqlDatabase& database, const QVariant& key);

} // namespace rows

} // namespace core::bankedit
