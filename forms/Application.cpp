#include "forms/Application.h"

#include "controls/Guard.h"
#include "controls/MessageBoxes.h"

#include <QFileInfo>

namespace forms {

Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
    controls::setProgramTitle(titleFor(applicationFilePath()));
    // The program ends when its main window closes, not when its last visible window goes: the
    // login dialog is the only window during sign-in and hides when it succeeds.
    setQuitOnLastWindowClosed(false);
}

QString Application::titleFor(const QString& programFile)
{
    const QString name = QFileInfo(programFile).fileName();
    const QString stem = name.left(name.indexOf(u'.'));
    if (stem.isEmpty())
        return stem;
    return stem.front() + stem.mid(1).toLower();
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        controls::showException(std::current_exception());
        return false;
    }
}

} // namespace forms
