/*
 * Changes what a server role may do, and marks a recorded attempt as not counting. Both handlers
 * check their arguments fully before asking for the connection, so a mistyped command ends in
 * BadArguments without touching the database. grant then runs a list of generated statements in
 * one transaction, while void leaves the work to core::voidAttempt and prints the name it returns.
 */
#include "admin/Command.h"
#include "core/AttemptVoid.h"
#include "db/Roles.h"
#include "db/Session.h"
#include "db/SqlToolkit.h"

#include <QTextStream>

using namespace Qt::StringLiterals;

// grant and void: the rights of the server's roles, and the one sanctioned correction of a
// finished exam record.
namespace admin {

namespace {

void grant(CommandContext& context)
{
    if (context.arguments.size() != 1)
        throw BadArguments{Tr::tr("grant needs one ROLE, an existing role of the server")};
    const bool station = context.parser.isSet(u"station"_s);
    const bool staff = context.parser.isSet(u"staff"_s);
    // Equal flags mean that both options were given or neither was; one test refuses both cases,
    // and past it `station` alone decides the kind of rights.
    if (station == staff)
        throw BadArguments{Tr::tr("grant needs either --station or --staff")};
    const QString role = context.arguments.at(0);
    // grantStatements builds the name into the text of its statements, so the name must pass this
    // check first.
    if (const db::Text problem = db::roles::roleNameProblem(role); !problem.isEmpty())
        throw BadArguments{problem.translated()};
    const db::Connection& c = context.connection();
    // The dialect is known only from the connection, so this test cannot stand with the argument
    // checks above.
    if (c.dialect != db::Dialect::Postgres)
        throw Failure{Tr::tr("the embedded database has no roles: the file's permissions decide who uses it (the "
                             "gai-exam group on an installed system). Nothing was done.")};
    db::sql::Transaction transaction(c.database(), c.context());
    for (const QString& statement :
         db::roles::grantStatements(role, station ? db::roles::Kind::Station : db::roles::Kind::Staff))
        db::sql::exec(c.database(), statement, {}, c.context());
    // Reached only when every statement ran without throwing, so a list that fails halfway is
    // never committed.
    transaction.commit();
    context.out << Tr::tr("The role %1 has the rights of %2 in %3, and no others on the program's tables.\n")
                       .arg(role, station ? Tr::tr("an exam station") : Tr::tr("the staff"),
                            c.description.translated());
}

void voidAttempt(CommandContext& context)
{
    if (context.arguments.size() != 1)
        throw BadArguments{Tr::tr("void needs ATTEMPT_ID, the number gai-admin attempts shows")};
    bool ok = false;
    const qint64 id = context.arguments.at(0).toLongLong(&ok);
    // toLongLong clears `ok` for text such as "12a" and for numbers too large for 64 bits; zero
    // and negative numbers parse, so they are refused separately.
    if (!ok || id <= 0)
        throw BadArguments{
            Tr::tr("ATTEMPT_ID is the number gai-admin attempts shows, not \"%1\"").arg(context.arguments.at(0))};
    // Trimming serves this test only: a reason of blanks counts as missing, but an accepted one is
    // passed on below as typed.
    if (!context.parser.isSet(u"reason"_s) || context.parser.value(u"reason"_s).trimmed().isEmpty())
        throw BadArguments{Tr::tr("void needs --reason TEXT: why the attempt does not count")};
    const db::Connection& c = context.connection();
    const QString by = core::voidAttempt(c, id, context.parser.value(u"reason"_s));
    context.out << Tr::tr("Attempt %1 is voided (by %2); its record stays as it was written.\n").arg(id).arg(by);
}

} // namespace

Command grantCommand()
{
    return {u"grant"_s,
            u"grant ROLE"_s,
            Tr::tr("give an existing server role exactly the rights of an exam station\n"
                   "(--station) or of the staff (--staff), and no others"),
            {QCommandLineOption(u"station"_s, Tr::tr("grant: the rights of an exam station")),
             QCommandLineOption(u"staff"_s, Tr::tr("grant: the rights of the staff's editors and desk"))},
            grant};
}

Command voidCommand()
{
    return {u"void"_s,
            u"void ATTEMPT_ID"_s,
            Tr::tr("void a recorded attempt with --reason TEXT: a record of who, when and\n"
                   "why beside the attempt, which stays as written"),
            {QCommandLineOption(u"reason"_s, Tr::tr("why the attempt does not count"), u"TEXT"_s)},
            voidAttempt};
}

} // namespace admin
