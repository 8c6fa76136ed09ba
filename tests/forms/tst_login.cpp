/*
 * Drives the real sign-in dialog Form2 and the main window Form1, and checks which logins are let
 * in, which menu rights follow and what the user table holds afterwards. A test builds a
 * ProgramFixture, prepares its rows and box answers, then hands callbacks to a ProgramRun and
 * starts it with run(). The callbacks type, copy what is on screen into locals and end the
 * program; the comparisons come after run(), because a failing QCOMPARE inside a lambda would
 * leave just that lambda. A callback that must not sign in has to dismiss the dialog itself, as a
 * refused attempt leaves it open.
 */
#include "ProgramHarness.h"
#include "db/Query.h"

#include <QLabel>
#include <QPushButton>
#include <QStyle>

using namespace Qt::StringLiterals;

namespace {

// The menu items as the person sees them: the object names of those disabled.
QStringList disabledItems()
{
    QStringList names;
    // The result follows this fixed order, so expected lists must be written in it too: N6 before
    // N8, whatever order the program disabled them in.
    for (QAction* item :
         {Form1->N1, Form1->N2, Form1->N3, Form1->N4, Form1->N5, Form1->N6, Form1->N7, Form1->N8, Form1->N9}) {
        if (!item->isEnabled())
            names.append(item->objectName());
    }
    return names;
}

// What the program showed after an attempt to sign in that should have left the dialog open.
struct AfterAttempt {
    // Every box since the fixture was built, not just those of this attempt: a third refused
    // attempt sees three entries.
    QStringList boxes;
    // True if the dialog is visible and also the active modal widget, so a message box still
    // standing over it would count as not open.
    bool dialogOpen = false;
    QString login;
    QString password;
    // The title of the main window, which stays "Form1" until somebody is signed in.
    QString caption;
    QStringList disabled;
};

// Makes one attempt through the dialog and takes the snapshot right afterwards, inside the same
// callback, while the dialog is still there to be read. The caller then decides whether to try
// again or to dismiss it.
AfterAttempt attempt(ProgramFixture& program, const QString& login, const QString& password)
{
    typeLogin(login, password);
    // The braces fill AfterAttempt by position, so this order must match the order of its fields;
    // login, password and caption are all strings, and swapping them would still compile.
    return {program.boxes().shown, Form2->isVisible() && QApplication::activeModalWidget() == Form2,
            Form2->Edit1->text(),  Form2->Edit2->text(),
            Form1->windowTitle(),  disabledItems()};
}

} // namespace

