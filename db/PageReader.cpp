#include "db/PageReader.h"

#include "db/Errors.h"
#include "db/Reconnect.h"
#include "db/SqlToolkit.h"
#include "db/SqliteCalls.h"
#include "db/Utf8Text.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <sqlite3.h>
#include <unordered_map>

using namespace Qt::StringLiterals;

namespace db {

namespace {

using rowsql::PageRead;

// The value the driver would give: integers as qlonglong, NULL as a null text.
void setValue(QVariant& cell, sqlite3_stmt* stmt, int column)
{
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER:
        cell = qlonglong(sqlite3_column_int64(stmt, column));
        break;
    case SQLITE_NULL:
        cell = QVariant(QMetaType::fromType<QString>());
        break;
    case SQLITE_FLOAT:
        cell = sqlite3_column_double(stmt, column);
        break;
    case SQLITE_BLOB:
        cell =
            QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, column)), sqlite3_column_bytes(stmt, column));
        break;
    default: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
        const int bytes = sqlite3_column_bytes(stmt, column);
        // Made in place: QVariant takes a QString only by copy.
        if (cell.typeId() != QMetaType::QString || cell.isNull())
            cell = QVariant(QMetaType::fromType<QString>());
        assignUtf8(*static_cast<QString*>(cell.data()), QByteArrayView(text, bytes));
        break;
    }
    }
}

// The engine's message, as the driver would report it, logged with the statement.
[[noreturn]] void fail(sqlite3_stmt* stmt)
{
    const QString text = QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(stmt)));
    const QSqlError error(u"Unable to fetch row"_s, text, QSqlError::StatementError,
                          QString::number(sqlite3_extended_errcode(sqlite3_db_handle(stmt))));
    sql::logFailure(QString::fromUtf8(sqlite3_sql(stmt)), error);
    throw DatabaseError(sql::engineText(error));
}

// Through Qt's driver: one forward-only prepared statement per kind of read, kept while the
// result is open and while the connection is. A read on a server connection that was lost is
// run once more on a fresh one (withReconnect).
class QueryPageReader : public RowPages::Reader {
public:
    QueryPageReader(const Connection& connection, const schema::Table& table, const QStringList& whereColumns,
                    const QVariantList& whereValues)
        : m_connection(connection), m_table(table), m_whereColumns(whereColumns), m_values(whereValues)
    {
        // The server prepares it at once: a connection lost since the rows were counted is seen here.
        withReconnect(m_connection, operations::reading(), [this] { prepared(PageRead::AscendingFrom); });
    }

    void read(const RowPages::Request& request, QList<RowPages::Row>& rows) override
    {
        withReconnect(m_connection, operations::reading(), [&] { readOnce(request, rows); });
    }

private:
    void readOnce(const RowPages::Request& request, QList<RowPages::Row>& rows)
    {
        QSqlQuery& q = prepared(request.kind);
        const bool keyed = request.kind == PageRead::AfterKey || request.kind == PageRead::BeforeKey;
        m_values.resize(m_whereColumns.size());
        if (keyed)
            m_values << request.key << request.limit;
        else
            m_values << request.limit << request.offset;
        sql::bindValues(q, m_values);
        rows.clear();
        if (!q.exec())
            sql::fail(q, LockedError::Operation::Read);
        const int columns = int(m_table.columns.size());
        while (q.next()) {
            RowPages::Row row(columns);
            for (int c = 0; c < columns; ++c)
                row[c] = q.value(c);
            rows.append(std::move(row));
        }
        q.finish();
    }

    QSqlQuery& prepared(PageRead kind)
    {
        // Statements prepared on a connection since closed are gone with it.
        if (m_reopenCount != m_connection.reopenCount()) {
            m_prepared.clear();
            m_reopenCount = m_connection.reopenCount();
        }
        auto found = m_prepared.find(kind);
        if (found != m_prepared.end())
            return found->second;
        QSqlQuery q(m_connection.database());
        q.setForwardOnly(true);
        if (!q.prepare(rowsql::selectPage(m_table, m_whereColumns, kind)))
            sql::fail(q, LockedError::Operation::Read);
        return m_prepared.emplace(kind, std::move(q)).first->second;
    }

    Connection m_connection;
    int m_reopenCount = m_connection.reopenCount();
    const schema::Table& m_table;
    QStringList m_whereColumns;
    QVariantList m_values; // the condition's values, then the read's own
    std::unordered_map<PageRead, QSqlQuery> m_prepared;
};

// On the embedded engine: the same statements, compiled through Qt's driver (which owns them and
// finalizes them when the connection closes), run through the engine's own calls. That skips the
// driver's copy of every row into a record of its own; the values are made exactly as the driver
// makes them, except that text is decoded from the engine's UTF-8.
class SqlitePageReader : public RowPages::Reader {
public:
    // None when the driver does not hand out the engine's statement.
    static std::unique_ptr<SqlitePageReader> make(const Connection& connection, const schema::Table& table,
                                                  const QStringList& whereColumns, const QVariantList& whereValues)
    {
        std::unique_ptr<SqlitePageReader> reader(new SqlitePageReader(connection, table, whereColumns, whereValues));
        if (!reader->prepared(PageRead::AscendingFrom))
            return nullptr;
        return reader;
    }

