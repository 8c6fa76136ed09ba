#include "AdminRun.h"

#include <QTextStream>

AdminRun runAdmin(const QString& folder, const QStringList& arguments, const admin::PasswordReader& readPassword,
                  bool errorsToTerminal)
{
    AdminRun run;
    QTextStream out(&run.out);
    QTextStream err(&run.err);
    admin::AdminTool tool(
        out, err, readPassword ? readPassword : [](const QString&) { return admin::PasswordInput{}; }, folder);
    tool.setErrorsToTerminal(errorsToTerminal);
    run.status = tool.run(arguments);
    out.flush();
    err.flush();
    return run;
}
