/*
 * Adds one row to the voids table for an attempt that exists and has none yet. The lookup and the
 * insert share one transaction, and each failed check throws before the commit.
 */
#include "core/AttemptVoid.h"

#include "core/AttemptRecord.h"
#include "core/FileOperation.h"
#include "core/Language.h"
#include "db/RecordGuard.h"
#include "db/RecordsSchema.h"
#include "db/Session.h"
#include "db/SqlToolkit.h"

#include <QDateTime>
#include <QSqlQuery>

using namespace Qt::StringLiterals;
using db::sql::quoteIdentifier;

namespace core {

namespace {

QString whoIsVoiding(const db::Connection& connection)
{
    // On a server the name comes from the database role. Other dialects fall through to the
    // environment of this process.
    if (connection.dialect == db::Dialect::Postgres) {
        QSqlQuery q = db::sql::exec(connection.database(), u"SELECT current_user"_s);
        if (q.next())
            return q.value(0).toString();
    }
    // `USERNAME` is read only when `USER` is not set. A name that ends up empty is stored as "?".
    const QString user = qEnvironmentVariable("USER", qEnvironmentVariable("USERNAME"));
    return user.isEmpty() ? u"?"_s : user;
}

} // namespace

QString voidAttempt(const db::Connection& connection, qint64 attemptId, const QString& reason)
{
    if (reason.trimmed().isEmpty())
        throw OperationError(Tr::tr("a void needs its reason"));
    const QSqlDatabase database = connection.database();
    db::sql::Transaction transaction(database);
    // One query answers both checks: no row means no such attempt, and a null second column means
    // no void row was joined to it.
    QSqlQuery attempt = db::sql::exec(
        database,
        u"SELECT a.\"ID\", v.\"AttemptID\" FROM %1 a LEFT JOIN %2 v ON v.\"AttemptID\" = a.\"ID\" WHERE a.\"ID\" = ?"_s
            .arg(quoteIdentifier(db::records::attemptsTable()), quoteIdentifier(db::records::voidsTable())),
        {attemptId}, db::LockedError::Operation::Read);
    if (!attempt.next())
        throw OperationError(Tr::tr("no attempt %1").arg(attemptId));
    if (!attempt.value(1).isNull())
        throw OperationError(Tr::tr("attempt %1 is voided already").arg(attemptId));
    // Ends the read before the insert runs on the same connection.
    attempt.finish();
    const QString by = whoIsVoiding(connection);
    db::sql::exec(database,
                  u"INSERT INTO %1 (\"AttemptID\", \"VoidedAt\", \"VoidedBy\", \"Reason\") VALUES (?, ?, ?, ?)"_s.arg(
                      quoteIdentifier(db::records::voidsTable())),
                  {attemptId, recordTime(QDateTime::currentDateTimeUtc()), by, reason.trimmed()},
                  db::LockedError::Operation::Save);
    transaction.commit();
    return by;
}

} // namespace core
