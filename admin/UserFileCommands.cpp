/*
 * Carries the user list between a CSV file and the connected database. Both handlers settle the
 * file and its options first and ask for the connection afterwards. core does the reading and
 * writing and returns a count, which the closing message reports.
 */
#include "admin/Command.h"
#include "admin/FileCommands.h"
#include "admin/Progress.h"
#include "core/UserFiles.h"
#include "db/Session.h"

#include <QDir>
#include <QTextStream>

using namespace Qt::StringLiterals;

// export-users and import-users: the user list as a spreadsheet's CSV file.
namespace admin {

namespace {

void importUsers(CommandContext& context)
{
    core::UserImport import;
    import.file = files::fileArgument(context, u"import-users"_s);
    import.encoding = files::encoding(context);
    import.append = context.parser.isSet(u"append"_s);
    // The closing message stands after importUsers inside the lambda, so an import that throws
    // never reports success. The Progress lives only as long as this one run.
    files::runImport(context, [&] {
        const db::Connection& c = context.connection();
        Progress progress(context.out, outputIsTerminal());
        const qint64 users = core::importUsers(c, import, progress);
        context.out << Tr::tr("Imported %n user(s) from %1 into %2; their passwords are stored as hashes.\n", nullptr,
                              users)
                           .arg(QDir::toNativeSeparators(import.file), c.description.translated());
    });
}

void exportUsers(CommandContext& context)
{
    const QString file = files::fileArgument(context, u"export-users"_s);
    // Read before the connection is asked for, so a delimiter that is refused stops the command
    // before any user is read.
    const char delimiter = files::delimiter(context);
    const db::Connection& c = context.connection();
    const qint64 rows = core::exportUsers(c, file, delimiter);
    context.out << Tr::tr("Exported %n user(s) from %1 to %2 (without passwords).\n", nullptr, rows)
                       .arg(c.description.translated(), QDir::toNativeSeparators(file));
}

} // namespace

Command exportUsersCommand()
{
    return {u"export-users"_s,
            u"export-users FILE"_s,
            Tr::tr("write the users to a CSV file: login, group, access, attempts,\n"
                   "best result; never a password or its hash"),
            {files::delimiterOption()},
            exportUsers};
}

// --append and --encoding end up in the UserImport, whereas --problems is not read in importUsers
// itself, which only passes the whole context to runImport.
Command importUsersCommand()
{
    return {u"import-users"_s,
            u"import-users FILE"_s,
            Tr::tr("add the users of a CSV file (columns NameU, PassU, GroupU, optional\n"
                   "DostupU, TriesU, BestU); passwords are stored as hashes; all or nothing"),
            {files::appendOption(u"users"_s), files::encodingOption(), files::problemsOption()},
            importUsers};
}

} // namespace admin
