/*
 * Keeps a running row count per table inside an SQLite file and reads it back cheaply. The setup
 * statements store a starting count, and triggers then adjust it by one for each row inserted or
 * deleted. The reader believes the stored number only while both triggers exist, so the trigger
 * names have to be the same on both sides.
 */
#include "db/RowCount.h"

#include "db/SqlToolkit.h"
#include "db/SqliteCalls.h"

#include <QSqlDatabase>
#include <sqlite3.h>
#include <tuple>

using namespace Qt::StringLiterals;

namespace db::schema {

QString rowCountsTable()
{
    return u"gai_row_counts"_s;
}

// The order matters: callers take the insert trigger at 0 and the delete trigger at 1.
QStringList rowCountTriggers(const QString& table)
{
    return {table + u"_count_insert"_s, table + u"_count_delete"_s};
}

QStringList rowCountStatements(const QString& table)
{
    const QString counts = sql::quoteIdentifier(rowCountsTable());
    const QString name = sql::quoteLiteral(table);
    // The count is taken before the triggers exist, so a row added between the two steps would be
    // missed unless one transaction covers them. Running the list again recounts and replaces the
    // stored row.
    QStringList statements{
        u"CREATE TABLE IF NOT EXISTS %1 (\"name\" TEXT PRIMARY KEY, \"rows\" INTEGER NOT NULL)"_s.arg(counts),
        u"INSERT OR REPLACE INTO %1 (\"name\", \"rows\") SELECT %2, COUNT(*) FROM %3"_s.arg(
            counts, name, sql::quoteIdentifier(table))};
    const QStringList triggers = rowCountTriggers(table);
    // With 5 rows stored, an insert makes it 6 and a delete 5 again. Updates leave the number of
    // rows alone and need no trigger.
    for (const auto& [trigger, event, change] :
         {std::tuple{triggers.at(0), u"INSERT"_s, u"+"_s}, std::tuple{triggers.at(1), u"DELETE"_s, u"-"_s}})
        statements.append(u"CREATE TRIGGER IF NOT EXISTS %1 AFTER %2 ON %3 BEGIN UPDATE %4 SET \"rows\" = "
                          "\"rows\" %5 1 WHERE \"name\" = %6; END"_s.arg(
                              sql::quoteIdentifier(trigger), event, sql::quoteIdentifier(table), counts, change, name));
    return statements;
}

std::optional<qint64> keptRowCount(const QSqlDatabase& database, const QString& table)
{
    // Asked at every opening of a result: read through the engine's own calls, which cost a
    // fraction of a statement run through the driver.
    sqlite3* connection = sqlite::handleOf(database);
    // Dropping a table drops its triggers but leaves its row here, so the stored number alone
    // proves nothing.
    const QByteArray sql = (u"SELECT \"rows\" FROM "_s + sql::quoteIdentifier(rowCountsTable()) +
                            u" WHERE \"name\" = ?1 AND (SELECT COUNT(*) FROM sqlite_master WHERE type = 'trigger' "
                            "AND tbl_name = ?1 AND name IN (?2, ?3)) = 2"_s)
                               .toUtf8();
    sqlite3_stmt* stmt = nullptr;
    // Preparing also fails when the table of counts does not exist, which gives none rather than
    // an error. Finalizing a null statement does nothing.
    if (!connection || sqlite3_prepare_v2(connection, sql.constData(), int(sql.size()), &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return std::nullopt;
    }
    const QStringList triggers = rowCountTriggers(table);
    // SQLITE_STATIC makes no copy, so these bytes have to live until the statement is finalized.
    const QByteArray values[] = {table.toUtf8(), triggers.at(0).toUtf8(), triggers.at(1).toUtf8()};
    std::optional<qint64> rows;
    bool bound = true;
    for (int i = 0; i < 3; ++i)
        bound = bound && sqlite3_bind_text(stmt, i + 1, values[i].constData(), int(values[i].size()), SQLITE_STATIC) ==
                             SQLITE_OK;
    if (bound && sqlite3_step(stmt) == SQLITE_ROW)
        rows = sqlite3_column_int64(stmt, 0);
    sqlite3_finalize(stmt);
    return rows;
}

} // namespace db::schema
