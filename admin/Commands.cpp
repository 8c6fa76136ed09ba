#include "admin/Command.h"

namespace admin {

const QList<Command>& commands()
{
    static const QList<Command> all{
        createTablesCommand(),
        addUserCommand(),
        copyCommand(),
        backupCommand(),
        restoreCommand(),
        attemptsCommand(),
        protocolCommand(),
    };
    return all;
}

} // namespace admin
