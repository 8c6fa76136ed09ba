#pragma once

#include "db/Session.h"

#include <QString>
#include <QStringList>

class QSqlDatabase;

// The exam records: one row per finished exam in "Attempts" and one per answered question in
// "AttemptAnswers", kept beside the two exam tables (which they never change), and the version
// of the database's layout, so a later program knows what it finds.
//
//   Attempts: ID (key), AttemptKey (unique), UserID, NameU, StartedAt, FinishedAt, Workstation,
//             Questions, RightAnswers
//   AttemptAnswers: AttemptID, Position (1, 2, ...), QuestionID, Question, Chosen, RightAnswer,
//             Correct; keyed by (AttemptID, Position)
//
// Times are UTC in ISO 8601 with seconds ("2026-12-15T09:30:00Z"), so text order is time order.
namespace db::records {

// 1: the two exam tables (and the embedded engine's row counts); 2: the exam records.
inline constexpr int kSchemaVersion = 2;

QString attemptsTable();
QString answersTable();
// The server's one-row table holding the version; the embedded engine keeps it in the file's
// header (PRAGMA user_version).
QString versionTable();

// The version the database says it has: 0 when it says none (made before versions were kept).
int schemaVersion(const QSqlDatabase& database, Dialect dialect);

// Whether the record tables or the version are missing.
bool needsRecordTables(const QSqlDatabase& database, Dialect dialect);

// Creates whatever of the record tables is missing and sets the version. Runs inside the
// caller's transaction, after the exam tables exist; returns the names of the tables it made.
// An engine error is a DatabaseError with the engine's message and `where` on a line of its own.
QStringList createRecordTables(const QSqlDatabase& database, Dialect dialect, const QString& where);

} // namespace db::records
