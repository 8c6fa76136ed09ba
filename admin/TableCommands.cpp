/*
 * Gets a database ready for people to sign in: one command makes the missing tables and indexes,
 * the other adds a single user. addUser goes from checks that need only the arguments, to a lookup
 * of the login, to reading the password, so nobody is asked for a password that could not be used.
 * One live query serves both the lookup and the new row.
 */
#include "admin/Command.h"
#include "core/JournalIndexes.h"
#include "db/Passwords.h"
#include "db/Query.h"
#include "db/Schema.h"
#include "db/SchemaSql.h"
#include "db/Session.h"

#include <QSqlDatabase>
#include <QTextStream>

using namespace Qt::StringLiterals;

// create-tables and add-user: a database made ready for its first sign-in.
namespace admin {

namespace {

void createTables(CommandContext& context)
{
    if (!context.arguments.isEmpty())
        throw BadArguments{Tr::tr("create-tables takes no arguments")};
    const db::Connection& c = context.connection();
    // The server gets its missing tables when connecting already; an existing embedded file
    // only here.
    db::schema::createMissingTables(c.database(), c.dialect, c.context());
    // The examiner's desk reads the records by indexes of its own; made here by the tables' owner,
    // as a desk signed in with fewer rights on the server cannot make them.
    core::journalindexes::ensure(c);
    // Printed alike whether the tables were made just now or were there before.
    context.out << Tr::tr("The tables UsersU and Questions are ready in %1.\n").arg(c.description.translated());
}

void addUser(CommandContext& context)
{
    const QStringList& arguments = context.arguments;
    // Tested before the lower bound and with its own message, since a third argument is likely to
    // be a password typed on the command line.
    if (arguments.size() > 2)
        throw BadArguments{Tr::tr("add-user takes LOGIN and GROUP only: the password is read from standard "
                                  "input, never from the command line")};
    if (arguments.size() < 2)
        throw BadArguments{Tr::tr("add-user needs LOGIN and GROUP")};
    const QString& login = arguments.at(0);
    const QString& group = arguments.at(1);

    const db::schema::Table& users = db::schema::usersTable();
    // The limit comes from the schema, so a change to the column's size is followed here without
    // an edit.
    const int loginSize = users.columns.at(db::schema::users::NameU).size;
    if (login.isEmpty())
        throw BadArguments{Tr::tr("the login is empty")};
    // A login is too long exactly when cutting would change it. It is refused rather than stored
    // shortened, as the user would then have a different login from the one given.
    if (db::schema::cutToSize(login, loginSize) != login)
        throw BadArguments{Tr::tr("the login is longer than %n character(s)", nullptr, loginSize)};
    // The group is compared as text, so "01" or " 1" is refused as well.
    if (group != u"1"_s && group != u"2"_s && group != u"3"_s && group != u"4"_s)
        throw BadArguments{Tr::tr("GROUP must be 1, 2, 3 or 4, not %1").arg(group)};

    const db::Connection& c = context.connection();
    db::Query user;
    user.setSession(&context.session());
    // The result must be live because the new row is appended through this same query further
    // down.
    user.setRequestLive(true);
    user.addSql(u"SELECT * FROM \":GAI:UsersU.DB\" WHERE NameU = :login"_s);
    user.setParam(u"login"_s, login);
    user.open();
    if (user.recordCount() > 0)
        throw Failure{Tr::tr("a user with login %1 exists already in %2").arg(login, c.description.translated())};

    const PasswordInput input = context.readPassword(login);
    // Tested before the empty password, so that a failed read is reported with its own reason.
    if (!input.error.isEmpty())
        throw Failure{input.error};
    if (input.password.isEmpty())
        throw Failure{Tr::tr("the password is empty")};

    // append starts the row and post stores it, so the fields must be set between the two. PassU
    // receives the hash, never the password itself.
    user.append();
    user.setFieldText(db::schema::users::NameU, login);
    user.setFieldText(db::schema::users::PassU, db::passwords::hash(input.password));
    user.setFieldText(db::schema::users::GroupU, group);
    user.post();
    context.out << Tr::tr("Added user %1 (group %2) to %3.\n").arg(login, group, c.description.translated());
}

} // namespace

Command createTablesCommand()
{
    return {u"create-tables"_s,
            u"create-tables"_s,
            Tr::tr("create the tables UsersU and Questions where they are missing"),
            {},
            createTables};
}

Command addUserCommand()
{
    return {u"add-user"_s,
            u"add-user LOGIN GROUP"_s,
            Tr::tr("add a user of group 1 (admin), 2, 3 (examinee) or 4; the password\n"
                   "is read from standard input (asked twice on a terminal), never\n"
                   "from the command line"),
            {},
            addUser};
}

} // namespace admin
