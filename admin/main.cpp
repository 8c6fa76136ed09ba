#include "admin/AdminTool.h"
#include "admin/PasswordPrompt.h"

#include <QCoreApplication>
#include <QTextStream>

// gai-admin: command-line preparation of the exam database (see AdminTool.h).
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    admin::AdminTool tool(out, err, admin::readPasswordFromStandardInput, QCoreApplication::applicationDirPath());
    return tool.run(arguments);
}
