#include "office/Desk.h"

#include "controls/Guard.h"
#include "core/Language.h"
#include "db/Session.h"
#include "office/HallPage.h"
#include "office/OfficeWindow.h"
#include "office/SignIn.h"

#include <QApplication>
#include <QTabWidget>
#include <QTimer>

namespace office {

HallPage* addHallPage(OfficeWindow& window, db::Session& session, const SignedIn& user)
{
    if (!user.may(core::officerights::Area::Hall))
        return nullptr;
    // The hall comes first: during an exam day it is what the examiner watches.
    auto* hall = new HallPage(session, session.connection(db::officeAlias()), user);
    window.addPage(hall, QStringLiteral("Зал"), 0);
    window.pages()->setCurrentIndex(0);
    return hall;
}

int runDesk(db::Session& session, const QString& folder)
{
    // The desk speaks Russian whatever the locale, and so do the texts of core and the database
    // layer it shows.
    core::useLanguage(core::Language::Russian);
    SignInDialog signIn(session, folder);
    if (signIn.exec() != QDialog::Accepted)
        return 0;
    OfficeWindow window(session, folder, signIn.signedIn());
    HallPage* hall = addHallPage(window, session, signIn.signedIn());
    window.showMaximized();
    QTimer::singleShot(0, &window, [&window, hall] {
        window.start();
        if (hall)
            controls::guarded([hall] { hall->refresh(); });
    });
    return QApplication::exec();
}

} // namespace office
