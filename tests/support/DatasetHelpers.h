#pragma once

#include "db/Errors.h"
#include "db/Query.h"

#include <QString>
#include <functional>

// Small steps the database tests share.
namespace testhelpers {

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
