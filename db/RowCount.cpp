#include "db/RowCount.h"

#include "db/SqlToolkit.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>
#include <tuple>

using namespace Qt::StringLiterals;

namespace db::schema {

QString rowCountsTable()
{
    return u"gai_row_counts"_s;
}

QStringList rowCountTriggers(const QString& table)
{
    return {table + u"_count_insert"_s, table + u"_count_delete"_s};
}

QStringList rowCountStatements(const QString& table)
{
    const QString counts = sql::quoteIdentifier(rowCountsTable());
    const QString name = sql::quoteLiteral(table);
    QStringList statements{
        u"CREATE TABLE IF NOT EXISTS %1 (\"name\" TEXT PRIMARY KEY, \"rows\" INTEGER NOT NULL)"_s.arg(counts),
        u"INSERT OR REPLACE INTO %1 (\"name\", \"rows\") SELECT %2, COUNT(*) FROM %3"_s.arg(
            counts, name, sql::quoteIdentifier(table))};
    const QStringList triggers = rowCountTriggers(table);
    for (const auto& [trigger, event, change] :
         {std::tuple{triggers.at(0), u"INSERT"_s, u"+"_s}, std::tuple{triggers.at(1), u"DELETE"_s, u"-"_s}})
        statements.append(u"CREATE TRIGGER IF NOT EXISTS %1 AFTER %2 ON %3 BEGIN UPDATE %4 SET \"rows\" = "
                          "\"rows\" %5 1 WHERE \"name\" = %6; END"_s.arg(
                              sql::quoteIdentifier(trigger), event, sql::quoteIdentifier(table), counts, change, name));
    return statements;
}

std::optional<qint64> keptRowCount(const QSqlDatabase& database, const QString& table)
{
    QSqlQuery q(database);
    q.setForwardOnly(true);
    if (!q.prepare(u"SELECT \"rows\" FROM "_s + sql::quoteIdentifier(rowCountsTable()) +
                   u" WHERE \"name\" = ? AND (SELECT COUNT(*) FROM sqlite_master WHERE type = 'trigger' "
                   "AND tbl_name = ? AND name IN (?, ?)) = 2"_s))
        return std::nullopt;
    q.bindValue(0, table);
    q.bindValue(1, table);
    const QStringList triggers = rowCountTriggers(table);
    q.bindValue(2, triggers.at(0));
    q.bindValue(3, triggers.at(1));
    if (!q.exec() || !q.next())
        return std::nullopt;
    return q.value(0).toLongLong();
}

} // namespace db::schema
