#pragma once

#include "db/Session.h"

#include <QString>
#include <QStringList>

// The exams running now, kept as they go so that a workstation that is killed, loses its power or
// its network loses no exam, and the examiner's hall sees every workstation:
//
//   RunningExams:   ID (key), ExamKey (the attempt's key, unique), UserID, NameU, Workstation,
//                   Mode, Ticket, StartedAt, Deadline (the latest a ticket exam can still run,
//                   every extra time it may yet earn included; UTC; NULL for the exam over every
//                   question, which has no time), Questions (to answer, extras included), Answered,
//                   Mistakes, LastActivity (UTC)
//   RunningAnswers: ExamID, Position, QuestionID, Question, Chosen, RightAnswer, Correct, Extra;
//                   the answers given so far, as AttemptAnswers will hold them
//
// A row lives from the exam's start until its attempt is recorded, which deletes it in the same
// transaction. One login has at most one running ticket exam (a unique index over the ticket
// exams' logins): a second start elsewhere is refused by the engine, whoever comes second.
namespace db::running {

QString examsTable();
QString answersTable();

// The columns of each, in table order.
QStringList examColumns();
QStringList answerColumns();

// The name of the unique index that keeps one running ticket exam per login.
QString oneTicketExamPerLogin();

// The statements that create both tables and their indexes, each harmless when they exist.
QStringList createStatements(Dialect dialect);

// The name of the server notification sent in every transaction that changes the running exams
// or records an attempt; a hall listening for it reads again.
QString hallChannel();

} // namespace db::running
