#pragma once

#include "db/Session.h"

#include <QString>
#include <QStringList>

// What the ticket exam knows of a question beyond the question table, which it never changes:
//
//   QuestionDetails: QuestionID (the question's key in Questions, and this table's key),
//                    Ticket (1, 2, ...), Number (1 to 20, the place in the ticket), Answer5
//                    (a fifth option, optional), Picture (image bytes, optional), Comment (an
//                    explanation shown with a mistaken question, optional)
//
// A ticket holds each number once. Deleting a question deletes its details with it (a trigger on
// the question table), so a key handed out again never finds the details of a deleted question.
namespace db::details {

// The columns by position, in table order.
enum Column : int { QuestionID, Ticket, Number, Answer5, Picture, Comment, ColumnCount };

QString table();
QStringList columns();

// Characters Answer5 holds, like the other options in the question table.
inline constexpr int kAnswerSize = 255;
// Numbers of a ticket: four groups of five.
inline constexpr int kNumbersPerTicket = 20;

// The statements that create the table, its index and what deletes details with their question,
// each harmless when the object exists.
QStringList createStatements(Dialect dialect);

} // namespace db::details
