#include "db/Passwords.h"
#include "db/Session.h"
#include "office/Desk.h"
#include "office/OfficeApplication.h"

// gai-office: the examiner's desk beside the exam program (see office/Desk.h).
int main(int argc, char** argv)
{
    office::OfficeApplication application(argc, argv);
    db::passwords::setStrength(db::passwords::Strength::Interactive);
    const int code = office::runDesk(db::Session::instance(), QCoreApplication::applicationDirPath());
    // While Qt SQL is still there: the session outlives main().
    db::Session::instance().closeConnections();
    return code;
}
