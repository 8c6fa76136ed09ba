#include "db/InsertRows.h"

#include "db/SqlToolkit.h"
#include "db/SqliteCalls.h"

#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace db::sql {

namespace {

QString insertStatement(const QString& table, const QStringList& columns, int rows)
{
    QStringList names;
    for (const QString& column : columns)
        names.append(quoteIdentifier(column));
    const QString row = u'(' + QStringList(columns.size(), u"?"_s).join(u", "_s) + u')';
    QString statement = u"INSERT INTO %1 (%2) VALUES "_s.arg(quoteIdentifier(table), names.join(u", "_s));
    statement.reserve(statement.size() + rows * (row.size() + 2));
    for (int r = 0; r < rows; ++r) {
        if (r > 0)
            statement += u", "_s;
        statement += row;
    }
    return statement;
}

// The engine's last error on `handle`, raised as fail() raises a failed statement of the driver's.
[[noreturn]] void failOnEngine(sqlite3* handle, const QString& statement, LockedError::Operation operation)
{
    const int code = sqlite3_extended_errcode(handle);
    const QSqlError error(u"Unable to execute statement"_s, QString::fromUtf8(sqlite3_errmsg(handle)),
                          QSqlError::StatementError, QString::number(code));
    logFailure(statement, error);
    if ((code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED)
        throw LockedError(operation);
    throw DatabaseError(engineText(error));
}

// On the embedded engine: one statement, compiled once and run for each row through the engine's
// own calls, which skip the driver's copies and checks of every value. A statement of many rows
// would save the engine little per row and takes longer to compile than its rows take to write.
void insertOnEngine(sqlite3* handle, const QString& table, const QStringList& columns, const QVariantList& values,
                    LockedError::Operation operation)
{
    const QString statement = insertStatement(table, columns, 1);
    const QByteArray utf8 = statement.toUtf8();
    struct Compiled {
        sqlite3_stmt* stmt = nullptr;
        ~Compiled() { sqlite3_finalize(stmt); }
    } compiled;
    if (sqlite3_prepare_v2(handle, utf8.constData(), int(utf8.size()), &compiled.stmt, nullptr) != SQLITE_OK)
        failOnEngine(handle, statement, operation);
    const int width = int(columns.size());
    for (qsizetype first = 0; first < values.size(); first += width) {
        for (int c = 0; c < width; ++c) {
            if (sqlite::bind(compiled.stmt, c + 1, values.at(first + c)) != SQLITE_OK)
                failOnEngine(handle, statement, operation);
        }
        if (sqlite3_step(compiled.stmt) != SQLITE_DONE)
            failOnEngine(handle, statement, operation);
        sqlite3_reset(compiled.stmt);
    }
}

} // namespace

void insertRows(const QSqlDatabase& database, const QString& table, const QStringList& columns,
                const QVariantList& values, LockedError::Operation operation)
{
    const qsizetype width = columns.size();
    if (width == 0 || values.size() % width != 0)
        throw DatabaseError(u"Writing rows into %1: %2 values do not make rows of %3 columns."_s.arg(table)
                                .arg(values.size())
                                .arg(width));
    if (sqlite3* handle = sqlite::handleOf(database)) {
        insertOnEngine(handle, table, columns, values, operation);
        return;
    }
    const qsizetype rows = values.size() / width;
    QSqlQuery q(database);
    q.setForwardOnly(true);
    int prepared = 0; // rows of the statement q holds
    for (qsizetype first = 0; first < rows; first += kRowsPerInsert) {
        const int count = int(std::min<qsizetype>(kRowsPerInsert, rows - first));
        if (count != prepared) {
            if (!q.prepare(insertStatement(table, columns, count)))
                fail(q, operation);
            prepared = count;
        }
        const qsizetype offset = first * width;
        for (qsizetype i = 0; i < count * width; ++i)
            q.bindValue(int(i), values.at(offset + i));
        if (!q.exec())
            fail(q, operation);
    }
}

} // namespace db::sql
