#include "admin/AdminTool.h"
#include "admin/PasswordPrompt.h"
#include "admin/Progress.h"

#include <QGuiApplication>
#include <QTextStream>
#include <memory>

// gai-admin: command-line preparation of the exam database (see AdminTool.h).
int main(int argc, char* argv[])
{
    // The fonts of a protocol, and of the text in a picture an import decodes (an SVG road sign),
    // need a GUI application; it shows no window, so it needs no display. The other commands stay
    // plain console programs.
    bool draws = false;
    for (int i = 1; i < argc; ++i) {
        for (const char* command : {"protocol", "import-tickets", "import-questions"})
            draws = draws || qstrcmp(argv[i], command) == 0;
    }
    if (draws && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const std::unique_ptr<QCoreApplication> app =
        draws ? std::make_unique<QGuiApplication>(argc, argv) : std::make_unique<QCoreApplication>(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    admin::AdminTool tool(out, err, admin::readPasswordFromStandardInput, QCoreApplication::applicationDirPath());
    tool.setErrorsToTerminal(admin::errorsAreTerminal());
    return tool.run(arguments);
}
