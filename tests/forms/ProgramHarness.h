#pragma once

#include "ScriptedMessageBoxes.h"
#include "TempDatabase.h"
#include "forms/Application.h"
#include "forms/Program.h"
#include "forms/Unit1.h"
#include "db/Passwords.h"
#include "db/Session.h"
#include "forms/Unit2.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <functional>

// The program's six windows on a fresh temporary database, with message boxes the test answers.
// Creating the fixture runs the program's own creation of the windows (Form2 registers the alias
// on the temporary folder); destroying it destroys them.
class ProgramFixture {
public:
    explicit ProgramFixture(db::Session::EngineStarter starter = {}) : m_session(std::move(starter))
    {
        forms::setDatabase(&m_session, m_database.folder());
        forms::createForms();
    }
    ~ProgramFixture()
    {
        forms::destroyForms();
        forms::setDatabase(nullptr, {});
    }
    ProgramFixture(const ProgramFixture&) = delete;
    ProgramFixture& operator=(const ProgramFixture&) = delete;

    // The database as another connection sees it: for fixtures and for checking what was written.
    TempDatabase& database() { return m_database; }
    // The session the windows use.
    db::Session& session() { return m_session; }
    ScriptedMessageBoxes& boxes() { return m_boxes; }

    // A user row whose password is stored hashed, as the program stores it.
    void addUser(const QString& name, const QString& password, const QString& group,
                 const QString& access = QStringLiteral("-1")) const
    {
        m_database.addUser(name, db::passwords::hash(password), group, access);
    }

private:
    TempDatabase m_database;
    db::Session m_session;
    ScriptedMessageBoxes m_boxes;
};

// Types text into a widget one key event per character, each carrying its character as text
// (QTest::keyClicks cannot type Cyrillic).
inline void typeText(QWidget* widget, const QString& text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Fills in the login dialog and presses Enter, which answers its default button "ОК".
inline void typeLogin(const QString& login, const QString& password)
{
    Form2->Edit1->clear();
    Form2->Edit2->clear();
    typeText(Form2->Edit1, login);
    typeText(Form2->Edit2, password);
    QTest::keyClick(Form2->Edit2, Qt::Key_Return);
}

// The top-level windows on the screen, by object name.
inline QStringList visibleWindows()
{
    QStringList names;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible())
            names.append(w->objectName());
    }
    names.sort();
    return names;
}

// Runs the program's start-up and message loop as main() does, with a script acting at its
// steps: each step waits until its condition holds, then acts. run() returns when the program
// has ended. The deadline only keeps a broken program from hanging the test run.
class ProgramRun {
public:
    ProgramRun& when(std::function<bool()> ready, std::function<void()> act)
    {
        m_steps.append({std::move(ready), std::move(act)});
        return *this;
    }
    // The login dialog is up, modal, and the frame is not on the screen yet.
    ProgramRun& atLogin(std::function<void()> act)
    {
        return when([] { return QApplication::activeModalWidget() == Form2 && !Form1->isVisible(); }, std::move(act));
    }
    // The sign-in is over and the frame is on the screen.
    ProgramRun& afterSignIn(std::function<void()> act)
    {
        return when([] { return Form1->isVisible() && !Form2->isVisible(); }, std::move(act));
    }

    // True when the program ended after every step had acted.
    bool run(int deadlineMs = 30000)
    {
        QTimer poll;
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, [this] { step(); });
        poll.start();
        QTimer deadline;
        deadline.setSingleShot(true);
        QObject::connect(&deadline, &QTimer::timeout, [this] {
            m_timedOut = true;
            QCoreApplication::exit(99);
        });
        deadline.start(deadlineMs);
        m_exitCode = forms::run();
        if (m_timedOut)
            qWarning("the program did not end; steps done: %d of %d", int(m_next), int(m_steps.size()));
        return !m_timedOut && m_next == m_steps.size();
    }
    int exitCode() const { return m_exitCode; }

private:
    struct Step {
        std::function<bool()> ready;
        std::function<void()> act;
    };
    void step()
    {
        if (m_busy || m_next >= m_steps.size() || !m_steps[m_next].ready())
            return;
        m_busy = true;
        const qsizetype current = m_next++;
        m_steps[current].act();
        m_busy = false;
    }

    QList<Step> m_steps;
    qsizetype m_next = 0;
    bool m_busy = false;
    bool m_timedOut = false;
    int m_exitCode = -1;
};

// main() of a window test: the program's own application object, and cheap password hashing.
#define GAI_FORMS_TEST_MAIN(TestClass)                                                                                 \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        forms::Application application(argc, argv);                                                                      \
        db::passwords::setStrength(db::passwords::Strength::Minimum);                                                  \
        TestClass test;                                                                                                \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }
