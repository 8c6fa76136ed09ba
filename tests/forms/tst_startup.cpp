/*
 * Starts the whole program on a fixture of its own and checks the windows, menu, sign-in, commands
 * and ways to end it. The fixture creates the six forms and records message boxes, and a run then
 * carries the message loop through two callbacks, one at the login dialog and one after sign-in.
 * Callbacks act on the global forms and copy what they see into locals, which the test compares
 * once the loop has ended. An application-wide event filter supplies the order in which forms are
 * created, closed or shown.
 */
#include "ProgramHarness.h"
#include "db/Query.h"
#include "forms/Unit3.h"
#include "forms/Unit4.h"
#include "forms/Unit5.h"
#include "forms/Unit6.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// The windows of the program in the order they first received an event of the given type.
class WindowEvents : public QObject {
public:
    // The predicate chooses which event types count. What a test records also depends on when it
    // builds the object, since nothing sent earlier is seen.
    explicit WindowEvents(std::function<bool(QEvent::Type)> wanted) : m_wanted(std::move(wanted))
    {
        // Filtering on the application object catches events for windows that don't exist yet, so
        // no form has to be registered first.
        qApp->installEventFilter(this);
    }
    // Unhooks while m_wanted is still alive, as eventFilter calls it.
    ~WindowEvents() override { qApp->removeEventFilter(this); }
    // Class names such as TForm1, without duplicates. Lists from visibleWindows() hold names such
    // as Form1 instead, so the two can't be compared directly.
    QStringList order;

protected:
    // Sees the events of all objects in the application's main thread, then keeps those of the
    // wanted type whose receiver is a form.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // metaObject() is virtual: an event sent while a base constructor runs gives the base
        // class's name, so a form is recorded only from its own constructor on.
        const QString cls = QString::fromLatin1(watched->metaObject()->className());
        // Only the first event of a form counts: events for TForm1, TForm2 and again TForm1 leave
        // TForm1, TForm2.
        if (m_wanted(event->type()) && cls.startsWith(u"TForm"_s) && !order.contains(cls))
            order.append(cls);
        // Returning false passes the event on to its receiver, so watching doesn't change what the
        // program does.
        return false;
    }

private:
    std::function<bool(QEvent::Type)> m_wanted;
};

// Turns each entry into one string, so a single list comparison covers name, caption, order and
// separators: "N2 Экзамен" for a command, "N3 -" for a separator.
QStringList describe(QMenu* menu)
{
    QStringList items;
    for (QAction* a : menu->actions()) {
        QString item = a->objectName() + u' ' + (a->isSeparator() ? u"-"_s : a->text());
        // Appended only when there is a shortcut, so an unexpected one makes the exact comparison
        // in mainMenu fail.
        if (!a->shortcut().isEmpty())
            item += u" shortcut "_s + a->shortcut().toString();
        items.append(item);
    }
    return items;
}

} // namespace

