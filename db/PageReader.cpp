#include "db/PageReader.h"

#include "db/Errors.h"
#include "db/SqlToolkit.h"

#include <QSqlQuery>
#include <unordered_map>

namespace db {

namespace {

using rowsql::PageRead;

// Through Qt's driver: one forward-only prepared statement per kind of read, kept while the
// result is open.
class QueryPageReader : public RowPages::Reader {
public:
    QueryPageReader(const Connection& connection, const schema::Table& table, const QStringList& whereColumns,
                    const QVariantList& whereValues)
        : m_database(connection.database()), m_table(table), m_whereColumns(whereColumns), m_values(whereValues)
    {
        prepared(PageRead::AscendingFrom);
    }

    void read(const RowPages::Request& request, QList<RowPages::Row>& rows) override
    {
        QSqlQuery& q = prepared(request.kind);
        const bool keyed = request.kind == PageRead::AfterKey || request.kind == PageRead::BeforeKey;
        m_values.resize(m_whereColumns.size());
        if (keyed)
            m_values << request.key << request.limit;
        else
            m_values << request.limit << request.offset;
        sql::bindValues(q, m_values);
        if (!q.exec())
            throw DatabaseError(sql::engineText(q));
        const int columns = int(m_table.columns.size());
        while (q.next()) {
            RowPages::Row row(columns);
            for (int c = 0; c < columns; ++c)
                row[c] = q.value(c);
            rows.append(std::move(row));
        }
        q.finish();
    }

private:
    QSqlQuery& prepared(PageRead kind)
    {
        auto found = m_prepared.find(kind);
        if (found != m_prepared.end())
            return found->second;
        QSqlQuery q(m_database);
        q.setForwardOnly(true);
        if (!q.prepare(rowsql::selectPage(m_table, m_whereColumns, kind)))
            throw DatabaseError(sql::engineText(q));
        return m_prepared.emplace(kind, std::move(q)).first->second;
    }

    QSqlDatabase m_database;
    const schema::Table& m_table;
    QStringList m_whereColumns;
    QVariantList m_values; // the condition's values, then the read's own
    std::unordered_map<PageRead, QSqlQuery> m_prepared;
};

} // namespace

std::unique_ptr<RowPages::Reader> makePageReader(const Connection& connection, const schema::Table& table,
                                                 const QStringList& whereColumns, const QVariantList& whereValues)
{
    return std::make_unique<QueryPageReader>(connection, table, whereColumns, whereValues);
}

} // namespace db
