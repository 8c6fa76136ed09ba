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
        throw BadArguments{u"grant needs one ROLE, an existing role of the server"_s};
    const bool station = context.parser.isSet(u"station"_s);
    const bool staff = context.parser.isSet(u"staff"_s);
    if (station == staff)
        throw BadArguments{u"grant needs either --station or --staff"_s};
    const QString role = context.arguments.at(0);
    if (const QString problem = db::roles::roleNameProblem(role); !problem.isEmpty())
        throw BadArguments{problem};
    const db::Connection& c = context.connection();
    if (c.dialect != db::Dialect::Postgres)
        throw Failure{u"the embedded database has no roles: the file's permissions decide who uses it (the "
                      "gai-exam group on an installed system). Nothing was done."_s};
    db::sql::Transaction transaction(c.database(), u"Database: %1"_s.arg(c.description));
    for (const QString& statement :
         db::roles::grantStatements(role, station ? db::roles::Kind::Station : db::roles::Kind::Staff))
        db::sql::exec(c.database(), statement, {}, u"Database: %1"_s.arg(c.description));
    transaction.commit();
    context.out << u"The role %1 has the rights of %2 in %3, and no others on the program's tables.\n"_s.arg(
        role, station ? u"an exam station"_s : u"the staff"_s, c.description);
}

void voidAttempt(CommandContext& context)
{
    if (context.arguments.size() != 1)
        throw BadArguments{u"void needs ATTEMPT_ID, the number gai-admin attempts shows"_s};
    bool ok = false;
    const qint64 id = context.arguments.at(0).toLongLong(&ok);
    if (!ok || id <= 0)
        throw BadArguments{
            u"ATTEMPT_ID is the number gai-admin attempts shows, not \"%1\""_s.arg(context.arguments.at(0))};
    if (!context.parser.isSet(u"reason"_s) || context.parser.value(u"reason"_s).trimmed().isEmpty())
        throw BadArguments{u"void needs --reason TEXT: why the attempt does not count"_s};
    const db::Connection& c = context.connection();
    const QString by = core::voidAttempt(c, id, context.parser.value(u"reason"_s));
    context.out << u"Attempt %1 is voided (by %2); its record stays as it was written.\n"_s.arg(id).arg(by);
}

} // namespace

Command grantCommand()
{
    return {u"grant"_s,
            u"grant ROLE"_s,
            u"give an existing server role exactly the rights of an exam station\n"
            "(--station) or of the staff (--staff), and no others"_s,
            {QCommandLineOption(u"station"_s, u"grant: the rights of an exam station"_s),
             QCommandLineOption(u"staff"_s, u"grant: the rights of the staff's editors and desk"_s)},
            grant};
}

Command voidCommand()
{
    return {u"void"_s,
            u"void ATTEMPT_ID"_s,
            u"void a recorded attempt with --reason TEXT: a record of who, when and\n"
            "why beside the attempt, which stays as written"_s,
            {QCommandLineOption(u"reason"_s, u"why the attempt does not count"_s, u"TEXT"_s)},
            voidAttempt};
}

} // namespace admin
