#include "db/SqlToolkit.h"

#include "db/Errors.h"
#include "db/RecordGuard.h"

#include <QMutex>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace db::sql {

// Debug messages only, and those off by default: the log is for whoever switches it on.
Q_LOGGING_CATEGORY(lcSql, "gai.sql", QtInfoMsg)

QString quoteIdentifier(const QString& identifier)
{
    QString quoted = identifier;
    quoted.replace(u'"', u"\"\""_s);
    return u'"' + quoted + u'"';
}

QString quoteLiteral(const QString& text)
{
    QString quoted = text;
    quoted.replace(u'\'', u"''"_s);
    return u'\'' + quoted + u'\'';
}

QString engineText(const QSqlError& error)
{
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.driverText().trimmed();
    if (text.isEmpty())
        text = u"Unknown database error."_s;
    return text;
}

namespace {

// What the log may say of an error: its code and the engine's first line. The lines after it can
// quote values (the server's "LINE 1: EXECUTE (...)" or "DETAIL: Failing row contains (...)"),
// and a value may be a password or its hash.
QString loggable(const QSqlError& error)
{
    const QString text = engineText(error);
    return u"[%1] %2"_s.arg(error.nativeErrorCode(), text.section(u'\n', 0, 0));
}

} // namespace

bool serverEndedSession(const QSqlError& error)
{
    // SQLSTATE class 08 (connection exception); admin_shutdown, crash_shutdown, cannot_connect_now;
    // idle_in_transaction_session_timeout and idle_session_timeout. The embedded engine's codes
    // are numbers, which none of these is.
    const QString code = error.nativeErrorCode();
    return code.size() == 5 && (code.startsWith(u"08"_s) || code == u"57P01"_s || code == u"57P02"_s ||
                                code == u"57P03"_s || code == u"25P03"_s || code == u"57P05"_s);
}

QString engineText(const QSqlQuery& query)
{
    const QSqlError error = query.lastError();
    // lastQuery() is the statement as written, with its placeholders: never the bound values.
    qCDebug(lcSql).noquote() << "statement failed:" << query.lastQuery() << "--" << loggable(error);
    // The server's goodbye can arrive before its close: our end is closed at once, so the
    // connection reads as lost (and is opened again) however far libpq has read. Closing the
    // driver is what QSqlDatabase::close() does; only the statement's driver is at hand here.
    if (serverEndedSession(error) && query.driver() && query.driver()->isOpen())
        const_cast<QSqlDriver*>(query.driver())->close();
    return engineText(error);
}

bool gaveUpWaiting(const QSqlQuery& query)
{
    const QSqlDriver* driver = query.driver();
    const QString code = query.lastError().nativeErrorCode();
    if (!driver || code.isEmpty())
        return false;
    switch (driver->dbmsType()) {
    case QSqlDriver::PostgreSQL:
        // SQLSTATE: lock_not_available, query_canceled.
        return code == u"55P03"_s || code == u"57014"_s;
    case QSqlDriver::SQLite: {
        // The primary result code is the low byte of an extended one.
        bool ok = false;
        const int primary = code.toInt(&ok) & 0xff;
        return ok && (primary == SQLITE_BUSY || primary == SQLITE_LOCKED);
    }
    default:
        return false;
    }
}

bool refusedRight(const QSqlQuery& query)
{
    const QSqlError error = query.lastError();
    return error.nativeErrorCode() == u"42501"_s || error.databaseText().contains(records::guardMessage());
}

void fail(const QSqlQuery& query, LockedError::Operation operation)
{
    const QString text = engineText(query);
    if (gaveUpWaiting(query))
        throw LockedError(operation);
    if (refusedRight(query))
        throw PermissionError(query.lastQuery(), text);
    throw DatabaseError(text);
}

void bindValues(QSqlQuery& query, const QVariantList& values)
{
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, values.at(i));
}

namespace {

// The statement run, or why it could not be: a prepared statement that failed is left for its
// caller to report.
bool run(QSqlQuery& query, const QString& statement, const QVariantList& values)
{
    query.setForwardOnly(true);
    if (values.isEmpty())
        return query.exec(statement);
    if (!query.prepare(statement))
        return false;
    bindValues(query, values);
    return query.exec();
}

} // namespace

QSqlQuery exec(const QSqlDatabase& database, const QString& statement, const QVariantList& values, const Text& context)
{
    QSqlQuery q(database);
    if (!run(q, statement, values)) {
        const Text text = Text::joined({engineText(q), context}, u"\n"_s);
        if (refusedRight(q))
            throw PermissionError(statement, text);
        throw DatabaseError(text);
    }
    return q;
}

QSqlQuery exec(const QSqlDatabase& database, const QString& statement, const QVariantList& values,
               LockedError::Operation operation)
{
    QSqlQuery q(database);
    if (!run(q, statement, values))
        fail(q, operation);
    return q;
}

bool tableExists(const QSqlDatabase& database, Dialect dialect, const QString& name)
{
    QSqlQuery q =
        exec(database,
             dialect == Dialect::Postgres
                 ? u"SELECT COUNT(*) > 0 FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON "
                   "n.oid = c.relnamespace WHERE c.relname = ? AND n.nspname = current_schema()"_s
                 : u"SELECT COUNT(*) > 0 FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"_s,
             {name});
    return q.next() && q.value(0).toBool();
}

qint64 countRows(const QSqlDatabase& database, const QString& table)
{
    QSqlQuery q = exec(database, u"SELECT COUNT(*) FROM "_s + quoteIdentifier(table));
    return q.next() ? q.value(0).toLongLong() : 0;
}

void logFailure(const QString& what, const QSqlError& error)
{
    qCDebug(lcSql).noquote() << what << "failed:" << loggable(error);
}

namespace {

// Connections live in one thread each, but workstations of one process may be in several.
QMutex g_openTransactionsLock;

QSet<QString>& openTransactions()
{
    static QSet<QString> names;
    return names;
}

} // namespace

bool inTransaction(const QSqlDatabase& database)
{
    const QMutexLocker lock(&g_openTransactionsLock);
    return openTransactions().contains(database.connectionName());
}

Transaction::Transaction(QSqlDatabase database, Text context)
    : m_database(std::move(database)), m_context(std::move(context))
{
    if (!m_database.transaction())
        fail(u"BEGIN"_s);
    setOpen(true);
}

Transaction::~Transaction()
{
    if (m_open && !m_database.rollback())
        logFailure(u"ROLLBACK"_s, m_database.lastError());
    setOpen(false);
}

void Transaction::setOpen(bool open)
{
    m_open = open;
    const QMutexLocker lock(&g_openTransactionsLock);
    if (open)
        openTransactions().insert(m_database.connectionName());
    else
        openTransactions().remove(m_database.connectionName());
}

void Transaction::commit()
{
    if (!m_open)
        throw DatabaseError(Text(QT_TRANSLATE_NOOP("db", "The transaction is not open.")));
    if (!m_database.commit())
        fail(u"COMMIT"_s);
    setOpen(false);
}

void Transaction::fail(const QString& what)
{
    const QSqlError error = m_database.lastError();
    logFailure(what, error);
    if (serverEndedSession(error))
        m_database.close();
    throw DatabaseError(Text::joined({engineText(error), m_context}, u"\n"_s));
}

} // namespace db::sql
