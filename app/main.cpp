#include "db/Passwords.h"
#include "db/Session.h"
#include "forms/Application.h"
#include "forms/Program.h"

int main(int argc, char** argv)
{
    forms::Application application(argc, argv);
    db::passwords::setStrength(db::passwords::Strength::Interactive);
    forms::createForms();
    const int code = forms::run();
    forms::destroyForms();
    // While Qt SQL is still there: the session outlives main() and Qt's own registry of
    // connections may already be gone when it is destroyed.
    forms::session().closeConnections();
    return code;
}
