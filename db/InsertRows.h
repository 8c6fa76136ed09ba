#pragma once

#include "db/Errors.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace db::sql {

// On a server, at most this many rows go into one statement: 800 values with the eight columns of
// an exam's answers, well within what the server and its driver bind.
inline constexpr int kRowsPerInsert = 100;

// Writes rows into `columns` of `table` as they come, in the caller's transaction. On a server up
// to kRowsPerInsert rows go into one INSERT ... VALUES (...), (...), so the server is asked once
// for many rows instead of once for each. On the embedded engine one statement, compiled once, is
// run for each row through the engine's own calls (SqliteCalls.h), without the driver's copies of
// every value; a statement of many rows would save the engine little per row and takes longer to
// compile than its rows take to write. A failure is raised as fail() does for `operation`
// (SqlToolkit.h); rows written before it are the caller's transaction's to roll back.
class RowInserter {
public:
    RowInserter(const QSqlDatabase& database, const QString& table, const QStringList& columns,
                LockedError::Operation operation);
    ~RowInserter();
    RowInserter(const RowInserter&) = delete;
    RowInserter& operator=(const RowInserter&) = delete;

    // One row's values in the order of the columns, the ones at `first` of `values`: written now on
    // the embedded engine, with the rows held before it once a statement's worth is held on a
    // server. A failure concerns the rows held with it (heldRows()).
    void add(const QVariantList& values, qsizetype first = 0);
    // Writes the rows still held.
    void finish();
    // Rows added and not yet written: 0 on the embedded engine.
    qsizetype heldRows() const { return m_held.size() / m_width; }

private:
    void writeHeld();
    [[noreturn]] void failOnEngine();

    QSqlDatabase m_database;
    QString m_table;
    QStringList m_columns;
    qsizetype m_width;
    LockedError::Operation m_operation;
    sqlite3* m_engine = nullptr;
    sqlite3_stmt* m_compiled = nullptr;
    QString m_statement;
    QVariantList m_held;
    QSqlQuery m_query;
    int m_prepared = 0; // rows of the statement m_query holds
};

// Writes rows as RowInserter does. `values` holds the rows one after another, one value per column in
// the order of `columns`; its size must be a whole number of rows.
void insertRows(const QSqlDatabase& database, const QString& table, const QStringList& columns,
                const QVariantList& values, LockedError::Operation operation);

} // namespace db::sql
