// The program itself on a database folder: its application object and six windows, started as
// main() starts them, with the message-box seam writing down every box instead of showing it.
// At the login dialog it signs in as "admin" with password "x"; when that succeeds it chooses
// "Экзамен", then "Выход"; when it does not, "Отмена". Prints each box as "<kind>: <text>" on a
// line of its own (line breaks as "\n"), then "ENDED <exit code>".
//
// Usage (with QT_QPA_PLATFORM=offscreen): gai_program_probe <database folder>

#include "ModalBoxes.h"
#include "controls/MessageBoxes.h"
#include "db/Passwords.h"
#include "db/Session.h"
#include "forms/Application.h"
#include "forms/Program.h"
#include "forms/Unit1.h"
#include "forms/Unit2.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

void print(const QString& line)
{
    std::printf("%s\n", QString(line).replace(u'\n', u"\\n"_s).toUtf8().constData());
    std::fflush(stdout);
}

class PrintedBoxes : public controls::MessageBoxes {
public:
    void showError(const QString& text) override { print(u"error: "_s + controls::errorDisplayText(text)); }
    void showMessage(const QString& text) override { print(u"message: "_s + text); }
    bool confirmYesNo(const QString& text) override
    {
        print(u"yes/no: "_s + text);
        return false;
    }
    bool confirmOkCancel(const QString& text) override
    {
        print(u"ok/cancel: "_s + text);
        return false;
    }
};

} // namespace

int main(int argc, char* argv[])
{
    forms::Application application(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: gai_program_probe <database folder>\n");
        return 2;
    }
    // The folder's users were hashed with these limits, so signing in writes nothing.
    db::passwords::setStrength(db::passwords::Strength::Minimum);
    PrintedBoxes boxes;
    controls::setMessageBoxes(&boxes);
    db::Session session;
    forms::setDatabase(&session, args.at(1));
    forms::createForms();

    ScriptedRun script;
    script
        .when([] { return QApplication::activeModalWidget() == Form2; },
              [] {
                  Form2->Edit1->setText(u"admin"_s);
                  Form2->Edit2->setText(u"x"_s);
                  Form2->Button1->click();
                  // Refused: the program ends here and the next step never comes.
                  if (Form2->isVisible())
                      Form2->Button2->click();
              })
        .when([] { return Form1->isVisible(); },
              [] {
                  Form1->N2->trigger();
                  Form1->N4->trigger();
              });
    script.run(forms::run, 60000);
    if (script.timedOut())
        print(u"DEADLINE"_s);
    const int code = script.exitCode();
    forms::destroyForms();
    session.closeConnections();
    forms::setDatabase(nullptr, {});
    controls::setMessageBoxes(nullptr);
    print(u"ENDED %1"_s.arg(code));
    return 0;
}
