#pragma once

#include "db/Session.h"

#include <QString>
#include <QStringList>

// The exam records are there to answer a complaint: once written, an attempt and its answers are
// never changed or deleted, whoever asks, and a correction is a record of its own.
//
//   AttemptVoids: AttemptID (the attempt voided, once), VoidedAt (UTC), VoidedBy, Reason
//
// Triggers refuse every update or deletion of Attempts, AttemptAnswers and AttemptVoids on both
// engines (and emptying them on the server), so that even a slip of the tables' owner is caught;
// the server's privileges (Roles.h) keep stations and staff from trying at all.
namespace db::records {

QString voidsTable();
QStringList voidColumns();

// What the engine says when the guard refuses, in its words; the program's own words are
// PermissionError's.
QString guardMessage();

// The statements that make the voids table and the triggers, each harmless when they exist.
QStringList guardStatements(Dialect dialect);

} // namespace db::records
