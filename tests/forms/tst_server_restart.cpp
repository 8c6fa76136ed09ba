// The running program on a server that restarts under it: between two questions of an exam, during
// the question editor's post, at sign-in. Each operation either goes through on a fresh connection,
// or, while the server is down, fails once with the message that says so and goes through on the
// next try, in the same program; afterwards the tables hold every write once. Runs on a throwaway
// server of its own (tools/pg-server.sh), which it stops, starts and restarts.
#include "ProgramHarness.h"
#include "TestEngine.h"
#include "controls/DBGrid.h"
#include "db/Query.h"
#include "forms/Unit3.h"
#include "forms/Unit6.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <atomic>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

const QString kLogin = u"ученик"_s;
const QString kPassword = u"pw"_s;

bool s_serverDown = false;

// Stops, starts or restarts the test server, minding whether it is down for the cleanup.
void server(const QString& action)
{
    s_serverDown = action == u"stop"_s;
    testengine::controlServer(action);
}

// What happens to the server while the program waits at a step.
enum class Outage {
    Restart, // restarted: the next operation finds the connection gone and opens it again
    Down,    // stopped: the next operation fails; started again before the try after it
};

void addOutageRows()
{
    QTest::addColumn<Outage>("outage");
    QTest::newRow("server restarted") << Outage::Restart;
    QTest::newRow("server down, then back") << Outage::Down;
}

// The one box the error display shows when `what` failed with the server away.
bool isUnreachableBox(const QString& shown, const QString& what)
{
    return shown.startsWith(u"error: Сервер базы данных недоступен ("_s) &&
           shown.contains(u"). Не выполнено: "_s + what + u".\n"_s) && shown.contains(u"Ничего не потеряно."_s) &&
           shown.contains(u"как только сервер вернётся: тогда повторите действие."_s) && !shown.contains(u"FATAL"_s) &&
           !shown.contains(u"server closed the connection"_s) && !shown.contains(u"()"_s);
}

qint64 backendOf(const db::Connection& connection)
{
    QSqlQuery q(connection.database());
    if (!q.exec(u"SELECT pg_backend_pid()"_s) || !q.next())
        qFatal("pg_backend_pid: %s", qPrintable(q.lastError().text()));
    return q.value(0).toLongLong();
}

void pressAnswer(int option)
{
    QRadioButton* button =
        std::array{Form3->RadioButton1, Form3->RadioButton2, Form3->RadioButton3, Form3->RadioButton4}[option - 1];
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    QTest::mouseClick(Form3->Button1, Qt::LeftButton);
}

// The columns of the question table as the question editor's grid shows them.
enum Column { ID, Question, Answer1, Answer2, Answer3, Answer4, RightAnswer };

} // namespace

Q_DECLARE_METATYPE(Outage)

class TestServerRestart : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<ProgramFixture> m_program;

    ScriptedMessageBoxes& boxes() { return m_program->boxes(); }
    TempDatabase& database() { return m_program->database(); }

