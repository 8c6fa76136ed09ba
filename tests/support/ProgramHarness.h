#pragma once

#include "GridCells.h"
#include "Keyboard.h"
#include "ModalBoxes.h"
#include "ScriptedMessageBoxes.h"
#include "TempDatabase.h"
#include "Warnings.h"
#include "db/Passwords.h"
#include "db/Session.h"
#include "forms/Application.h"
#include "forms/Program.h"
#include "forms/Unit1.h"
#include "forms/Unit2.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <functional>

class QMdiSubWindow;

// The program's six windows on a fresh temporary database, with message boxes the test answers.
// Creating the fixture runs the program's own creation of the windows (Form2 registers the alias
// on the temporary folder); destroying it destroys them.
class ProgramFixture {
public:
    explicit ProgramFixture(db::Session::EngineStarter starter = {});
    // With `settings` added to the end of gai.conf in the database folder before the windows are
    // created, so start-up reads them.
    explicit ProgramFixture(const QByteArray& settings);
    ~ProgramFixture();
    ProgramFixture(const ProgramFixture&) = delete;
    ProgramFixture& operator=(const ProgramFixture&) = delete;

    // The database as another connection sees it: for fixtures and for checking what was written.
    TempDatabase& database() { return m_database; }
    // The session the windows use.
    db::Session& session() { return m_session; }
    ScriptedMessageBoxes& boxes() { return m_boxes; }

    // A user row whose password is stored hashed, as the program stores it.
    void addUser(const QString& name, const QString& password, const QString& group,
                 const QString& access = QStringLiteral("-1")) const;

private:
    TempDatabase m_database;
    db::Session m_session;
    ScriptedMessageBoxes m_boxes;
};

// Fills in the login dialog and presses Enter, which answers its default button "ОК".
void typeLogin(const QString& login, const QString& password);

// The top-level windows on the screen, by object name.
QStringList visibleWindows();

// The program's start-up and message loop as main() runs them, with a script acting at its steps
// (ScriptedRun). run() returns when the program has ended.
class ProgramRun {
public:
    ProgramRun& when(std::function<bool()> ready, std::function<void()> act);
    // The login dialog is up, modal, and the frame is not on the screen yet.
    ProgramRun& atLogin(std::function<void()> act);
    // The sign-in is over and the frame is on the screen.
    ProgramRun& afterSignIn(std::function<void()> act);

    // True when the program ended after every step had acted.
    bool run(int deadlineMs = 30000);
    int exitCode() const { return m_run.exitCode(); }

private:
    ScriptedRun m_run;
};

// Runs the program, signs `login` in through the login dialog and runs `script` with the frame on
// the screen; the program ends after it. True when it ran to its end.
bool runSignedIn(const QString& login, const QString& password, const std::function<void()>& script);

// The editors are driven inside the real program: the main window's first show opens the login
// dialog modally, the person signs in, and the menu opens the editor.
//
// Signs in through the login dialog and returns once the frame is on the screen and active. A
// sign-in that does not go through is cancelled after a while, so the test fails instead of
// hanging.
bool signIn(const QString& login, const QString& password);

// The frame a work window sits in inside the main window, if any.
QMdiSubWindow* frameOfWindow(const QWidget* window);

// main() of a window test: the program's own application object, and cheap password hashing.
#define GAI_FORMS_TEST_MAIN(TestClass)                                                                                 \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        forms::Application application(argc, argv);                                                                    \
        db::passwords::setStrength(db::passwords::Strength::Minimum);                                                  \
        TestClass test;                                                                                                \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }

// The same for a window test that runs on either engine (TestEngine.h): it names the engine first.
#define GAI_FORMS_ENGINE_TEST_MAIN(TestClass)                                                                          \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        if (const int status = testengine::announceEngine(); status != 0)                                              \
            return status;                                                                                             \
        forms::Application application(argc, argv);                                                                    \
        db::passwords::setStrength(db::passwords::Strength::Minimum);                                                  \
        TestClass test;                                                                                                \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }
