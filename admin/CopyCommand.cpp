#include "admin/Command.h"
#include "core/DatabaseCopy.h"
#include "db/Session.h"

#include <QTextStream>

using namespace Qt::StringLiterals;

// copy: an embedded database's users, questions, ticket bank and exam records into the database of
// the alias, typically a server that takes over from a single workstation.
namespace admin {

namespace {

void copy(CommandContext& context)
{
    if (context.arguments.size() != 1)
        throw BadArguments{u"copy needs one SOURCE, the embedded gai.sqlite to copy from"_s};
    const db::Connection& target = context.connection();
    const core::DatabaseCopied copied = core::copyDatabase(target, context.arguments.at(0));
    context.out << u"Copied %1 users and %2 questions from %3 to %4.\n"_s.arg(
        QString::number(copied.users), QString::number(copied.questions), copied.source, target.description);
    if (copied.tickets > 0)
        context.out << u"Copied %1 questions of the ticket bank, with their pictures.\n"_s.arg(copied.tickets);
    if (copied.attempts > 0)
        context.out << u"Copied %1 recorded attempts with %2 answers.\n"_s.arg(copied.attempts).arg(copied.answers);
    if (copied.cut > 0)
        context.out << u"Texts longer than their column, cut to its size: %1.\n"_s.arg(copied.cut);
}

} // namespace

Command copyCommand()
{
    return {u"copy"_s,
            u"copy SOURCE"_s,
            u"copy the users, questions, the ticket bank (with its pictures) and\n"
            "exam records of an embedded gai.sqlite (the file, or a folder holding\n"
            "it) into the database; its tables must be empty"_s,
            {},
            copy};
}

} // namespace admin
