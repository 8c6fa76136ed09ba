#pragma once

#include "TempDatabase.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// Ticket questions for tests: rows of the ticket bank, pictures stored once.
namespace ticketbank {

struct Question {
    int ticket = 1;
    int number = 1; // 1 to 20
    QString text;
    QStringList answers; // Answer1 ... Answer5; empty texts leave an option out
    QString rightAnswer; // the number of the right option
    QByteArray picture;  // image bytes; empty for none
    QString comment;
};

// Adds one question to the ticket bank, with the key ticket * 100 + number.
void addQuestion(const TempDatabase& database, const Question& question);

// The question of `ticket` and `number` as standardTickets() writes it: "Билет T, вопрос N";
// options "T.N.1" ..., 2 options for numbers 2, 7, 12, 17, 5 for numbers 3, 8, 13, 18 and 4 for
// the others; the right option (ticket + number) % options + 1; comment "Пояснение T.N"; the
// picture, when given, on the first question of each block.
Question standardQuestion(int ticket, int number, const QByteArray& picture = {});

// Tickets `first` to `last` of standard questions, all 20 numbers each unless `numbers` gives
// fewer.
void addStandardTickets(const TempDatabase& database, int first, int last, const QByteArray& picture = {},
                        int numbers = 20);

} // namespace ticketbank
