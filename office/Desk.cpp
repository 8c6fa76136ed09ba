#include "office/Desk.h"

#include "core/Language.h"
#include "db/Session.h"
#include "office/OfficeWindow.h"
#include "office/SignIn.h"

#include <QApplication>
#include <QTimer>

namespace office {

int runDesk(db::Session& session, const QString& folder)
{
    // The desk speaks Russian whatever the locale, and so do the texts of core and the database
    // layer it shows.
    core::useLanguage(core::Language::Russian);
    SignInDialog signIn(session, folder);
    if (signIn.exec() != QDialog::Accepted)
        return 0;
    OfficeWindow window(session.connection(db::officeAlias()), signIn.signedIn());
    window.showMaximized();
    QTimer::singleShot(0, &window, [&window] { window.start(); });
    return QApplication::exec();
}

} // namespace office
