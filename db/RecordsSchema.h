#pragma once

#include "db/Session.h"
#include "db/Text.h"

#include <QString>
#include <QStringList>

class QSqlDatabase;

// The exam records: one row per finished exam in "Attempts" and one per answered question in
// "AttemptAnswers", kept beside the two exam tables (which they never change), and the version
// of the database's layout, so a later program knows what it finds.
//
//   Attempts: ID (key), AttemptKey (unique), UserID, NameU, StartedAt, FinishedAt, Workstation,
//             Questions, RightAnswers, Mode, Ticket, Passed, Interrupted
//   AttemptAnswers: AttemptID, Position (1, 2, ...), QuestionID, Question, Chosen, RightAnswer,
//             Correct, Extra; keyed by (AttemptID, Position)
//
// Times are UTC in ISO 8601 with seconds ("2026-12-15T09:30:00Z"), so text order is time order.
//
// Mode is "ALL" for the exam over every question of the table and "TICKETS" for the ticket exam.
// A ticket exam also keeps its Ticket (the bank's ticket of each of its four blocks, as
// "3,12,7,1") and whether it was Passed (1 or 0; NULL for the other mode, which has no verdict);
// its Questions and RightAnswers count the main questions only, and Extra marks the answers to
// the extra questions (1; 0 otherwise). Interrupted (1) marks a ticket exam that never ended on its
// workstation (killed, its power or network lost, or stopped by the examiner): recorded as failed
// with the answers it had, by whichever program found it first once its time had run out.
//
// The ticket exam's bank lives in tables of its own (TicketSchema.h), created here with the
// records; the tickets of a database of version 3 are moved there on its first opening.
namespace db::records {

// 1: the two exam tables (and the embedded engine's row counts); 2: the exam records;
// 3: the ticket exam (QuestionDetails, and Mode, Ticket, Passed, Extra in the records);
// 4: the ticket bank in tables of its own (TicketQuestions, TicketPictures), out of the question table;
// 5: the running exams (RunningSchema.h) and Interrupted in the records;
// 6: the records kept as written, corrections as voids (RecordGuard.h).
inline constexpr int kSchemaVersion = 6;

inline constexpr auto kModeAll = "ALL";
inline constexpr auto kModeTickets = "TICKETS";

QString attemptsTable();
QString answersTable();
// The columns of each, in table order: for copies that move the records whole.
QStringList attemptColumns();
QStringList answerColumns();
// The server's one-row table holding the version; the embedded engine keeps it in the file's
// header (PRAGMA user_version).
QString versionTable();

// The version the database says it has: 0 when it says none (made before versions were kept).
int schemaVersion(const QSqlDatabase& database, Dialect dialect);

// Whether the record tables or the version are missing.
bool needsRecordTables(const QSqlDatabase& database, Dialect dialect);

// Creates whatever of the record tables (and the ticket tables) is missing, adds the columns a
// database of an older version lacks, moves the tickets of version 3 out of the question table, and
// sets the version. Runs inside the
// caller's transaction, after the exam tables exist; returns the names of the tables it made.
// An engine error is a DatabaseError with the engine's message and `where` on a line of its own.
QStringList createRecordTables(const QSqlDatabase& database, Dialect dialect, const Text& where);

} // namespace db::records
