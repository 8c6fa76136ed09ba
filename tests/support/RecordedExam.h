#pragma once

#include "TempDatabase.h"
#include "core/AttemptRecord.h"
#include "db/Query.h"

#include <QString>

namespace testhelpers {

// Records `attempt` for the user `login` as the exam windows do, on the test's own session.
// Returns the attempt's ID.
inline qint64 recordFor(TempDatabase& database, const QString& login, const core::Attempt& attempt)
{
    db::Query user;
    user.setSession(&database.session());
    user.setRequestLive(true);
    user.addSql(QStringLiteral("SELECT * FROM \":GAI:UsersU.DB\" WHERE NameU = :login"));
    user.setParam(QStringLiteral("login"), login);
    user.open();
    return core::recordAttempt(user, database.session().connection(QStringLiteral("GAI")), attempt);
}

} // namespace testhelpers
