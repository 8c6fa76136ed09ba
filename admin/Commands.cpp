/*
 * Builds the one list that help, option parsing and dispatch share. It is filled at the first
 * call, so its translated texts keep the language set by then; AdminTool's constructor sets it
 * beforehand.
 */
#include "admin/Command.h"

namespace admin {

const QList<Command>& commands()
{
    static const QList<Command> all{
        createTablesCommand(),    addUserCommand(),         copyCommand(),        importTablesCommand(),
        backupCommand(),          restoreCommand(),         attemptsCommand(),    protocolCommand(),
        exportQuestionsCommand(), importQuestionsCommand(), exportUsersCommand(), importUsersCommand(),
        importTicketsCommand(),   exportTicketsCommand(),   grantCommand(),       voidCommand(),
    };
    return all;
}

} // namespace admin