    void read(const RowPages::Request& request, QList<RowPages::Row>& rows) override
    {
        sqlite3_stmt* stmt = prepared(request.kind);
        if (!stmt)
            throw DatabaseError(sql::engineText(QSqlError()));
        // Leaves the statement ready for the next read, and the connection free to write,
        // whichever way this one ends.
        const struct Reset {
            sqlite3_stmt* stmt;
            ~Reset() { sqlite3_reset(stmt); }
        } reset{stmt};

        const int first = int(m_whereValues.size()) + 1;
        int rc = SQLITE_OK;
        if (request.kind == PageRead::AfterKey || request.kind == PageRead::BeforeKey) {
            rc = sqlite::bind(stmt, first, request.key);
            if (rc == SQLITE_OK)
                rc = sqlite3_bind_int(stmt, first + 1, request.limit);
        } else {
            rc = sqlite3_bind_int(stmt, first, request.limit);
            if (rc == SQLITE_OK)
                rc = sqlite3_bind_int(stmt, first + 1, request.offset);
        }
        if (rc != SQLITE_OK)
            fail(stmt);

        const int columns = int(m_table.columns.size());
        qsizetype n = 0;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            if (n == rows.size())
                rows.emplaceBack();
            RowPages::Row& row = rows[n++];
            row.resize(columns);
            for (int c = 0; c < columns; ++c)
                setValue(row[c], stmt, c);
        }
        rows.resize(n);
        if (rc != SQLITE_DONE)
            fail(stmt);
    }

private:
    SqlitePageReader(const Connection& connection, const schema::Table& table, const QStringList& whereColumns,
                     const QVariantList& whereValues)
        : m_database(connection.database()), m_table(table), m_whereColumns(whereColumns), m_whereValues(whereValues)
    {
    }

    // The statement for a kind of read with the condition's values bound (a binding outlasts each
    // reset); nullptr when the driver does not hand it out.
    sqlite3_stmt* prepared(PageRead kind)
    {
        auto found = m_prepared.find(kind);
        if (found != m_prepared.end()) {
            if (sqlite::statementOf(found->second.query) == found->second.stmt)
                return found->second.stmt;
            // Finalized by the driver when its connection closed: compiled again, or the driver's
            // error for a closed connection.
            m_prepared.erase(found);
        }
        QSqlQuery q(m_database);
        q.setForwardOnly(true);
        if (!q.prepare(rowsql::selectPage(m_table, m_whereColumns, kind)))
            sql::fail(q, LockedError::Operation::Read);
        sqlite3_stmt* stmt = sqlite::statementOf(q);
        if (!stmt)
            return nullptr;
        for (int i = 0; i < m_whereValues.size(); ++i) {
            if (sqlite::bind(stmt, i + 1, m_whereValues.at(i)) != SQLITE_OK)
                fail(stmt);
        }
        m_prepared.emplace(kind, Prepared{std::move(q), stmt});
        return stmt;
    }

    struct Prepared {
        QSqlQuery query; // owns the statement
        sqlite3_stmt* stmt;
    };

    QSqlDatabase m_database;
    const schema::Table& m_table;
    QStringList m_whereColumns;
    QVariantList m_whereValues;
    std::unordered_map<PageRead, Prepared> m_prepared;
};

} // namespace

void forEachRow(const Connection& connection, const QString& statement,
                const std::function<void(const QVariantList& row)>& each)
{
    QSqlQuery q(connection.database());
    q.setForwardOnly(true);
    if (!q.prepare(statement))
        sql::fail(q, LockedError::Operation::Read);
    QVariantList row;
    if (sqlite3_stmt* stmt = connection.dialect == Dialect::Sqlite ? sqlite::statementOf(q) : nullptr) {
        // Compiled by the driver, which owns it; run through the engine's own calls, as the pages
        // of the dataset are, and left reset whichever way this ends.
        const struct Reset {
            sqlite3_stmt* stmt;
            ~Reset() { sqlite3_reset(stmt); }
        } reset{stmt};
        row.resize(sqlite3_column_count(stmt));
        int rc = SQLITE_OK;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            for (int c = 0; c < row.size(); ++c)
                setValue(row[c], stmt, c);
            each(row);
        }
        if (rc != SQLITE_DONE)
            fail(stmt);
        return;
    }
    if (!q.exec())
        sql::fail(q, LockedError::Operation::Read);
    row.resize(q.record().count());
    while (q.next()) {
        for (int c = 0; c < row.size(); ++c)
            row[c] = q.value(c);
        each(row);
    }
    if (q.lastError().isValid())
        sql::fail(q, LockedError::Operation::Read);
}

std::unique_ptr<RowPages::Reader> makePageReader(const Connection& connection, const schema::Table& table,
                                                 const QStringList& whereColumns, const QVariantList& whereValues)
{
    if (connection.dialect == Dialect::Sqlite) {
        if (auto reader = SqlitePageReader::make(connection, table, whereColumns, whereValues))
            return reader;
    }
    return std::make_unique<QueryPageReader>(connection, table, whereColumns, whereValues);
}

} // namespace db
