/*
 * Drives the sign-in dialog with typed logins and passwords and checks each outcome from the
 * recorded message boxes, the dialog's result and fields, and the rows left in the user table.
 * When a group is let in, the test goes on to build the main window from the same session and the
 * signed-in user, and compares its tabs and journal buttons with the expected row. The session is
 * declared before the dialog and the window that use it, so it is destroyed after them.
 */
#include "OfficeHarness.h"
#include "Warnings.h"
#include "db/Passwords.h"
#include "db/Session.h"
#include "office/JournalPage.h"
#include "office/OfficeWindow.h"
#include "office/SignIn.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Types the login and password into the dialog and presses "Войти".
void signIn(office::SignInDialog& dialog, const QString& login, const QString& password)
{
    // click() runs the connected slots before it returns, so callers can read the result and the
    // boxes at once, without exec() or an event loop.
    dialog.loginEdit()->setText(login);
    dialog.passwordEdit()->setText(password);
    dialog.signInButton()->click();
}

QStringList tabs(const QTabWidget* pages)
{
    QStringList titles;
    for (int i = 0; i < pages->count(); ++i)
        titles.append(pages->tabText(i));
    return titles;
}

} // namespace

// Getting into the desk: the exam program's users and passwords, then the desk's own rule by
// group, failing closed. A refused sign-in writes nothing; a sign-in that gets in stores the hash
// of a password still kept in the clear, as the exam program does.
class TestOfficeSignIn : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls init() before each data row, not once per test function.
    void init() { failOnUnexpectedWarnings(); }

    void byGroup_data()
    {
        // QFETCH looks a column up by name and type, so both must match the variables in
        // byGroup().
        QTest::addColumn<QString>("group");
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<QStringList>("pages");
        QTest::addColumn<bool>("protocols"); // the journal's print, PDF and CSV buttons
        QTest::newRow("1") << u"1"_s << true
                           << QStringList{u"Журнал"_s, u"Отчёты"_s, u"Банк билетов"_s, u"Файлы"_s, u"Копии базы"_s}
                           << true;
        // Pages and protocol buttons vary independently: group 2 has one page with the buttons,
        // group 4 has two pages without them.
        QTest::newRow("2") << u"2"_s << true << QStringList{u"Журнал"_s} << true;
        QTest::newRow("4") << u"4"_s << true << QStringList{u"Журнал"_s, u"Банк билетов"_s} << false;
        // For the refused groups the last two columns go unused, as byGroup() returns before
        // comparing them. The "x" row covers a group that is not a number.
        QTest::newRow("3") << u"3"_s << false << QStringList{} << false;
        QTest::newRow("7") << u"7"_s << false << QStringList{} << false;
        QTest::newRow("x") << u"x"_s << false << QStringList{} << false;
    }
    void byGroup()
    {
        QFETCH(QString, group);
        QFETCH(bool, allowed);
        QFETCH(QStringList, pages);
        QFETCH(bool, protocols);
        OfficeFixture fixture;
        fixture.database().addUser(u"кассир"_s, u"пароль-кассира"_s, group);
        db::Session session;
        office::SignInDialog dialog(session, fixture.database().folder());
        // Building the dialog must show nothing, so a box found later comes from the sign-in
        // itself.
        QCOMPARE(fixture.boxes().shown, QStringList());
        signIn(dialog, u"кассир"_s, u"пароль-кассира"_s);

        const QString stored = fixture.database().storedPassword(u"кассир"_s);
        if (!allowed) {
            QCOMPARE(fixture.boxes().shown,
                     QStringList{u"message: "_s + office::SignInDialog::refusedText(u"кассир"_s, group)});
            // Rejected is also the result of a QDialog that was never closed, so this proves that
            // accept() was not called, not that the dialog went away.
            QCOMPARE(dialog.result(), int(QDialog::Rejected));
            QCOMPARE(dialog.passwordEdit()->text(), QString());
            QCOMPARE(stored, u"пароль-кассира"_s);
            return;
        }
        QCOMPARE(fixture.boxes().shown, QStringList());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.signedIn().login, u"кассир"_s);
        QCOMPARE(dialog.signedIn().group, group);
        // The hash is checked by its prefix and by verifying the password against it, not against
        // a fixed text.
        QVERIFY(stored.startsWith(u"$argon2id$"_s));
        QVERIFY(db::passwords::verify(stored, u"пароль-кассира"_s));

        office::OfficeWindow window(session, fixture.database().folder(), dialog.signedIn());
        QCOMPARE(window.windowTitle(), u"Кабинет экзаменатора"_s);
        // Comparing lists checks the order of the tabs as well as their titles.
        QCOMPARE(tabs(window.pages()), pages);
        for (const QString& name : {u"printProtocols"_s, u"saveProtocols"_s, u"exportCsv"_s}) {
            auto* button = window.journal()->findChild<QPushButton*>(name);
            QVERIFY2(button, qPrintable(name));
            // The window is never shown, so isVisible() would be false for every button;
            // isVisibleTo() tells whether the button would appear once the window did.
            QCOMPARE(button->isVisibleTo(&window), protocols);
        }
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("noUsers");
        QTest::addColumn<QString>("message");
        // An unknown login and a wrong password give the same text, so the message does not reveal
        // which logins exist.
        QTest::newRow("wrong password") << u"group1"_s << u"pass-group2"_s << false
                                        << office::SignInDialog::wrongPasswordText();
        QTest::newRow("unknown login") << u"никто"_s << u"pass-group1"_s << false
                                       << office::SignInDialog::wrongPasswordText();
        QTest::newRow("login in another case")
            << u"GROUP1"_s << u"pass-group1"_s << false << office::SignInDialog::wrongPasswordText();
        QTest::newRow("no users at all") << u"admin"_s << u"admin"_s << true << office::SignInDialog::noUsersText();
    }
    void refusals()
    {
        QFETCH(QString, login);
        QFETCH(QString, password);
        QFETCH(bool, noUsers);
        QFETCH(QString, message);
        OfficeFixture fixture;
        // The quotes keep the mixed case of the table name, which PostgreSQL would otherwise fold
        // to lower case.
        if (noUsers)
            fixture.database().exec(u"DELETE FROM \"UsersU\""_s);
        db::Session session;
        office::SignInDialog dialog(session, fixture.database().folder());
        signIn(dialog, login, password);
        QCOMPARE(fixture.boxes().shown, QStringList{u"message: "_s + message});
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        // The login stays for another try; only the password is cleared.
        QCOMPARE(dialog.loginEdit()->text(), login);
        QCOMPARE(dialog.passwordEdit()->text(), QString());
        // Nothing was written: no first administrator, no user changed.
        QCOMPARE(fixture.database().exec(u"SELECT COUNT(*) FROM \"UsersU\""_s), QStringList{noUsers ? u"0"_s : u"4"_s});
    }

    // A damaged setting in gai.conf is shown at start, with its file and line, as the exam program
    // shows it.
    void damagedSettingsShownAtStart()
    {
        // A folder of its own: the settings of a folder are read once per process.
        QTemporaryDir folder;
        QFile conf(QDir(folder.path()).filePath(u"gai.conf"_s));
        QVERIFY(conf.open(QIODevice::WriteOnly));
        // The bad mode stands on the third line, after the comment and the section header, hence
        // the 3 looked for in the message.
        conf.write("; the desk's folder\n[EXAM]\nMODE=НЕТ\n");
        // Closing flushes the buffered text to disk before the dialog reads the file.
        conf.close();
        // Must exist before the dialog, whose constructor already raises the message.
        ScriptedMessageBoxes boxes;
        db::Session session;
        office::SignInDialog dialog(session, folder.path());
        // Stops the test on an empty list, on which first() may not be called.
        QCOMPARE(boxes.shown.size(), 1);
        const QString shown = boxes.shown.first();
        QVERIFY2(shown.startsWith(u"error: "_s) && shown.contains(u"gai.conf"_s) &&
                     shown.contains(u"unknown exam mode \"НЕТ\""_s) && shown.contains(u'3'),
                 qPrintable(shown));
    }
};

GAI_OFFICE_TEST_MAIN(TestOfficeSignIn)
#include "tst_officesignin.moc"
