/*
 * Writes rows by one of two routes, settled in the constructor by whether handleOf() yields an
 * engine handle. With a handle, each add() binds, steps and resets one compiled statement; without
 * one, values collect in m_held until writeHeld() sends them as a single INSERT. finish() must
 * follow the last add(), because the destructor writes nothing and a partly filled batch would be
 * dropped. insertRows() keeps that order for values already gathered in one list.
 */
#include "db/InsertRows.h"

#include "db/SqlToolkit.h"
#include "db/SqliteCalls.h"

#include <QSqlError>
#include <algorithm>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace db::sql {

namespace {

// Values appear only as placeholders: two columns and two rows end in VALUES (?, ?), (?, ?).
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

} // namespace

RowInserter::RowInserter(const QSqlDatabase& database, const QString& table, const QStringList& columns,
                         LockedError::Operation operation)
    : m_database(database), m_table(table), m_columns(columns), m_width(columns.size()), m_operation(operation),
      m_engine(sqlite::handleOf(database)), m_query(database)
{
    // heldRows() divides by the width, so zero columns must be refused before anything else.
    if (m_width == 0)
        throw DatabaseError(Text(QT_TRANSLATE_NOOP("db", "Writing rows into %1: no columns."), {table}));
    m_query.setForwardOnly(true);
    // Without a handle the statement waits for writeHeld(), which knows the number of rows.
    if (!m_engine)
        return;
    m_statement = insertStatement(table, columns, 1);
    const QByteArray utf8 = m_statement.toUtf8();
    // On failure SQLite leaves m_compiled null, so throwing from the constructor, which skips the
    // destructor, leaks no statement.
    if (sqlite3_prepare_v2(m_engine, utf8.constData(), int(utf8.size()), &m_compiled, nullptr) != SQLITE_OK)
        failOnEngine();
}

RowInserter::~RowInserter()
{
    sqlite3_finalize(m_compiled);
}

void RowInserter::failOnEngine()
{
    const int code = sqlite3_extended_errcode(m_engine);
    const QSqlError error(u"Unable to execute statement"_s, QString::fromUtf8(sqlite3_errmsg(m_engine)),
                          QSqlError::StatementError, QString::number(code));
    logFailure(m_statement, error);
    // Until it is reset, a statement that has been stepped refuses new bindings.
    if (m_compiled)
        sqlite3_reset(m_compiled);
    // The low byte is the primary code: SQLITE_BUSY_SNAPSHOT, 517, gives 5, which is SQLITE_BUSY.
    if ((code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED)
        throw LockedError(m_operation);
    throw DatabaseError(engineText(error));
}

void RowInserter::add(const QVariantList& values, qsizetype first)
{
    if (first < 0 || values.size() - first < m_width)
        throw DatabaseError(
            Text(QT_TRANSLATE_NOOP("db", "Writing rows into %1: %2 values from %3 for a row of %4 columns."),
                 {m_table, QString::number(values.size()), QString::number(first), QString::number(m_width)}));
    if (m_engine) {
        // Bound in place: the values outlive the step.
        for (int c = 0; c < m_width; ++c) {
            // SQLite numbers parameters from 1, the list from 0.
            if (sqlite::bind(m_compiled, c + 1, values.at(first + c)) != SQLITE_OK)
                failOnEngine();
        }
        if (sqlite3_step(m_compiled) != SQLITE_DONE)
            failOnEngine();
        // A reset keeps the old bindings, but the next add() replaces them all before it steps.
        sqlite3_reset(m_compiled);
        return;
    }
    for (qsizetype c = 0; c < m_width; ++c)
        m_held.append(values.at(first + c));
    if (heldRows() == kRowsPerInsert)
        writeHeld();
}

void RowInserter::finish()
{
    // Nothing is held after an exact multiple of kRowsPerInsert, and an INSERT without rows would
    // be invalid.
    if (!m_held.isEmpty())
        writeHeld();
}

void RowInserter::writeHeld()
{
    const int count = int(heldRows());
    // 250 rows need two prepares: one shared by both batches of 100, one for the last 50.
    if (count != m_prepared) {
        if (!m_query.prepare(insertStatement(m_table, m_columns, count)))
            fail(m_query, m_operation);
        m_prepared = count;
    }
    for (qsizetype i = 0; i < m_held.size(); ++i)
        m_query.bindValue(int(i), m_held.at(i));
    if (!m_query.exec())
        fail(m_query, m_operation);
    // Cleared only after success, so that after a failure heldRows() still counts the rows
    // concerned.
    m_held.clear();
}

void insertRows(const QSqlDatabase& database, const QString& table, const QStringList& columns,
                const QVariantList& values, LockedError::Operation operation)
{
    const qsizetype width = columns.size();
    // The width is tested first because % by zero is undefined. An empty list passes and writes
    // nothing.
    if (width == 0 || values.size() % width != 0)
        throw DatabaseError(
            Text(QT_TRANSLATE_NOOP("db", "Writing rows into %1: %2 values do not make rows of %3 columns."),
                 {table, QString::number(values.size()), QString::number(width)}));
    RowInserter inserter(database, table, columns, operation);
    for (qsizetype first = 0; first < values.size(); first += width)
        inserter.add(values, first);
    inserter.finish();
}

} // namespace db::sql
