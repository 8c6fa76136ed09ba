#include "app/Application.h"
#include "app/Program.h"
#include "db/Passwords.h"

int main(int argc, char** argv)
{
    app::Application application(argc, argv);
    db::passwords::setStrength(db::passwords::Strength::Interactive);
    app::createForms();
    const int code = app::run();
    app::destroyForms();
    return code;
}
