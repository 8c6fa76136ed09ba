/*
 * Finds and maintains user rows for signing in. The query made from statement() yields the rows of
 * a login, moveToVerifiedRow settles on the one whose password fits, and rehashIfNeeded then works
 * on that current row, so it must follow directly. openUserRow runs the same statement but chooses
 * by ID.
 */
#include "core/SignIn.h"

#include "db/Errors.h"
#include "db/Passwords.h"
#include "db/Query.h"
#include "db/Schema.h"

using namespace Qt::StringLiterals;

namespace core::signin {

namespace {

// The statements below read whole rows of the user table.
namespace users = db::schema::users;

} // namespace

QString statement()
{
    return u"SELECT * FROM \":GAI:UsersU.DB\" WHERE NameU = :login"_s;
}

bool moveToVerifiedRow(db::Query& query, const QString& password)
{
    const int rows = query.recordCount();
    // Rows count from 1. The first match wins and the query stays on it.
    for (int row = 1; row <= rows; ++row) {
        query.moveTo(row);
        if (db::passwords::verify(query.fieldText(users::PassU), password))
            return true;
    }
    return false;
}

void rehashIfNeeded(db::Query& query, const QString& password)
{
    if (!db::passwords::needsRehash(query.fieldText(users::PassU)))
        return;
    query.edit();
    query.setFieldText(users::PassU, db::passwords::hash(password));
    try {
        query.post();
    } catch (const db::PermissionError&) {
        // An exam station may not write passwords: the stored one keeps working, and the staff's
        // next sign-in on it stores the new hash.
        query.cancel();
    }
}

// The caller owns the returned query, which is left standing on the matching row.
std::unique_ptr<db::Query> openUserRow(db::Session& session, const QString& login, qint64 userId)
{
    auto user = std::make_unique<db::Query>();
    user->setSession(&session);
    user->setRequestLive(true);
    user->addSql(statement());
    user->setParam(u"login"_s, login);
    user->open();
    for (int row = 1; row <= user->recordCount(); ++row) {
        user->moveTo(row);
        if (user->fieldText(users::ID).toLongLong() == userId)
            return user;
    }
    return nullptr;
}

bool noUsers(db::Session& session)
{
    db::Query all;
    all.setSession(&session);
    all.addSql(u"SELECT * FROM \":GAI:UsersU.DB\""_s);
    all.open();
    return all.isEmpty();
}

// The password is stored hashed from the start, so moveToVerifiedRow can check it like any other.
void addFirstAdministrator(db::Query& query, const QString& login, const QString& password)
{
    query.append();
    query.setFieldText(users::NameU, login);
    query.setFieldText(users::PassU, db::passwords::hash(password));
    query.setFieldText(users::GroupU, u"1"_s);
    query.post();
}

} // namespace core::signin
