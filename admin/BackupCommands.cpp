/*
 * Copies the embedded database to a file and puts such a copy back. Both commands check for
 * exactly one file name, pass it with the program folder to core, and report what came back.
 * Neither asks the context for a connection, so gai-admin itself does not hold the database open
 * through it during the work.
 */
#include "admin/Command.h"
#include "core/Backup.h"

#include <QDir>
#include <QTextStream>

using namespace Qt::StringLiterals;

// backup FILE and restore FILE: copies of the embedded database (core/Backup.h).
namespace admin {

namespace {

QString oneFile(const CommandContext& context, const QString& command)
{
    if (context.arguments.size() != 1)
        throw BadArguments{Tr::tr("%1 needs exactly one FILE").arg(command)};
    // An empty argument still counts as one, for instance from a quoted shell variable that is not
    // set.
    if (context.arguments.constFirst().isEmpty())
        throw BadArguments{Tr::tr("%1 needs a FILE").arg(command)};
    return context.arguments.constFirst();
}

void backup(CommandContext& context)
{
    const QString target = oneFile(context, u"backup"_s);
    const core::BackupTaken taken = core::backupDatabase(context.folder, target);
    // Reaching this line is what stands for success, as the text is fixed; a failure has to arrive
    // as an exception. The arg() with three values fills all markers in one pass, so a path that
    // contains %3 is printed as it is.
    context.out << Tr::tr("Backed up %1 to %2 (%3); integrity check: ok.\n")
                       .arg(taken.database, QDir::toNativeSeparators(target), taken.counts);
}

void restore(CommandContext& context)
{
    const QString source = oneFile(context, u"restore"_s);
    const core::BackupRestored restored = core::restoreDatabase(context.folder, source);
    context.out << Tr::tr("Restored %1 from %2 (%3).\n")
                       .arg(restored.database, QDir::toNativeSeparators(source), restored.counts);
    // An empty name means no replaced database was kept, and the second line is left out.
    if (!restored.kept.isEmpty())
        context.out << Tr::tr("The database it replaced is kept as %1.\n").arg(restored.kept);
}

} // namespace

Command backupCommand()
{
    return {u"backup"_s,
            u"backup FILE"_s,
            Tr::tr("write a copy of the embedded database to the new FILE while\n"
                   "programs keep using it; the copy is checked before success is\n"
                   "reported. On a server: use pg_dump (nothing is done)"),
            {},
            backup};
}

Command restoreCommand()
{
    return {u"restore"_s,
            u"restore FILE"_s,
            Tr::tr("put the copy FILE back as the embedded database, once no program\n"
                   "has it open; FILE must be a sound database of this program. The\n"
                   "database it replaces is kept beside it as gai.sqlite.replaced-TIME"),
            {},
            restore};
}

} // namespace admin
