/*
 * Fills the database of the alias from an embedded one named on the command line. The direction is
 * easy to mix up: the context's connection is the target, and the argument is the source. The
 * copying itself is done by core::copyDatabase, and the rest words its counts.
 */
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
        throw BadArguments{Tr::tr("copy needs one SOURCE, the embedded gai.sqlite to copy from")};
    // The argument is counted before this, so a wrong line opens no database. The reference is
    // used again for the message below, while the context still holds the session.
    const db::Connection& target = context.connection();
    const core::DatabaseCopied copied = core::copyDatabase(target, context.arguments.at(0));
    // A message can have only one %n, so each count is worded by a tr() of its own, with its own
    // plural form, and then inserted. This line is printed even when both counts are 0, unlike
    // those below.
    context.out << Tr::tr("Copied %1 and %2 from %3 to %4.\n")
                       .arg(Tr::tr("%n user(s)", nullptr, copied.users),
                            Tr::tr("%n question(s)", nullptr, copied.questions), copied.source,
                            target.description.translated());
    if (copied.tickets > 0)
        context.out << Tr::tr("Copied %n question(s) of the ticket bank, with their pictures.\n", nullptr,
                              copied.tickets);
    // The second text given to tr() for the answers is a note that tells translators the context;
    // it is not printed.
    if (copied.attempts > 0)
        context.out << Tr::tr("Copied %1 with %2.\n")
                           .arg(Tr::tr("%n recorded attempt(s)", nullptr, copied.attempts),
                                Tr::tr("%n answer(s)", "with %n answers", copied.answers));
    if (copied.cut > 0)
        context.out << Tr::tr("Texts longer than their column, cut to its size: %1.\n").arg(copied.cut);
}

} // namespace

Command copyCommand()
{
    return {u"copy"_s,
            u"copy SOURCE"_s,
            Tr::tr("copy the users, questions, the ticket bank (with its pictures) and\n"
                   "exam records of an embedded gai.sqlite (the file, or a folder holding\n"
                   "it) into the database; its tables must be empty"),
            {},
            copy};
}

} // namespace admin
