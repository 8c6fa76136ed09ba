// The program itself on a database folder: its application object and six windows, started as
// main() starts them, with the message-box seam writing down every box instead of showing it.
// At the login dialog it signs in as "admin" with password "x"; when that succeeds it chooses
// "Экзамен", then "Выход"; when it does not, "Отмена". Prints each box as "<kind>: <text>" on a
// line of its own (line breaks as "\n"), then "ENDED <exit code>".
//
// Usage (with QT_QPA_PLATFORM=offscreen): gai_program_probe <database folder>

#include "forms/Application.h"
#include "forms/Program.h"
#include "forms/Unit1.h"
#include "controls/MessageBoxes.h"
#include "db/Passwords.h"
#include "db/Session.h"
#include "forms/Unit2.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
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

    enum class Step { Login, Exam, Done } step = Step::Login;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (step == Step::Login && QApplication::activeModalWidget() == Form2) {
            Form2->Edit1->setText(u"admin"_s);
            Form2->Edit2->setText(u"x"_s);
            Form2->Button1->click();
            if (Form2->isVisible()) {
                Form2->Button2->click();
                step = Step::Done;
            } else {
                step = Step::Exam;
            }
        } else if (step == Step::Exam && Form1->isVisible()) {
            Form1->N2->trigger();
            Form1->N4->trigger();
            step = Step::Done;
        }
    });
    poll.start();
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, [] {
        print(u"DEADLINE"_s);
        QCoreApplication::exit(99);
    });
    deadline.start(60000);

    const int code = forms::run();
    forms::destroyForms();
    session.closeConnections();
    forms::setDatabase(nullptr, {});
    controls::setMessageBoxes(nullptr);
    print(u"ENDED %1"_s.arg(code));
    return 0;
}
