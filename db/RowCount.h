#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class QSqlDatabase;

// The count of each exam table's rows that the embedded engine keeps, so a result over a whole
// table knows its size without reading the table.
namespace db::schema {

// The table of row counts, one row per exam table ("name", "rows"). A file made without it is
// counted row by row.
QString rowCountsTable();
// The triggers that keep a table's count: on insert, on delete.
QStringList rowCountTriggers(const QString& table);

// What the embedded engine's schema adds for `table`: the table of counts where missing, the
// table's count taken now, and the triggers that keep it, in the same transaction as each change.
QStringList rowCountStatements(const QString& table);

// The count the triggers keep for `table`, read without reading the table. None when the file
// lacks them (made by an older program), or when they are gone with the table itself: the table
// is then counted row by row, and a missing one fails as it should.
std::optional<qint64> keptRowCount(const QSqlDatabase& database, const QString& table);

} // namespace db::schema
