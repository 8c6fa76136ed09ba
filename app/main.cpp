#include "app/Application.h"
#include "app/Program.h"
#include "db/Passwords.h"
#include "db/Session.h"

int main(int argc, char** argv)
{
    app::Application application(argc, argv);
    db::passwords::setStrength(db::passwords::Strength::Interactive);
    app::createForms();
    const int code = app::run();
    app::destroyForms();
    // While Qt SQL is still there: the session outlives main() and Qt's own registry of
    // connections may already be gone when it is destroyed.
    app::session().closeConnections();
    return code;
}
