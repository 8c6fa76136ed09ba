#pragma once

#include "Fixtures.h"
#include "db/Errors.h"
#include "db/Query.h"

#include <QString>
#include <functional>
#include <memory>

// Small steps the database tests share.
namespace testhelpers {

// A dataset as a window holds it: named Query1, live, on the given session, not open yet.
inline std::unique_ptr<db::Query> windowQuery(db::Session& session)
{
    auto q = std::make_unique<db::Query>();
    q->setObjectName(QStringLiteral("Query1"));
    q->setSession(&session);
    q->setRequestLive(true);
    return q;
}

// A window dataset over `statement`, open.
inline std::unique_ptr<db::Query> openWindowQuery(db::Session& session, const QString& statement)
{
    auto q = windowQuery(session);
    q->addSql(statement);
    q->open();
    return q;
}

// The signed-in user's row as the login dialog keeps it: a window dataset over one login, open.
inline std::unique_ptr<db::Query> openUser(db::Session& session, const QString& login)
{
    auto q = windowQuery(session);
    q->addSql(fixtures::kSignIn);
    q->setParam(QStringLiteral("login"), login);
    q->open();
    return q;
}

// Replaces the statement the way the windows do: close, clear, add, open.
inline void reopen(db::Query& q, const QString& statement)
{
    q.close();
    q.clearSql();
    q.addSql(statement);
    q.open();
}

// The message of the error an action raises, or "<no error>".
inline QString errorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const db::Error& e) {
        return e.message();
    }
    return QStringLiteral("<no error>");
}

} // namespace testhelpers
