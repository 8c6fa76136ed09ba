#pragma once

#include "db/Errors.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace db::sql {

// On a server, at most this many rows go into one statement: 800 values with the eight columns of
// an exam's answers, well within what the server and its driver bind.
inline constexpr int kRowsPerInsert = 100;

// Writes rows into `table`. On a server up to kRowsPerInsert rows go into one
// INSERT ... VALUES (...), (...), so the server is asked once for an exam's answers instead of
// once for each answer. On the embedded engine one statement, compiled once, is run for each row
// through the engine's own calls (SqliteCalls.h), without the driver's copies of every value.
// `values` holds the rows one after another, one value per column in the order of `columns`; its
// size must be a whole number of rows. A failure is raised as fail() does for `operation`
// (SqlToolkit.h); rows written before it are the caller's transaction's to roll back.
void insertRows(const QSqlDatabase& database, const QString& table, const QStringList& columns,
                const QVariantList& values, LockedError::Operation operation);

} // namespace db::sql
