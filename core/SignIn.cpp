#include "core/SignIn.h"

#include "db/Passwords.h"
#include "db/Query.h"

using namespace Qt::StringLiterals;

namespace core::signin {

namespace {

const QString kName = u"NameU"_s;
const QString kPassword = u"PassU"_s;
const QString kGroup = u"GroupU"_s;

} // namespace

QString statement()
{
    return u"SELECT * FROM \":GAI:UsersU.DB\" WHERE NameU = :login"_s;
}

bool moveToVerifiedRow(db::Query& query, const QString& password)
{
    const int rows = query.recordCount();
    for (int row = 1; row <= rows; ++row) {
        query.moveTo(row);
        if (db::passwords::verify(query.fieldText(kPassword), password))
            return true;
    }
    return false;
}

void rehashIfNeeded(db::Query& query, const QString& password)
{
    if (!db::passwords::needsRehash(query.fieldText(kPassword)))
        return;
    query.edit();
    query.setFieldText(kPassword, db::passwords::hash(password));
    query.post();
}

bool noUsers(db::Session& session)
{
    db::Query all;
    all.setSession(&session);
    all.addSql(u"SELECT * FROM \":GAI:UsersU.DB\""_s);
    all.open();
    return all.isEmpty();
}

void addFirstAdministrator(db::Query& query, const QString& login, const QString& password)
{
    query.append();
    query.setFieldText(kName, login);
    query.setFieldText(kPassword, db::passwords::hash(password));
    query.setFieldText(kGroup, u"1"_s);
    query.post();
}

} // namespace core::signin