class TestLogin : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function and again before each data row.
    void init() { failOnUnexpectedWarnings(); }

    void dialogLayout()
    {
        ProgramFixture program;
        QCOMPARE(Form2->windowTitle(), u"Авторизация"_s);
        QCOMPARE(Form2->size(), QSize(227, 122));
        // Equal minimum and maximum sizes are what keep the person from resizing the dialog.
        QCOMPARE(Form2->minimumSize(), Form2->maximumSize());
        QVERIFY(!(Form2->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QCOMPARE(Form2->pos(), QPoint(274, 154));
        QCOMPARE(Form2->Label1->text(), u"Логин"_s);
        QCOMPARE(Form2->Label2->text(), u"Пароль"_s);
        QCOMPARE(Form2->Button1->text(), u"ОК"_s);
        QCOMPARE(Form2->Button2->text(), u"Отмена"_s);
        QVERIFY(Form2->Button1->isDefault());
        QCOMPARE(Form2->Edit1->text(), QString());
        QCOMPARE(Form2->Edit2->echoMode(), QLineEdit::Password);
        // The style hint is a character code, asked for Edit2 itself so that a style applied to
        // that one field counts too.
        QCOMPARE(QChar(Form2->Edit2->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, Form2->Edit2)),
                 u'*');
        QCOMPARE(Form2->Query1->objectName(), u"Query1"_s);
        QVERIFY(Form2->Query1->requestLive());

        QWidget* focus = nullptr;
        QStringList tabOrder;
        ProgramRun run;
        // Focus arrives with the window's activation, which the platform reports a moment later.
        run.when([] { return QApplication::activeModalWidget() == Form2 && QApplication::focusWidget(); },
                 [&] {
                     // Both values are read before the click on Button2, since that click ends the
                     // dialog and the focus with it.
                     focus = QApplication::focusWidget();
                     // The local list hides the helper of the same name, hence the leading colons.
                     tabOrder = ::tabOrder(Form2->Edit1, 4);
                     Form2->Button2->click();
                 });
        QVERIFY(run.run());
        QCOMPARE(focus, Form2->Edit1);
        // The extra parentheses are needed because the preprocessor would take the commas inside
        // the braces for further macro arguments.
        QCOMPARE(tabOrder, (QStringList{u"Edit1"_s, u"Edit2"_s, u"Button1"_s, u"Button2"_s}));
    }

    // Each group's menu rights after a successful sign-in; the caption names the user.
    void signInAppliesGroupRights_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QStringList>("disabled");
        QTest::newRow("1 админ") << u"1"_s << QStringList();
        QTest::newRow("2 п_юзер") << u"2"_s << QStringList{u"N6"_s, u"N8"_s};
        QTest::newRow("3 юзер") << u"3"_s << QStringList{u"N5"_s};
        QTest::newRow("4 корректор") << u"4"_s << QStringList{u"N6"_s, u"N9"_s};
        // A number outside 1 to 4 is no error: it gets the same rights as group 3, with just N5
        // disabled.
        QTest::newRow("outside: 0") << u"0"_s << QStringList{u"N5"_s};
        QTest::newRow("outside: 5") << u"5"_s << QStringList{u"N5"_s};
        QTest::newRow("outside: -1") << u"-1"_s << QStringList{u"N5"_s};
        // A leading blank and a plus sign still read as 2, while a trailing blank is refused; see
        // "trailing blank" in nonIntegerGroupKeepsTheDialog_data.
        QTest::newRow("blanks and sign: ' +2'") << u" +2"_s << QStringList{u"N6"_s, u"N8"_s};
        // Both hexadecimal spellings are read as numbers: "$4" gives the rights of group 4, "0x1"
        // those of group 1.
        QTest::newRow("hex: $4") << u"$4"_s << QStringList{u"N6"_s, u"N9"_s};
        QTest::newRow("hex: 0x1") << u"0x1"_s << QStringList();
    }
    void signInAppliesGroupRights()
    {
        QFETCH(QString, group);
        QFETCH(QStringList, disabled);
        ProgramFixture program;
        // A first row with another login and group 1. If the rights came from this row instead of
        // the matching one, nothing would be disabled and the rows that expect disabled items
        // would fail.
        program.addUser(u"петров"_s, u"другой"_s, u"1"_s);
        program.addUser(u"Иванов И.И."_s, u"пароль 1"_s, group);

        QStringList shownDuringSignIn;
        QStringList disabledBefore;
        QString captionBefore;
        QStringList disabledAfter;
        QString captionAfter;
        bool maximized = false;
        QStringList windows;
        QString signedInName;
        ProgramRun run;
        run.atLogin([&] {
               // Taken before typing, to show that the main window is still hidden and that its
               // items start out enabled, so the disabled ones found later are the work of the
               // sign-in.
               shownDuringSignIn = visibleWindows();
               disabledBefore = disabledItems();
               captionBefore = Form1->windowTitle();
               typeLogin(u"Иванов И.И."_s, u"пароль 1"_s);
           })
            .afterSignIn([&] {
                disabledAfter = disabledItems();
                captionAfter = Form1->windowTitle();
                maximized = Form1->isMaximized();
                windows = visibleWindows();
                // Field numbers start at 0 with the key, so 1 is the user's name.
                signedInName = Form2->Query1->fieldText(1);
                // Ends the program through its own menu; run() then returns and the exit code can
                // be checked.
                Form1->N4->trigger();
            });
        QVERIFY(run.run());
        QCOMPARE(run.exitCode(), 0);
        QCOMPARE(program.boxes().shown, QStringList());
        QCOMPARE(shownDuringSignIn, QStringList{u"Form2"_s});
        QCOMPARE(disabledBefore, QStringList());
        QCOMPARE(captionBefore, u"Form1"_s);
        QCOMPARE(disabledAfter, disabled);
        QCOMPARE(captionAfter, u"Система ГАИ. Пользователь: Иванов И.И."_s);
        QVERIFY(maximized);
        QCOMPARE(windows, QStringList{u"Form1"_s});
        QCOMPARE(signedInName, u"Иванов И.И."_s);
    }

    // A group that is not an integer: the conversion error, every item still enabled, the
    // dialog open; the person can still cancel.
    void nonIntegerGroupKeepsTheDialog_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("error");
        QTest::newRow("word") << u"админ"_s << u"error: 'админ' is not a valid integer value."_s;
        QTest::newRow("empty") << QString() << u"error: '' is not a valid integer value."_s;
        // One more than 2147483647, the largest signed 32-bit integer, so it is refused and not
        // wrapped to a negative group.
        QTest::newRow("beyond 32 bits") << u"2147483648"_s << u"error: '2147483648' is not a valid integer value."_s;
        QTest::newRow("trailing blank") << u"1 "_s << u"error: '1 ' is not a valid integer value."_s;
    }
    void nonIntegerGroupKeepsTheDialog()
    {
        QFETCH(QString, group);
        QFETCH(QString, error);
        ProgramFixture program;
        program.addUser(u"ivan"_s, u"pw"_s, group);
        AfterAttempt after;
        ProgramRun run;
        run.atLogin([&] {
            // Login and password are both right here, so the attempt gets past the check of the
            // password and fails on the group alone; a wrong password would show "Нет таких"
            // instead.
            after = attempt(program, u"ivan"_s, u"pw"_s);
            Form2->Button2->click();
        });
        QVERIFY(run.run());
        QCOMPARE(after.boxes, QStringList{error});
        QVERIFY(after.dialogOpen);
        QCOMPARE(after.caption, u"Form1"_s);
        QCOMPARE(after.disabled, QStringList());
    }

    // No row verifies: "Нет таких", the texts stay as typed, and the next try can succeed.
    void wrongLoginOrPasswordSaysNoSuch_data()
    {
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("password");
        QTest::newRow("unknown login") << u"сидоров"_s << u"секрет"_s;
        QTest::newRow("wrong password") << u"иванов"_s << u"Секрет"_s;
        QTest::newRow("login in other case") << u"Иванов"_s << u"секрет"_s;
        QTest::newRow("login with trailing blank") << u"иванов "_s << u"секрет"_s;
        QTest::newRow("password with trailing blank") << u"иванов"_s << u"секрет "_s;
        QTest::newRow("empty password") << u"иванов"_s << QString();
        QTest::newRow("both empty") << QString() << QString();
        QTest::newRow("the stored hash typed as password") << u"петров"_s << u"<hash>"_s;
    }
    void wrongLoginOrPasswordSaysNoSuch()
    {
        QFETCH(QString, login);
        QFETCH(QString, password);
        ProgramFixture program;
        program.addUser(u"иванов"_s, u"секрет"_s, u"3"_s);
        const QString hash = db::passwords::hash(u"п"_s);
        // This row stores the hash itself, so the test knows the exact text in the table. A
        // password stored in the clear is accepted as typed, and a stored hash must not be
        // accepted in that same way.
        program.database().addUser(u"петров"_s, hash, u"3"_s);
        // The hash is computed while the test runs, so the data row can just name it and the text
        // is put in here.
        if (password == u"<hash>"_s)
            password = hash;

        QList<AfterAttempt> attempts;
        QString caption;
        ProgramRun run;
        run.atLogin([&] {
               for (int i = 0; i < 3; ++i)
                   attempts.append(attempt(program, login, password));
               // After three refusals the right pair must still be accepted, which shows that
               // failed attempts do not lock the dialog or spoil its query.
               typeLogin(u"иванов"_s, u"секрет"_s);
           })
            .afterSignIn([&] {
                caption = Form1->windowTitle();
                Form1->close();
            });
        QVERIFY(run.run());
        QCOMPARE(attempts.size(), 3);
        for (int i = 0; i < 3; ++i) {
            // The boxes add up over the attempts: one entry for i = 0, two for i = 1, three for i
            // = 2.
            QCOMPARE(attempts[i].boxes, QStringList(i + 1, u"message: Нет таких"_s));
            QVERIFY(attempts[i].dialogOpen);
            QCOMPARE(attempts[i].login, login);
            QCOMPARE(attempts[i].password, password);
            QCOMPARE(attempts[i].caption, u"Form1"_s);
        }
        QCOMPARE(caption, u"Система ГАИ. Пользователь: иванов"_s);
    }

    // Typed text is a value, never part of the statement: each login and password below is
    // stored as it is, signs in as itself, and a near miss matches nothing.
    void typedTextIsMatchedLiterally_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("double quotes") << u"\"иванов\""_s;
        QTest::newRow("single quote") << u"o'brien"_s;
        QTest::newRow("always true") << u"' OR '1'='1"_s;
        QTest::newRow("always true, double") << u"\" OR \"\"=\""_s;
        QTest::newRow("comment") << u"admin'--"_s;
        QTest::newRow("statement") << u"x'; DROP TABLE UsersU; --"_s;
        QTest::newRow("brackets") << u"[NameU] (1) {2}"_s;
        QTest::newRow("parameter") << u":login"_s;
        QTest::newRow("alias") << u"\":GAI:UsersU.DB\""_s;
        QTest::newRow("wildcards") << u"%_*?"_s;
        QTest::newRow("backslash") << u"a\\b"_s;
    }
    void typedTextIsMatchedLiterally()
    {
        QFETCH(QString, text);
        ProgramFixture program;
        // The neighbour is in group 1 and the typed user in group 2, so the disabled items at the
        // end tell which of the two was signed in.
        program.addUser(u"admin"_s, u"admin"_s, u"1"_s);
        program.addUser(text, text, u"2"_s);

        QList<AfterAttempt> misses;
        QString caption;
        QStringList disabled;
        ProgramRun run;
        run.atLogin([&] {
               // Three near misses: the right login with the neighbour's password, the neighbour's
               // login with this password, and this login with one letter too many. Text that
               // leaked into the statement could make one of them match.
               misses.append(attempt(program, text, u"admin"_s));
               misses.append(attempt(program, u"admin"_s, text));
               misses.append(attempt(program, text + u"x"_s, text));
               typeLogin(text, text);
           })
            .afterSignIn([&] {
                caption = Form1->windowTitle();
                disabled = disabledItems();
                Form1->close();
            });
        QVERIFY(run.run());
        QCOMPARE(misses.size(), 3);
        // The last snapshot is enough, because its list also holds the boxes of the two attempts
        // before it.
        QCOMPARE(misses.last().boxes, QStringList(3, u"message: Нет таких"_s));
        QCOMPARE(caption, u"Система ГАИ. Пользователь: "_s + text);
        QCOMPARE(disabled, (QStringList{u"N6"_s, u"N8"_s}));
        // Two rows left means the table survived, also for the text that spells out a DROP TABLE.
        QCOMPARE(program.database().exec(u"SELECT COUNT(*) FROM \"UsersU\""_s), QStringList{u"2"_s});
    }

    // Several rows of one login: the first whose password verifies is the signed-in record.
    void firstVerifiedRowIsTheSignedInRecord()
    {
        ProgramFixture program;
        // Row 1 has the login but another password and must be passed over. Rows 2 and 3 both
        // verify, and their groups differ: stopping at row 2 gives N6 and N9, going on to row 3
        // would give N6 and N8.
        program.addUser(u"иванов"_s, u"другой"_s, u"1"_s);
        program.addUser(u"иванов"_s, u"общий"_s, u"4"_s);
        program.addUser(u"иванов"_s, u"общий"_s, u"2"_s);
        QStringList disabled;
        int position = 0;
        QString group;
        ProgramRun run;
        run.atLogin([&] { typeLogin(u"иванов"_s, u"общий"_s); }).afterSignIn([&] {
            disabled = disabledItems();
            // Records are counted from 1, so the second row added is expected at 2; the initial 0
            // would show that the callback never ran.
            position = Form2->Query1->recNo();
            group = Form2->Query1->fieldText(u"GroupU"_s);
            Form1->close();
        });
        QVERIFY(run.run());
        QCOMPARE(disabled, (QStringList{u"N6"_s, u"N9"_s}));
        QCOMPARE(position, 2);
        QCOMPARE(group, u"4"_s);
    }

    // The record stays open on the signed-in row, live, for the exam to write through.
    void signedInRecordStaysOpenAndWritable()
    {
        ProgramFixture program;
        program.addUser(u"a"_s, u"1"_s, u"3"_s);
        program.addUser(u"b"_s, u"2"_s, u"3"_s);
        ProgramRun run;
        db::Query::State state{};
        // Signs in as the second user, so a write that went to the first record instead would show
        // up in the row of "a".
        run.atLogin([&] { typeLogin(u"b"_s, u"2"_s); }).afterSignIn([&] {
            state = Form2->Query1->state();
            Form2->Query1->edit();
            // Field 5, counted from 0, is TriesU, as the rows read back below show.
            Form2->Query1->setFieldText(5, u"7"_s);
            Form2->Query1->post();
            Form1->close();
        });
        QVERIFY(run.run());
        QCOMPARE(state, db::Query::State::Browse);
        // Each row comes back as one string with its columns joined by "|". It is read from the
        // table, not from Query1, so it proves that post() wrote the value.
        QCOMPARE(program.database().exec(u"SELECT \"NameU\", \"TriesU\" FROM \"UsersU\" ORDER BY \"ID\""_s),
                 (QStringList{u"a|0"_s, u"b|7"_s}));
    }

    // A row still holding its password in the clear signs in and is stored hashed from then on.
    void cleartextPasswordIsHashedAtSignIn()
    {
        ProgramFixture program;
        program.database().addUser(u"старый"_s, u"пароль"_s, u"3"_s);
        // The same password in the clear under another login: signing in may rewrite the row of
        // the person who signed in and must leave this one as it was.
        program.database().addUser(u"другой"_s, u"пароль"_s, u"3"_s);
        ProgramRun run;
        run.atLogin([&] { typeLogin(u"старый"_s, u"пароль"_s); }).afterSignIn([&] { Form1->close(); });
        QVERIFY(run.run());
        const QStringList stored = program.database().exec(u"SELECT \"PassU\" FROM \"UsersU\" ORDER BY \"ID\""_s);
        QCOMPARE(stored.size(), 2);
        QVERIFY2(stored[0].startsWith(u"$argon2id$"_s), qPrintable(stored[0]));
        QVERIFY(db::passwords::verify(stored[0], u"пароль"_s));
        QCOMPARE(stored[1], u"пароль"_s);
    }

    // The engine refuses (the user table is missing): its message, and the dialog stays.
    void engineErrorKeepsTheDialog()
    {
        ProgramFixture program;
        // The table goes after the fixture is built and before the run, so the error appears when
        // the attempt looks up the login.
        program.database().exec(u"DROP TABLE \"UsersU\""_s);
        AfterAttempt after;
        ProgramRun run;
        run.atLogin([&] {
            after = attempt(program, u"ivan"_s, u"pw"_s);
            QTest::keyClick(Form2, Qt::Key_Escape);
        });
        QVERIFY(run.run());
        QCOMPARE(after.boxes.size(), 1);
        // The wording belongs to the engine, so the test asks just for an error box that names the
        // missing table.
        QVERIFY2(after.boxes[0].startsWith(u"error: "_s) && after.boxes[0].contains(u"UsersU"_s),
                 qPrintable(after.boxes[0]));
        QVERIFY(after.dialogOpen);
        QCOMPARE(after.login, u"ivan"_s);
        QCOMPARE(after.caption, u"Form1"_s);
    }

    // An empty user table: "ОК" offers to make the typed login the first administrator.
    void firstRunCreatesTheAdministrator()
    {
        ProgramFixture program;
        // Answers must be in place before the run, as the question comes up while typeLogin is
        // still at work; true stands for Yes.
        program.boxes().answers = {true};
        QString caption;
        QStringList disabled;
        ProgramRun run;
        run.atLogin([&] { typeLogin(u"начальник"_s, u"пароль"_s); }).afterSignIn([&] {
            caption = Form1->windowTitle();
            disabled = disabledItems();
            Form1->close();
        });
        QVERIFY(run.run());
        QCOMPARE(program.boxes().shown.size(), 1);
        QVERIFY(program.boxes().shown[0].startsWith(u"yes/no: "_s));
        QVERIFY(program.boxes().shown[0].contains(u"начальник"_s));
        QCOMPARE(caption, u"Система ГАИ. Пользователь: начальник"_s);
        QCOMPARE(disabled, QStringList());
        const QStringList rows = program.database().exec(u"SELECT \"NameU\", \"GroupU\", \"PassU\" FROM \"UsersU\""_s);
        QCOMPARE(rows.size(), 1);
        QVERIFY(rows[0].startsWith(u"начальник|1|$argon2id$"_s));
        // section(u'|', 2) takes everything from the third field to the end of the row, which is
        // the stored hash.
        QVERIFY(db::passwords::verify(rows[0].section(u'|', 2), u"пароль"_s));
    }

    // Answered No, or with nothing typed, nothing is created and the dialog stays.
    void firstRunWithoutConsentCreatesNothing_data()
    {
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("box");
        QTest::newRow("answered No") << u"начальник"_s << u"пароль"_s << u"yes/no: "_s;
        // With a field left empty the program shows a plain message instead of the question, so
        // the prepared No is not what prevents the new row here.
        QTest::newRow("no login") << QString() << u"пароль"_s << u"message: "_s;
        QTest::newRow("no password") << u"начальник"_s << QString() << u"message: "_s;
    }
    void firstRunWithoutConsentCreatesNothing()
    {
        QFETCH(QString, login);
        QFETCH(QString, password);
        QFETCH(QString, box);
        ProgramFixture program;
        program.boxes().answers = {false};
        AfterAttempt after;
        ProgramRun run;
        run.atLogin([&] {
            after = attempt(program, login, password);
            // Closes the window directly, a third way out of the dialog beside Button2 and Esc.
            Form2->close();
        });
        QVERIFY(run.run());
        QCOMPARE(after.boxes.size(), 1);
        QVERIFY2(after.boxes[0].startsWith(box), qPrintable(after.boxes[0]));
        QVERIFY(after.dialogOpen);
        QCOMPARE(after.caption, u"Form1"_s);
        QCOMPARE(program.database().exec(u"SELECT COUNT(*) FROM \"UsersU\""_s), QStringList{u"0"_s});
    }

    // Once any user exists, nothing is ever offered, whatever is typed.
    void noFirstRunWhenUsersExist()
    {
        ProgramFixture program;
        // The group of this user is not a number, so even an account that could not complete a
        // sign-in counts as an existing user.
        program.database().addUser(u"кто-то"_s, u"x"_s, u"не число"_s);
        // Two Yes answers lie ready: if the program did offer to create an administrator, it would
        // be accepted and the count at the end would be 2.
        program.boxes().answers = {true, true};
        AfterAttempt after;
        ProgramRun run;
        run.atLogin([&] {
            // The snapshot can be dropped, since the boxes of this attempt are also in the next
            // one.
            attempt(program, u"начальник"_s, u"пароль"_s);
            after = attempt(program, u"кто-то"_s, u"неверный"_s);
            Form2->Button2->click();
        });
        QVERIFY(run.run());
        QCOMPARE(after.boxes, QStringList(2, u"message: Нет таких"_s));
        QCOMPARE(program.database().exec(u"SELECT COUNT(*) FROM \"UsersU\""_s), QStringList{u"1"_s});
    }
};

GAI_FORMS_TEST_MAIN(TestLogin)
#include "tst_login.moc"
