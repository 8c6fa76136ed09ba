#pragma once

#include "db/RowCount.h" // the embedded engine's tables also keep their row counts
#include "db/Schema.h"
#include "db/Session.h"
#include "db/Text.h"

#include <QStringList>

class QSqlDatabase;

// The exam tables in each engine's own SQL. Both engines get the same columns, sizes, defaults
// and index; identifiers are quoted exactly as the dataset quotes them.
namespace db::schema {

// The statements that create a table with its index and, on PostgreSQL, the trigger that keeps
// the key generator ahead of keys written by hand (as the embedded engine's keys are).
QStringList createStatements(const Table& table, Dialect dialect);

// The exam tables the database lacks, in table order.
QList<const Table*> missingTables(const QSqlDatabase& database, Dialect dialect);

// Creates the tables the database lacks, all or none, exam records included (RecordsSchema.h),
// and returns their names. Several
// workstations starting at once create them once. An engine error is a DatabaseError with
// the engine's message and then `where` on a line of its own.
QStringList createMissingTables(const QSqlDatabase& database, Dialect dialect, const Text& where);

} // namespace db::schema