// Checks stand after run() and not inside the callbacks: a failing QVERIFY or QCOMPARE returns
// from the function it is in, which in a lambda would end just the lambda while the test went on.
class TestStartup : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and again before each data row.
    void init() { failOnUnexpectedWarnings(); }

    // The windows are created in the order of their numbers; the main window's creation leaves
    // it hidden with its state stored as maximized, and creating the login dialog registers the
    // alias on the database folder.
    void createsTheWindowsInOrder()
    {
        // Must come before the fixture, whose construction creates the forms. Any event type
        // counts, since the forms stay hidden and a Show event would not come.
        WindowEvents created([](QEvent::Type) { return true; });
        ProgramFixture program;
        QCOMPARE(created.order,
                 (QStringList{u"TForm1"_s, u"TForm2"_s, u"TForm3"_s, u"TForm4"_s, u"TForm5"_s, u"TForm6"_s}));
        QVERIFY(!Form1->isVisible());
        // The state flag can be set on a hidden window; it takes effect when the window is shown.
        QVERIFY(Form1->windowState() & Qt::WindowMaximized);
        QCOMPARE(Form1->windowTitle(), u"Form1"_s);
        QCOMPARE(visibleWindows(), QStringList());
        QVERIFY(program.session().hasAlias(u"GAI"_s));
        const auto params = program.session().aliasParams(u"GAI"_s);
        QCOMPARE(params.value(u"PATH"_s), program.database().folder() + u'/');
        QCOMPARE(params.value(u"DEFAULT DRIVER"_s), u"PARADOX"_s);
        // With the two values above, the count rules out any further parameter.
        QCOMPARE(params.size(), 2);
        QCOMPARE(program.boxes().shown, QStringList());

        QCOMPARE(Form3->windowTitle(), u"Экзамен"_s);
        QCOMPARE(Form4->windowTitle(), u"Редактор юзеров"_s);
        QCOMPARE(Form5->windowTitle(), u"Редактор юзеров (ГАИ)"_s);
        QCOMPARE(Form6->windowTitle(), u"Редактор вопросов"_s);
    }

    // An alias the engine refuses is shown while start-up goes on; the login dialog still comes,
    // and every sign-in fails with an error instead of letting anyone in.
    void failedAliasRegistrationIsShownAndStartUpGoesOn()
    {
        // The callback stands in for the engine's answer to the registration; its result 0x2108
        // reappears as $2108 in the message.
        ProgramFixture program([] { return 0x2108; });
        QCOMPARE(program.boxes().shown,
                 QStringList{u"error: An error occurred while attempting to initialize the Borland Database Engine "
                             u"(error $2108)"_s});
        // Form6 is the last form created, so its existence shows that creation went on past the
        // failed registration.
        QVERIFY(Form6 != nullptr);
        QStringList afterSignIn;
        bool dialogOpen = false;
        ProgramRun run;
        run.atLogin([&] {
            typeLogin(u"admin"_s, u"admin"_s);
            // The first box is the start-up error already checked above; mid(1) leaves what the
            // sign-in attempt added.
            afterSignIn = program.boxes().shown.mid(1);
            // Has to be read before the next line, which closes the dialog.
            dialogOpen = Form2->isVisible();
            // The refused sign-in leaves the dialog open, so the callback itself has to end the
            // program for run() to return.
            Form2->Button2->click();
        });
        QVERIFY(run.run());
        QCOMPARE(afterSignIn.size(), 1);
        QVERIFY2(afterSignIn[0].startsWith(u"error: "_s), qPrintable(afterSignIn[0]));
        QVERIFY(dialogOpen);
    }

    // Showing the main window first closes the four work windows, in order, then holds the frame
    // back while the login dialog is the only window on the screen.
    void showingTheMainWindowClosesWorkWindowsThenAsksForLogin()
    {
        ProgramFixture program;
        program.addUser(u"u"_s, u"p"_s, u"1"_s);
        // Built after the fixture, so it records closes from the run and not from the creation of
        // the forms.
        WindowEvents closed([](QEvent::Type t) { return t == QEvent::Close; });
        QStringList closedBeforeLogin;
        QStringList onScreen;
        QStringList onScreenAfter;
        ProgramRun run;
        run.atLogin([&] {
               // Copied at this moment because the list keeps growing: closing the main window
               // later can add further forms.
               closedBeforeLogin = closed.order;
               onScreen = visibleWindows();
               typeLogin(u"u"_s, u"p"_s);
           })
            .afterSignIn([&] {
                onScreenAfter = visibleWindows();
                Form1->close();
            });
        QVERIFY(run.run());
        QCOMPARE(closedBeforeLogin, (QStringList{u"TForm3"_s, u"TForm4"_s, u"TForm5"_s, u"TForm6"_s}));
        QCOMPARE(onScreen, QStringList{u"Form2"_s});
        QCOMPARE(onScreenAfter, QStringList{u"Form1"_s});
    }

    // The menu, exactly: items, captions, order, separators, submenus, no shortcuts, nothing else.
    void mainMenu()
    {
        ProgramFixture program;
        QCOMPARE(Form1->MainMenu1->objectName(), u"MainMenu1"_s);
        QCOMPARE(Form1->menuBar(), Form1->MainMenu1);
        QStringList top;
        for (QAction* a : Form1->MainMenu1->actions())
            top.append(a->objectName() + u' ' + a->text());
        QCOMPARE(top, (QStringList{u"N1 Меню"_s, u"N5 Настройки"_s}));
        QCOMPARE(Form1->N1->menu(), Form1->N1Menu);
        QCOMPARE(Form1->N5->menu(), Form1->N5Menu);
        QCOMPARE(describe(Form1->N1Menu), (QStringList{u"N2 Экзамен"_s, u"N3 -"_s, u"N4 Выход"_s}));
        QCOMPARE(describe(Form1->N5Menu), (QStringList{u"N6 Редактор админов (база юзеров)"_s, u"N7 -"_s,
                                                       u"N9 Редактор ГАИ (база админов)"_s, u"N8 База вопросов"_s}));
        // findChildren searches recursively, so this also reaches separators and the actions
        // inside both submenus.
        for (QAction* a : Form1->findChildren<QAction*>()) {
            QVERIFY2(a->isEnabled(), qPrintable(a->objectName()));
            QVERIFY2(a->shortcut().isEmpty(), qPrintable(a->objectName()));
        }
        // N1Menu and N5Menu are the two; a third menu anywhere under the main window would fail
        // here.
        QVERIFY(Form1->findChildren<QMenu*>().size() == 2);
        QVERIFY(Form1->centralWidget() == Form1->MdiArea);
    }

    // Ending the program: "Отмена", Esc, closing the dialog, or, after sign-in, "Выход" and
    // closing the main window. Each ends the message loop with the program's windows gone.
    void endingTheProgram_data()
    {
        QTest::addColumn<bool>("signIn");
        QTest::addColumn<QString>("how");
        QTest::newRow("Отмена") << false << u"Button2"_s;
        QTest::newRow("Esc") << false << u"Esc"_s;
        QTest::newRow("dialog closed") << false << u"close"_s;
        QTest::newRow("dialog hidden") << false << u"hide"_s;
        QTest::newRow("Выход") << true << u"N4"_s;
        QTest::newRow("main window closed") << true << u"close"_s;
    }
    // The same closing action is hooked to a different step of the run: at the login dialog, or
    // after a sign-in when the main window is up.
    void endingTheProgram()
    {
        QFETCH(bool, signIn);
        QFETCH(QString, how);
        ProgramFixture program;
        program.addUser(u"u"_s, u"p"_s, u"3"_s);
        // The last branch serves both "close" rows: signIn picks the main window or the dialog.
        // The casts give the two form types the common type that the conditional operator needs.
        auto end = [how, signIn] {
            if (how == u"Button2"_s)
                QTest::mouseClick(Form2->Button2, Qt::LeftButton);
            else if (how == u"Esc"_s)
                QTest::keyClick(Form2, Qt::Key_Escape);
            else if (how == u"hide"_s)
                Form2->hide();
            else if (how == u"N4"_s)
                Form1->N4->trigger();
            else
                (signIn ? static_cast<QWidget*>(Form1) : static_cast<QWidget*>(Form2))->close();
        };
        // Watches from before the run, so even a brief appearance of the main window would be
        // recorded.
        WindowEvents shown([](QEvent::Type t) { return t == QEvent::Show; });
        ProgramRun run;
        if (signIn)
            run.atLogin([] { typeLogin(u"u"_s, u"p"_s); }).afterSignIn(end);
        else
            run.atLogin(end);
        QVERIFY(run.run());
        QCOMPARE(run.exitCode(), 0);
        // Without a sign-in the frame never came onto the screen.
        QCOMPARE(shown.order.contains(u"TForm1"_s), signIn);
        QCOMPARE(visibleWindows(), QStringList());
        QCOMPARE(program.boxes().shown, QStringList());
    }

    // The four commands open their window as the maximized child of the frame, on fresh rows;
    // choosing one again leaves one window, reloaded from the first row.
    void commandsOpenWorkWindows_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("firstName");
        QTest::newRow("N6 user editor") << u"N6"_s << u"Form4"_s << u"admin"_s;
        QTest::newRow("N9 access editor") << u"N9"_s << u"Form5"_s << u"ученик1"_s;
        QTest::newRow("N8 question editor") << u"N8"_s << u"Form6"_s << u"Вопрос 1"_s;
        QTest::newRow("N2 exam") << u"N2"_s << u"Form3"_s << u"Вопрос 1"_s;
    }
    // Triggers the command three times: on a fresh frame, after the data and the current row have
    // changed, and after the window has been minimized. A snapshot follows each.
    void commandsOpenWorkWindows()
    {
        QFETCH(QString, command);
        QFETCH(QString, window);
        QFETCH(QString, firstName);
        ProgramFixture program;
        program.addUser(u"admin"_s, u"pw"_s, u"1"_s);
        program.addUser(u"ученик1"_s, u"pw"_s, u"3"_s);
        program.addUser(u"ученик2"_s, u"pw"_s, u"3"_s);
        program.database().addQuestion(u"Вопрос 1"_s, {u"a"_s, u"b"_s, u"c"_s, u"d"_s}, u"1"_s);
        program.database().addQuestion(u"Вопрос 2"_s, {u"a"_s, u"b"_s, u"c"_s, u"d"_s}, u"2"_s);

        // A copy of the window's state at one moment; the live window has changed again by the
        // time the checks run.
        struct Seen {
            int windows = 0;
            bool maximized = false;
            bool visible = false;
            bool active = false;
            int rows = 0;
            int position = 0;
            QString first;
        };
        // Finds the form and its Query1 by object name, so one lambda serves all four windows.
        // Field 1 is the user name or the question text, depending on the window.
        auto look = [&] {
            auto* w = Form1->findChild<QWidget*>(window);
            auto* query = w->findChild<db::Query*>(u"Query1"_s);
            return Seen{int(Form1->MdiArea->subWindowList().size()),
                        frameOfWindow(w) && frameOfWindow(w)->isMaximized(),
                        w->isVisible(),
                        Form1->MdiArea->activeSubWindow() == frameOfWindow(w),
                        query->recordCount(),
                        query->recNo(),
                        query->fieldText(1)};
        };
        QAction* item = Form1->findChild<QAction*>(command);
        Seen first;
        Seen again;
        bool minimized = false;
        Seen restored;
        ProgramRun run;
        run.atLogin([] { typeLogin(u"admin"_s, u"pw"_s); }).afterSignIn([&] {
            item->trigger();
            first = look();
            auto* query = Form1->findChild<QWidget*>(window)->findChild<db::Query*>(u"Query1"_s);
            // Leaves the first row, so that position 1 after the next trigger proves a reload. Two
            // users of group 3 and two questions give each window a second row to move to.
            query->next();
            // One user and one question are added, so whichever table the window shows grows by
            // exactly one row. The question editor, for example, goes from 2 rows to 3.
            program.database().addUser(u"ученик3"_s, u"pw"_s, u"3"_s);
            program.database().addQuestion(u"Вопрос 3"_s, {u"a"_s, u"b"_s, u"c"_s, u"d"_s}, u"3"_s);
            item->trigger();
            again = look();
            // Closing the child frame minimizes it instead of removing it; the command must then
            // bring back that same window.
            frameOfWindow(Form1->findChild<QWidget*>(window))->close();
            minimized = frameOfWindow(Form1->findChild<QWidget*>(window))->isMinimized();
            item->trigger();
            restored = look();
            Form1->N4->trigger();
        });
        QVERIFY(run.run());
        QCOMPARE(program.boxes().shown, QStringList());
        QCOMPARE(first.windows, 1);
        QVERIFY(first.maximized);
        QVERIFY(first.visible);
        QVERIFY(first.active);
        QCOMPARE(first.position, 1);
        QCOMPARE(first.first, firstName);
        QCOMPARE(again.windows, 1);
        QVERIFY(again.maximized);
        // Shows that the second trigger read the table again instead of only activating the
        // window.
        QCOMPARE(again.rows, first.rows + 1);
        QCOMPARE(again.position, 1);
        QVERIFY(minimized);
        QCOMPARE(restored.windows, 1);
        QVERIFY(restored.maximized);
        QVERIFY(restored.visible);
    }

    // Every command that opens a work window checks the signed-in group itself: a disabled item
    // is not the only guard.
    void commandsCheckTheGroupThemselves_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QStringList>("opened");
        QTest::newRow("1") << u"1"_s << QStringList{u"Form3"_s, u"Form4"_s, u"Form5"_s, u"Form6"_s};
        QTest::newRow("2") << u"2"_s << QStringList{u"Form3"_s, u"Form5"_s};
        QTest::newRow("3") << u"3"_s << QStringList{u"Form3"_s};
        QTest::newRow("4") << u"4"_s << QStringList{u"Form3"_s, u"Form6"_s};
        // "12" begins with "1" but opens no more than the exam: the group has to match as a whole.
        QTest::newRow("outside") << u"12"_s << QStringList{u"Form3"_s};
    }
    void commandsCheckTheGroupThemselves()
    {
        QFETCH(QString, group);
        QFETCH(QStringList, opened);
        ProgramFixture program;
        program.addUser(u"u"_s, u"p"_s, group);
        QStringList windows;
        ProgramRun run;
        run.atLogin([] { typeLogin(u"u"_s, u"p"_s); }).afterSignIn([&] {
            // Calls the handlers directly, as triggering a disabled action would do nothing and
            // never reach the check inside the handler.
            Form1->N2Click();
            Form1->N6Click();
            Form1->N9Click();
            Form1->N8Click();
            for (QMdiSubWindow* sub : Form1->MdiArea->subWindowList())
                windows.append(sub->widget()->objectName());
            Form1->close();
        });
        QVERIFY(run.run());
        // Sorted to match the expected lists, so the order in which the MDI area returns its
        // windows doesn't matter.
        windows.sort();
        QCOMPARE(windows, opened);
        // Each of the four commands either opens its window or shows one message: group 2 opens
        // two windows, so two messages are expected.
        QCOMPARE(program.boxes().shown, QStringList(4 - opened.size(), u"message: Не разрешено"_s));
    }

    // Before anyone signed in, no command opens anything.
    void commandsRefuseWithoutSignIn()
    {
        // No run is started, so the handlers are called with nobody signed in.
        ProgramFixture program;
        Form1->N6Click();
        Form1->N8Click();
        Form1->N9Click();
        QCOMPARE(Form1->MdiArea->subWindowList().size(), 0);
        QCOMPARE(program.boxes().shown, QStringList(3, u"message: Не разрешено"_s));
    }

    // The exam command denies a user whose access is exactly "0" before opening anything.
    void examCommandChecksAccess_data()
    {
        QTest::addColumn<QString>("access");
        QTest::addColumn<bool>("opens");
        QTest::newRow("0") << u"0"_s << false;
        QTest::newRow("-1") << u"-1"_s << true;
        QTest::newRow("empty") << QString() << true;
        QTest::newRow("False") << u"False"_s << true;
        // Numerically zero but not the text "0", so the exam opens: access is compared as a
        // string.
        QTest::newRow("00") << u"00"_s << true;
    }
    void examCommandChecksAccess()
    {
        QFETCH(QString, access);
        QFETCH(bool, opens);
        ProgramFixture program;
        program.addUser(u"u"_s, u"p"_s, u"3"_s, access);
        // Stays -1 if the callback never runs, which keeps that case apart from a real count of 0
        // windows.
        int windows = -1;
        ProgramRun run;
        run.atLogin([] { typeLogin(u"u"_s, u"p"_s); }).afterSignIn([&] {
            Form1->N2->trigger();
            windows = int(Form1->MdiArea->subWindowList().size());
            Form1->close();
        });
        QVERIFY(run.run());
        QCOMPARE(windows, opens ? 1 : 0);
        QCOMPARE(program.boxes().shown, opens ? QStringList() : QStringList{u"message: Не разрешено"_s});
    }

    // Ending the program drops a work window's unposted change; what was posted stays.
    void endingDropsUnpostedChangesKeepsPosted()
    {
        ProgramFixture program;
        program.addUser(u"admin"_s, u"pw"_s, u"1"_s);
        program.database().addQuestion(u"Вопрос 1"_s, {u"a"_s, u"b"_s, u"c"_s, u"d"_s}, u"1"_s);
        program.database().addQuestion(u"Вопрос 2"_s, {u"a"_s, u"b"_s, u"c"_s, u"d"_s}, u"2"_s);
        ProgramRun run;
        run.atLogin([] { typeLogin(u"admin"_s, u"pw"_s); }).afterSignIn([&] {
            Form1->N8->trigger();
            Form6->Query1->edit();
            Form6->Query1->setFieldText(1, u"Исправленный"_s);
            // Posting writes the first row before the move, so only the second row is left with a
            // pending change.
            Form6->Query1->post();
            Form6->Query1->next();
            Form6->Query1->edit();
            Form6->Query1->setFieldText(1, u"Не сохранённый"_s);
            // Ends the program while the second row is still in edit mode.
            Form1->N4->trigger();
        });
        QVERIFY(run.run());
        // Read from the database after the run: the first row has its new text, the second still
        // has the text it was added with.
        QCOMPARE(program.database().exec(u"SELECT \"Question\" FROM \"Questions\" ORDER BY \"ID\""_s),
                 (QStringList{u"Исправленный"_s, u"Вопрос 2"_s}));
    }
};

GAI_FORMS_TEST_MAIN(TestStartup)
#include "tst_startup.moc"
