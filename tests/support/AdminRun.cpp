/*
 * Runs gai-admin commands inside the test process and hands back their status and captured output,
 * for one call or for a whole test fixture.
 */
#include "AdminRun.h"

#include "db/Session.h"

#include <QTextStream>

using namespace Qt::StringLiterals;

AdminRun runAdmin(const QString& folder, const QStringList& arguments, const admin::PasswordReader& readPassword,
                  bool errorsToTerminal)
{
    AdminRun run;
    QTextStream out(&run.out);
    QTextStream err(&run.err);
    // An empty reader is replaced, so the tool gets a callable one, answering with a default
    // PasswordInput.
    admin::AdminTool tool(
        out, err, readPassword ? readPassword : [](const QString&) { return admin::PasswordInput{}; }, folder);
    tool.setErrorsToTerminal(errorsToTerminal);
    run.status = tool.run(arguments);
    out.flush();
    err.flush();
    return run;
}

int AdminFilesTest::run(const QStringList& arguments)
{
    const AdminRun r = runAdmin(m_db->folder(), arguments);
    m_out = r.out;
    m_err = r.err;
    return r.status;
}

QString AdminFilesTest::description() const
{
    return m_db->session().connection(u"GAI"_s).description.english();
}
