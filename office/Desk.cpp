#include "office/Desk.h"

#include "db/Session.h"
#include "office/OfficeWindow.h"
#include "office/SignIn.h"

#include <QApplication>
#include <QTimer>

namespace office {

int runDesk(db::Session& session, const QString& folder)
{
    SignInDialog signIn(session, folder);
    if (signIn.exec() != QDialog::Accepted)
        return 0;
    OfficeWindow window(session, folder, signIn.signedIn());
    window.showMaximized();
    QTimer::singleShot(0, &window, [&window] { window.start(); });
    return QApplication::exec();
}

} // namespace office
