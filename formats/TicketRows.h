#pragma once

#include "formats/Problems.h"
#include "formats/QuestionRows.h"

#include <QByteArray>
#include <QString>

// Questions placed in the tickets of the ticket exam, as a file brings them: a question of the bank
// with its ticket, its number in the ticket, a fifth option, a picture and a comment.
namespace formats::tickets {

// Numbers of a ticket: four groups of five.
inline constexpr int kNumbersPerTicket = 20;

// The file's column names beyond the question bank's.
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
void readPlace(Row& row, const QString& ticket, const QString& number, Problems& problems);

} // namespace formats::tickets
