#pragma once

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// A database as version 3 of the program left it: the ticket questions were rows of the question
// table, with a table of details beside it that a trigger emptied with their question. For the
// tests of taking such a database over; written here as that version made it.
namespace versionthree {

// Turns a database of today back into version 3: the ticket tables gone, the details table and
// its trigger made, the version set to 3.
void turnBack(const QSqlDatabase& database, bool postgres);

struct TicketQuestion {
    qint64 id = 0;
    int ticket = 1;
    int number = 1;
    QString text;
    QStringList answers; // Answer1 ... Answer5; a null text is no value
    QString rightAnswer;
    QByteArray picture; // empty for none
    QString comment;    // null for none
};

// Adds a question to the question table and its details, as version 3's import wrote them.
void addTicketQuestion(const QSqlDatabase& database, const TicketQuestion& question);

} // namespace versionthree
