/*
 * Sets the program's identity as the application object is built, and wraps the delivery of events
 * so that an exception from a handler ends as an error display.
 */
#include "office/OfficeApplication.h"

#include "controls/Guard.h"
#include "controls/MessageBoxes.h"

#include <QIcon>

using namespace Qt::StringLiterals;

namespace office {

OfficeApplication::OfficeApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName(u"gai-office"_s);
    setDesktopFileName(u"ru.gaiexam.GaiOffice"_s);
    setWindowIcon(QIcon::fromTheme(u"gai-office"_s));
    controls::setProgramTitle(deskTitle());
}

bool OfficeApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        // An exception must not unwind through Qt's event loop; false reports the event as not
        // handled.
        controls::showException(std::current_exception());
        return false;
    }
}

QString deskTitle()
{
    return u"Кабинет экзаменатора"_s;
}

} // namespace office
