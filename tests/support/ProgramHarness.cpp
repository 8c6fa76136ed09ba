/*
 * Sets up the program's windows on a temporary database and drives them through the keyboard. A
 * fixture must exist first, because the helpers use the global Form1 and Form2 directly. A test
 * then either runs the whole program through ProgramRun, or calls signIn() and works with the
 * shown main window.
 */
#include "ProgramHarness.h"

#include "db/Settings.h"

#include <QFile>
#include <QMdiSubWindow>
#include <QTimer>

ProgramFixture::ProgramFixture(db::Session::EngineStarter starter) : m_session(std::move(starter))
{
    forms::setDatabase(&m_session, m_database.folder());
    forms::createForms();
}

ProgramFixture::ProgramFixture(const QByteArray& settings)
{
    QFile conf(QDir(m_database.folder()).filePath(db::settingsFileName()));
    // Append keeps the server settings that TempDatabase may already have written to the same
    // file.
    if (!conf.open(QIODevice::Append) || conf.write(settings) != settings.size())
        qFatal("cannot write %s", qPrintable(conf.fileName()));
    conf.close();
    db::forgetSettings(); // read when the database was made
    forms::setDatabase(&m_session, m_database.folder());
    forms::createForms();
}

ProgramFixture::~ProgramFixture()
{
    // The windows go first, while the session, message boxes and database they use still exist as
    // members.
    forms::destroyForms();
    forms::setDatabase(nullptr, {});
}

void ProgramFixture::addUser(const QString& name, const QString& password, const QString& group,
                             const QString& access) const
{
    m_database.addUser(name, db::passwords::hash(password), group, access);
}

void typeLogin(const QString& login, const QString& password)
{
    // Text left from an earlier attempt would otherwise stay in front of what is typed.
    Form2->Edit1->clear();
    Form2->Edit2->clear();
    typeText(Form2->Edit1, login);
    typeText(Form2->Edit2, password);
    QTest::keyClick(Form2->Edit2, Qt::Key_Return);
}

QStringList visibleWindows()
{
    QStringList names;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible())
            names.append(w->objectName());
    }
    names.sort();
    return names;
}

ProgramRun& ProgramRun::when(std::function<bool()> ready, std::function<void()> act)
{
    m_run.when(std::move(ready), std::move(act));
    return *this;
}

ProgramRun& ProgramRun::atLogin(std::function<void()> act)
{
    return when([] { return QApplication::activeModalWidget() == Form2 && !Form1->isVisible(); }, std::move(act));
}

ProgramRun& ProgramRun::afterSignIn(std::function<void()> act)
{
    return when([] { return Form1->isVisible() && !Form2->isVisible(); }, std::move(act));
}

bool ProgramRun::run(int deadlineMs)
{
    return m_run.run(forms::run, deadlineMs);
}

bool runSignedIn(const QString& login, const QString& password, const std::function<void()>& script)
{
    ProgramRun run;
    run.atLogin([&] { typeLogin(login, password); }).afterSignIn([&] {
        script();
        // Closing the main window lets the loop end; otherwise the run would last until the 30
        // second deadline and return false.
        Form1->close();
    });
    return run.run();
}

bool signIn(const QString& login, const QString& password)
{
    // Both timers are queued before show(), which blocks in the login dialog. The second is not
    // cancelled after a successful sign-in; it then finds Form2 hidden and does nothing.
    QTimer::singleShot(0, Form2, [=] { typeLogin(login, password); });
    QTimer::singleShot(10000, Form2, [] {
        if (Form2->isVisible())
            Form2->reject();
    });
    Form1->show();
    if (!Form1->isVisible() || Form2->isVisible())
        return false;
    QApplication::setActiveWindow(Form1);
    return QTest::qWaitForWindowActive(Form1);
}

QMdiSubWindow* frameOfWindow(const QWidget* window)
{
    // Gives null when the parent is missing or is another kind of widget.
    return qobject_cast<QMdiSubWindow*>(window->parentWidget());
}
