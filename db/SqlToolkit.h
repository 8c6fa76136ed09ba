#pragma once

#include "db/Dialect.h"
#include "db/Errors.h"

#include <QLoggingCategory>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

class QSqlError;

// The few things every user of the Qt SQL driver needs, kept once: quoting a name, the engine's
// own error text, running a statement, asking for a table, a transaction that rolls back unless
// committed, and a log of failed statements.
namespace db::sql {

// Failed statements with the engine's text; off unless switched on, for example with
// QT_LOGGING_RULES="gai.sql.debug=true". The statement with its placeholders and the engine's first line
// of the error: bound values (a password, its hash) never.
Q_DECLARE_LOGGING_CATEGORY(lcSql)

// A table or column name as both engines read it: in double quotes, inner quotes doubled.
QString quoteIdentifier(const QString& identifier);

// A text as an SQL string literal, in single quotes, inner quotes doubled: for schema statements,
// which take no bound values.
QString quoteLiteral(const QString& text);

// The engine's own message for an error, or the driver's when the engine gave none.
QString engineText(const QSqlError& error);

// Whether the server ended the session with this error (it shut down or restarted, the session was
// terminated or timed out, the connection broke): the connection is gone, whatever its state says.
bool serverEndedSession(const QSqlError& error);

// The engine's message for the last error of `query`, logged with its statement. When the server
// ended the session with it (serverEndedSession), the statement's connection is closed too.
QString engineText(const QSqlQuery& query);

// Whether a statement failed because the engine gave up waiting for a row or table that another
// connection holds: the server's lock timeout (lock_not_available) or statement timeout
// (query_canceled), or the embedded engine's busy timeout ("database is locked").
bool gaveUpWaiting(const QSqlQuery& query);

// Whether a statement failed for a right: the server's insufficient_privilege, or the exam records'
// guard refusing to change a record.
bool refusedRight(const QSqlQuery& query);

// Raises the error of a failed statement that was part of `operation`: a LockedError when the
// engine gave up waiting (gaveUpWaiting), a PermissionError when it refused a right (refusedRight),
// otherwise a DatabaseError with the engine's text.
[[noreturn]] void fail(const QSqlQuery& query, LockedError::Operation operation);

// Binds `values` to a prepared statement's placeholders in order, from the first.
void bindValues(QSqlQuery& query, const QVariantList& values);

// Runs one statement and returns it, forward only, before its first row. `values` are bound to its
// placeholders in order; a statement without values runs unprepared (the server prepares no
// schema statements). A failure is a DatabaseError with the engine's text, and `context` (the
// file or database) on a line of its own when given.
QSqlQuery exec(const QSqlDatabase& database, const QString& statement, const QVariantList& values = {},
               const Text& context = {});
// The same for a statement that is part of `operation`: the engine giving up waiting for a lock
// is a LockedError (fail).
QSqlQuery exec(const QSqlDatabase& database, const QString& statement, const QVariantList& values,
               LockedError::Operation operation);

// Whether the table exists in the connection's schema (the embedded file, or the server's current
// schema); names compare without regard to case on the embedded engine. On the server a query of
// the catalog rather than a name lookup: it sees tables another workstation has just committed.
bool tableExists(const QSqlDatabase& database, Dialect dialect, const QString& name);

// How many rows the table holds, counted by the engine; a failure is a DatabaseError with its text.
qint64 countRows(const QSqlDatabase& database, const QString& table);

// Logs a failed statement that ran outside a QSqlQuery (a transaction, a connection).
void logFailure(const QString& what, const QSqlError& error);

// Whether a Transaction is open on this connection: a statement that fails there cannot simply be
// run again, since the server rolled back everything before it.
bool inTransaction(const QSqlDatabase& database);

// A transaction on one connection, begun when made: rolled back when it goes out of scope
// without commit(), so an exception anywhere in between leaves nothing half written. Beginning and
// committing fail with a DatabaseError carrying the engine's text (and `context` on a line of its
// own, when given).
class Transaction {
public:
    explicit Transaction(QSqlDatabase database, Text context = {});
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();

private:
    [[noreturn]] void fail(const QString& what);

    void setOpen(bool open);

    QSqlDatabase m_database;
    Text m_context;
    bool m_open = false;
};

} // namespace db::sql