private slots:
    void init()
    {
        if (!testengine::isPostgres() || qEnvironmentVariable("GAI_TEST_PG_CTL").isEmpty())
            QSKIP("needs a throwaway server it may restart (tools/pg-server.sh)");
        m_program = std::make_unique<ProgramFixture>();
    }
    void cleanup()
    {
        // A test that failed with the server stopped leaves it running for the next one.
        if (s_serverDown)
            server(u"start"_s);
        m_program.reset();
    }

    // The server goes between the first and the second of three questions. Restarted, the exam
    // goes on and is recorded at its end. Down, the questions already read go on, the end message
    // comes with the message that the exam could not be recorded; once the server is back the
    // next press of "Ответить" records it. Either way the exam is counted once, with its answers.
    void examBetweenQuestions_data() { addOutageRows(); }
    void examBetweenQuestions()
    {
        QFETCH(Outage, outage);
        database().addUser(kLogin, db::passwords::hash(kPassword), u"3"_s, u"-1"_s, u"4"_s, u"1"_s);
        for (const QString& n : {u"1"_s, u"2"_s, u"3"_s})
            database().addQuestion(u"Вопрос "_s + n, {n + u".1"_s, n + u".2"_s, n + u".3"_s, n + u".4"_s}, u"2"_s);
        QVERIFY(::signIn(kLogin, kPassword));
        Form1->N2->trigger();
        QVERIFY(Form3->isVisible());
        QCOMPARE(Form3->Label1->text(), u"Вопрос 1"_s);
        pressAnswer(2);
        QCOMPARE(Form3->Label1->text(), u"Вопрос 2"_s);

        server(outage == Outage::Restart ? u"restart"_s : u"stop"_s);
        pressAnswer(2);
        QCOMPARE(Form3->Label1->text(), u"Вопрос 3"_s);
        pressAnswer(1);
        const QString end = u"message: Закончено, правильных ответов: 2"_s;
        if (outage == Outage::Down) {
            QCOMPARE(boxes().shown.size(), 2);
            QCOMPARE(boxes().shown.constFirst(), end);
            QVERIFY2(isUnreachableBox(boxes().shown.constLast(), u"запись экзамена"_s),
                     qPrintable(boxes().shown.constLast()));
            // Pressed again while the server is still away: the same message, nothing else.
            boxes().shown.clear();
            QTest::mouseClick(Form3->Button1, Qt::LeftButton);
            QCOMPARE(boxes().shown.size(), 1);
            QVERIFY2(isUnreachableBox(boxes().shown.constFirst(), u"запись экзамена"_s),
                     qPrintable(boxes().shown.constFirst()));
            boxes().shown.clear();
            server(u"start"_s);
            QCOMPARE(database().exec(u"SELECT COUNT(*) FROM \"Attempts\""_s), QStringList{u"0"_s});
            QTest::mouseClick(Form3->Button1, Qt::LeftButton);
        }
        QCOMPARE(boxes().shown.join(u"\n// "_s), end);
        QCOMPARE(database().exec(u"SELECT \"TriesU\", \"BestU\" FROM \"UsersU\""_s), QStringList{u"5|2"_s});
        QCOMPARE(database().exec(u"SELECT \"NameU\", \"Questions\", \"RightAnswers\" FROM \"Attempts\""_s),
                 QStringList{kLogin + u"|3|2"_s});
        QCOMPARE(database().exec(u"SELECT \"Position\", \"Chosen\", \"Correct\" FROM \"AttemptAnswers\" "
                                 "ORDER BY \"Position\""_s),
                 (QStringList{u"1|2|1"_s, u"2|2|1"_s, u"3|1|0"_s}));

        // Pressed once more, and a new exam started: the recorded exam is not counted again.
        boxes().shown.clear();
        QTest::mouseClick(Form3->Button1, Qt::LeftButton);
        Form1->N2->trigger();
        QCOMPARE(Form3->Label1->text(), u"Вопрос 1"_s);
        QCOMPARE(boxes().shown, QStringList());
        QCOMPARE(Form3->Panels[0]->text(), u"Попыток: 5"_s);
        QCOMPARE(database().exec(u"SELECT COUNT(*) FROM \"Attempts\""_s), QStringList{u"1"_s});
    }

    // An exam ended while the server was down and the examinee started a new one once it was back:
    // the ended exam is recorded before the new one starts.
    void unrecordedExamIsRecordedAtTheNextStart()
    {
        database().addUser(kLogin, db::passwords::hash(kPassword), u"3"_s, u"-1"_s, u"0"_s, u"0"_s);
        database().addQuestion(u"Вопрос 1"_s, {u"а"_s, u"б"_s, u"в"_s, u"г"_s}, u"1"_s);
        QVERIFY(::signIn(kLogin, kPassword));
        Form1->N2->trigger();
        server(u"stop"_s);
        pressAnswer(1);
        QCOMPARE(boxes().shown.size(), 2);
        server(u"start"_s);
        boxes().shown.clear();
        Form1->N2->trigger();
        QCOMPARE(boxes().shown, QStringList{u"message: Закончено, правильных ответов: 1"_s});
        QCOMPARE(Form3->Panels[0]->text(), u"Попыток: 1"_s);
        QCOMPARE(database().exec(u"SELECT \"TriesU\", \"BestU\" FROM \"UsersU\""_s), QStringList{u"1|1"_s});
        QCOMPARE(database().exec(u"SELECT COUNT(*) FROM \"Attempts\""_s), QStringList{u"1"_s});
    }

    // The question editor writes a changed row when the next row becomes current. The server
    // restarts before that post, or while the post waits for a row another session has locked;
    // or it is down at the post, which then fails with the row kept in edit mode and goes through
    // at the next move once the server is back. The row is written once; no row is added.
    void questionEditorPost_data()
    {
        QTest::addColumn<Outage>("outage");
        QTest::addColumn<bool>("duringPost");
        QTest::newRow("server restarted before the post") << Outage::Restart << false;
        QTest::newRow("server restarted during the post") << Outage::Restart << true;
        QTest::newRow("server down, then back") << Outage::Down << false;
    }
    void questionEditorPost()
    {
        QFETCH(Outage, outage);
        QFETCH(bool, duringPost);
        m_program->addUser(u"admin"_s, kPassword, u"1"_s);
        const QStringList answers{u"а"_s, u"б"_s, u"в"_s, u"г"_s};
        database().addQuestion(u"Вопрос 1"_s, answers, u"1"_s);
        database().addQuestion(u"Вопрос 2"_s, answers, u"2"_s);
        QVERIFY(::signIn(u"admin"_s, kPassword));
        Form1->N8->trigger();
        controls::DBGrid* grid = Form6->DBGrid1;
        QVERIFY(Form6->isVisible());
        grid->setFocus(Qt::OtherFocusReason);
        clickCell(grid, 0, Question);
        QTest::keyClick(grid, Qt::Key_F2);
        QLineEdit* editor = cellEditor(grid);
        QVERIFY(editor);
        editor->selectAll();
        typeText(editor, u"Вопрос исправлен"_s);
        QTest::keyClick(editor, Qt::Key_Return);
        QCOMPARE(Form6->Query1->state(), db::Query::State::Edit);

        std::thread restarter;
        std::atomic<bool> restarted = false;
        const QString holder = u"lock-holder"_s;
        if (duringPost) {
            QSqlDatabase locking = testengine::connectToServer(holder, database().serverDatabase());
            QSqlQuery q(locking);
            QVERIFY(q.exec(u"BEGIN"_s));
            QVERIFY(q.exec(u"SELECT * FROM \"Questions\" FOR UPDATE"_s));
            const qint64 workstation = backendOf(m_program->session().connection(u"GAI"_s));
            const QString serverDatabase = database().serverDatabase();
            // Waits until the program's update waits for the lock, then restarts the server.
            restarter = std::thread([=, &restarted] {
                {
                    QSqlDatabase watcher = testengine::connectToServer(u"watcher"_s, serverDatabase);
                    QSqlQuery w(watcher);
                    for (int i = 0; i < 1000; ++i) {
                        w.prepare(u"SELECT 1 FROM pg_stat_activity WHERE pid = ? AND wait_event_type = 'Lock'"_s);
                        w.bindValue(0, workstation);
                        if (w.exec() && w.next()) {
                            restarted = true;
                            break;
                        }
                        QThread::msleep(10);
                    }
                    watcher.close();
                }
                QSqlDatabase::removeDatabase(u"watcher"_s);
                server(u"restart"_s);
            });
        } else {
            server(outage == Outage::Restart ? u"restart"_s : u"stop"_s);
        }

        QTest::keyClick(grid, Qt::Key_Down);
        if (restarter.joinable())
            restarter.join();
        if (duringPost) {
            QVERIFY(restarted);
            QSqlDatabase::database(holder, false).close();
            QSqlDatabase::removeDatabase(holder);
        }
        if (outage == Outage::Down) {
            QCOMPARE(boxes().shown.size(), 1);
            QVERIFY2(isUnreachableBox(boxes().shown.constFirst(), u"сохранение записи"_s),
                     qPrintable(boxes().shown.constFirst()));
            QCOMPARE(Form6->Query1->state(), db::Query::State::Edit);
            QCOMPARE(Form6->Query1->recNo(), 1);
            boxes().shown.clear();
            server(u"start"_s);
            QTest::keyClick(grid, Qt::Key_Down);
        }
        QCOMPARE(boxes().shown, QStringList());
        QCOMPARE(Form6->Query1->state(), db::Query::State::Browse);
        QCOMPARE(Form6->Query1->recNo(), 2);
        QCOMPARE(
            database().exec(u"SELECT \"Question\", \"Answer1\", \"RightAnswer\" FROM \"Questions\" ORDER BY \"ID\""_s),
            (QStringList{u"Вопрос исправлен|а|1"_s, u"Вопрос 2|а|2"_s}));
        QCOMPARE(cellText(grid, 0, Question), u"Вопрос исправлен"_s);
    }

    // Sign-in with the program's connection already open (a mistyped password before) or not yet
    // opened (the first press of "ОК"). Restarted, the sign-in goes through at once; down, it fails
    // with the message, the dialog stays, and the next "ОК" signs in. A password kept in the clear
    // is hashed at that sign-in, in the one row.
    void signingIn_data()
    {
        QTest::addColumn<Outage>("outage");
        QTest::addColumn<bool>("connected");
        QTest::newRow("server restarted, connection open") << Outage::Restart << true;
        QTest::newRow("server down, connection open") << Outage::Down << true;
        QTest::newRow("server down at the first sign-in") << Outage::Down << false;
    }
    void signingIn()
    {
        QFETCH(Outage, outage);
        QFETCH(bool, connected);
        database().addUser(kLogin, kPassword, u"3"_s, u"-1"_s, u"2"_s, u"1"_s); // an imported clear password
        QStringList boxesAtLogin;
        QString caption;
        ProgramRun run;
        run.atLogin([&] {
               if (connected) {
                   typeLogin(kLogin, u"неверный"_s);
                   boxesAtLogin.append(boxes().shown);
                   boxes().shown.clear();
               }
               server(outage == Outage::Restart ? u"restart"_s : u"stop"_s);
               typeLogin(kLogin, kPassword);
               if (outage == Outage::Down) {
                   boxesAtLogin.append(boxes().shown);
                   boxes().shown.clear();
                   boxesAtLogin.append(Form2->isVisible() ? u"dialog stays"_s : u"dialog gone"_s);
                   server(u"start"_s);
                   typeLogin(kLogin, kPassword);
               }
           })
            .afterSignIn([&] {
                caption = Form1->windowTitle();
                Form1->close();
            });
        QVERIFY(run.run(60000));
        QCOMPARE(boxes().shown, QStringList());
        QCOMPARE(caption, u"Система ГАИ. Пользователь: "_s + kLogin);
        QStringList expected;
        if (connected)
            expected.append(u"message: Нет таких"_s);
        if (outage == Outage::Down) {
            QCOMPARE(boxesAtLogin.size(), expected.size() + 2);
            // Before the first sign-in the connection is opened by the press; after it, reopened
            // by the read.
            const QString what = connected ? u"чтение данных"_s : u"открытие базы данных"_s;
            QVERIFY2(isUnreachableBox(boxesAtLogin.at(expected.size()), what),
                     qPrintable(boxesAtLogin.at(expected.size())));
            expected.append(boxesAtLogin.at(expected.size()));
            expected.append(u"dialog stays"_s);
        }
        QCOMPARE(boxesAtLogin, expected);
        const QStringList rows =
            database().exec(u"SELECT \"NameU\", \"GroupU\", \"TriesU\", \"BestU\", \"PassU\" FROM \"UsersU\""_s);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.constFirst().section(u'|', 0, 3), kLogin + u"|3|2|1"_s);
        QVERIFY(db::passwords::verify(rows.constFirst().section(u'|', 4), kPassword));
        QVERIFY(rows.constFirst().section(u'|', 4) != kPassword);
    }
};

int main(int argc, char** argv)
{
    if (const int status = testengine::announceEngine(); status != 0)
        return status;
    forms::Application application(argc, argv);
    db::passwords::setStrength(db::passwords::Strength::Minimum);
    TestServerRestart test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_server_restart.moc"
