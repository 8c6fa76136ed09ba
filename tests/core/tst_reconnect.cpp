// A workstation on a server that restarts, ends its session or goes away for a while: the next
// operation opens the connection again and carries on; nothing is lost and nothing is written
// twice. Runs on a throwaway server of its own (tools/pg-server.sh), which it stops and restarts.
#include "DatasetHelpers.h"
#include "FinishedAttempt.h"
#include "SessionEndingProxy.h"
#include "TempDatabase.h"
#include "core/AttemptRecord.h"
#include "db/Errors.h"
#include "db/Query.h"
#include "db/Schema.h"
#include "db/Settings.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

using namespace Qt::StringLiterals;
using testhelpers::attemptOf;
using testhelpers::openUser;

namespace users = db::schema::users;

namespace {

qint64 backendOf(const db::Connection& connection)
{
    QSqlQuery q(connection.database());
    if (!q.exec(u"SELECT pg_backend_pid()"_s) || !q.next())
        qFatal("pg_backend_pid: %s", qPrintable(q.lastError().text()));
    return q.value(0).toLongLong();
}

// A gai.conf in `folder` that names these servers (several, comma-separated, for a failover).
void writeServerConfig(const QString& folder, const QString& hosts, const QString& ports, const QString& database,
                       const QString& user)
{
    QFile conf(QDir(folder).filePath(db::settingsFileName()));
    if (!conf.open(QIODevice::WriteOnly) ||
        conf.write(
            u"[GAI]\nDRIVER=POSTGRESQL\nHOST=%1\nPORT=%2\nDATABASE=%3\nUSER=%4\n"_s.arg(hosts, ports, database, user)
                .toUtf8()) < 0)
        qFatal("cannot write %s", qPrintable(conf.fileName()));
}

// Registers alias GAI in `session` on a gai.conf in `folder` that leads through `proxy` to the test
// database.
void registerThroughProxy(db::Session& session, const QString& folder, const SessionEndingProxy& proxy,
                          const TempDatabase& database)
{
    writeServerConfig(folder, u"127.0.0.1"_s, QString::number(proxy.port()), database.serverDatabase(),
                      testengine::serverParams().value(u"user"_s));
    db::registerAlias(session, u"GAI"_s, folder, u"PARADOX"_s);
}

// Ends one server session the way an administrator does, and waits until it is gone.
void terminateBackend(const TempDatabase& database, qint64 pid)
{
    database.exec(u"SELECT pg_terminate_backend(?)"_s, {pid});
    for (int i = 0; i < 500 && !database.exec(u"SELECT 1 FROM pg_stat_activity WHERE pid = ?"_s, {pid}).isEmpty(); ++i)
        QThread::msleep(10);
}

// Holds every row of `table` in an open transaction of a session of its own ("lock-holder")
// until releaseRows(); returns that session's backend.
qint64 holdRows(const TempDatabase& database, const QString& table)
{
    QSqlQuery q(testengine::connectToServer(u"lock-holder"_s, database.serverDatabase()));
    if (!q.exec(u"BEGIN"_s) || !q.exec(u"SELECT * FROM \"%1\" FOR UPDATE"_s.arg(table)) ||
        !q.exec(u"SELECT pg_backend_pid()"_s) || !q.next())
        qFatal("holding the rows of %s: %s", qPrintable(table), qPrintable(q.lastError().text()));
    return q.value(0).toLongLong();
}

void releaseRows()
{
    QSqlDatabase::database(u"lock-holder"_s, false).close();
    QSqlDatabase::removeDatabase(u"lock-holder"_s);
}

// Holds every row of `table` in a prepared transaction until releasePreparedRows(). A session's
// locks end with it, and a stop of the server ends the sessions in no set order: ending the holder
// first lets a write that waits for those rows through before the stop reaches the writer. A
// prepared transaction outlasts the stop.
void holdRowsPrepared(const TempDatabase& database, const QString& table)
{
    {
        QSqlQuery q(testengine::connectToServer(u"lock-holder"_s, database.serverDatabase()));
        if (!q.exec(u"BEGIN"_s) || !q.exec(u"SELECT * FROM \"%1\" FOR UPDATE"_s.arg(table)) ||
            !q.exec(u"PREPARE TRANSACTION '%1'"_s.arg(database.serverDatabase())))
            qFatal("holding the rows of %s in a prepared transaction: %s", qPrintable(table),
                   qPrintable(q.lastError().text()));
    }
    releaseRows();
}

void releasePreparedRows(const TempDatabase& database)
{
    database.exec(u"ROLLBACK PREPARED '%1'"_s.arg(database.serverDatabase()));
}

// Runs `action` on a thread of its own once the workstation's backend waits for a lock, with a
// connection of that thread's own to the server; what it returns lands in `done`.
std::thread onceWaitingForLock(const TempDatabase& database, qint64 workstationPid,
                               std::function<bool(QSqlQuery&)> action, std::atomic<bool>& done)
{
    return std::thread([serverDatabase = database.serverDatabase(), workstationPid, action, &done] {
        {
            QSqlDatabase admin = testengine::connectToServer(u"lock-watcher"_s, serverDatabase);
            QSqlQuery a(admin);
            for (int i = 0; i < 1000; ++i) {
                a.prepare(u"SELECT 1 FROM pg_stat_activity WHERE pid = ? AND wait_event_type = 'Lock'"_s);
                a.bindValue(0, workstationPid);
                if (a.exec() && a.next())
                    break;
                QThread::msleep(10);
            }
            done = action(a);
        }
        QSqlDatabase::removeDatabase(u"lock-watcher"_s);
    });
}

// The ways a workstation's connection goes away under it.
enum class Loss { ServerRestarted, BackendTerminated };

void lose(Loss loss, TempDatabase& database)
{
    if (loss == Loss::ServerRestarted)
        testengine::controlServer(u"restart"_s);
    else
        terminateBackend(database, backendOf(database.session().connection(u"GAI"_s)));
}

void addLossRows()
{
    QTest::addColumn<Loss>("loss");
    QTest::newRow("server restarted") << Loss::ServerRestarted;
    QTest::newRow("backend terminated") << Loss::BackendTerminated;
}

void verifyClearMessage(const db::Error& e, const QString& what)
{
    const QString text = e.message();
    QVERIFY2(text.startsWith(what + u" failed: the database server cannot be reached"_s), qPrintable(text));
    QVERIFY2(text.contains(u"Nothing was lost"_s), qPrintable(text));
    QVERIFY2(text.contains(u"once the server is back"_s) || text.contains(u"as soon as the server is back"_s),
             qPrintable(text));
    QVERIFY2(!text.contains(u"FATAL"_s) && !text.contains(u"server closed the connection"_s), qPrintable(text));
    QVERIFY2(!text.trimmed().endsWith(u"()"_s), qPrintable(text));
}

} // namespace

Q_DECLARE_METATYPE(Loss)

class TestReconnect : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        if (QByteArray(QTest::currentTestFunction()) == "examFollowsFailover") {
            if (qEnvironmentVariable("GAI_TEST_FAILOVER_CTL").isEmpty())
                QSKIP("needs a primary and a standby it may fail over (tools/pg-failover.sh)");
        } else if (!testengine::isPostgres() || qEnvironmentVariable("GAI_TEST_PG_CTL").isEmpty()) {
            QSKIP("needs a throwaway server it may restart (tools/pg-server.sh)");
        }
    }

    // gai.conf lists a primary and its streaming standby. The primary stops during an exam and
    // the standby is promoted: the next operation finds the new primary, and the attempt is
    // recorded there once.
    void examFollowsFailover()
    {
        QTemporaryDir dir;
        writeServerConfig(dir.path(), qEnvironmentVariable("GAI_TEST_FAILOVER_HOSTS"),
                          qEnvironmentVariable("GAI_TEST_FAILOVER_PORTS"), qEnvironmentVariable("GAI_TEST_FAILOVER_DB"),
                          u"postgres"_s);
        db::Session session;
        db::registerAlias(session, u"GAI"_s, dir.path(), u"PARADOX"_s);
        const db::Connection& connection = session.connection(u"GAI"_s);
        auto exec = [&](const QString& sql) {
            QSqlQuery q(connection.database());
            if (!q.exec(sql))
                qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
            QStringList rows;
            while (q.next())
                rows.append(q.value(0).toString());
            return rows;
        };
        exec(u"INSERT INTO \"UsersU\" (\"NameU\", \"PassU\", \"GroupU\", \"DostupU\", \"TriesU\", \"BestU\") "
             "VALUES ('ivan', 'x', '3', '-1', '4', '1')"_s);
        exec(
            u"INSERT INTO \"Questions\" (\"Question\", \"RightAnswer\") VALUES ('Вопрос 1', '1'), ('Вопрос 2', '1')"_s);
        QCOMPARE(exec(u"SELECT pg_is_in_recovery()::text"_s), QStringList{u"false"_s});
        auto user = openUser(session, u"ivan"_s);
        auto questions = testhelpers::openWindowQuery(session, u"SELECT * FROM \":GAI:Questions.DB\""_s);
        questions->first();

        QProcess failover;
        failover.start(qEnvironmentVariable("GAI_TEST_FAILOVER_CTL"), {u"failover"_s});
        QVERIFY(failover.waitForFinished(60000) && failover.exitCode() == 0);

        questions->next();
        questions->refreshRecord();
        QCOMPARE(questions->fieldText(1), u"Вопрос 2"_s);
        const core::Attempt attempt = attemptOf(2, 2);
        const qint64 id = core::recordAttempt(*user, connection, attempt);
        QCOMPARE(user->fieldText(5) + u'|' + user->fieldText(6), u"5|2"_s);
        QCOMPARE(exec(u"SELECT pg_is_in_recovery()::text"_s), QStringList{u"false"_s}); // the promoted standby
        QCOMPARE(exec(u"SELECT \"TriesU\" || '|' || \"BestU\" FROM \"UsersU\""_s), QStringList{u"5|2"_s});
        QCOMPARE(exec(u"SELECT \"ID\" || '|' || \"AttemptKey\" FROM \"Attempts\""_s),
                 QStringList{u"%1|%2"_s.arg(id).arg(attempt.key)});
        QCOMPARE(exec(u"SELECT COUNT(*) FROM \"AttemptAnswers\""_s), QStringList{u"2"_s});
    }

    // The connection goes between two questions of an exam: the next question is read on a
    // fresh connection and the attempt is recorded once at the end.
    void examGoesOnAndIsRecordedOnce_data() { addLossRows(); }
    void examGoesOnAndIsRecordedOnce()
    {
        QFETCH(Loss, loss);
        TempDatabase database;
        database.addUser(u"ivan"_s, u"x"_s, u"3"_s, u"-1"_s, u"2"_s, u"1"_s);
        for (int i = 1; i <= 3; ++i)
            database.addQuestion(u"Вопрос %1"_s.arg(i), {u"a"_s, u"b"_s}, u"2"_s);
        auto user = openUser(database.session(), u"ivan"_s);
        auto questions = testhelpers::openWindowQuery(database.session(), u"SELECT * FROM \":GAI:Questions.DB\""_s);
        questions->first();
        QCOMPARE(questions->fieldText(1), u"Вопрос 1"_s);

        lose(loss, database);
        questions->next();
        questions->refreshRecord(); // a read that must reach the server
        QCOMPARE(questions->fieldText(1), u"Вопрос 2"_s);
        lose(loss, database);

        const core::Attempt attempt = attemptOf(3, 2);
        const qint64 id = core::recordAttempt(*user, database.session().connection(u"GAI"_s), attempt);
        QCOMPARE(user->state(), db::Query::State::Browse);
        QCOMPARE(user->fieldText(5) + u'|' + user->fieldText(6), u"3|2"_s);
        QCOMPARE(database.exec(u"SELECT \"TriesU\", \"BestU\" FROM \"UsersU\""_s), QStringList{u"3|2"_s});
        QCOMPARE(database.exec(u"SELECT \"ID\", \"AttemptKey\" FROM \"Attempts\""_s),
                 QStringList{u"%1|%2"_s.arg(id).arg(attempt.key)});
        QCOMPARE(database.exec(u"SELECT COUNT(*) FROM \"AttemptAnswers\""_s), QStringList{u"3"_s});
    }

    // A server that shuts down sends each session its goodbye and closes it a moment later, once
    // the backend has exited; a workstation can meet the goodbye first. The goodbye alone tells
    // the session is over: the read is run again on a fresh connection, and so is the exam's
    // recording, once.
    void goodbyeBeforeTheClose()
    {
        TempDatabase database;
        database.addUser(u"ivan"_s, u"x"_s, u"3"_s, u"-1"_s, u"2"_s, u"1"_s);
        for (int i = 1; i <= 3; ++i)
            database.addQuestion(u"Вопрос %1"_s.arg(i), {u"a"_s, u"b"_s}, u"2"_s);
        SessionEndingProxy proxy(std::chrono::milliseconds(1000));
        QTemporaryDir dir;
        db::Session session;
        registerThroughProxy(session, dir.path(), proxy, database);
        const db::Connection& connection = session.connection(u"GAI"_s);
        auto user = openUser(session, u"ivan"_s);
        auto questions = testhelpers::openWindowQuery(session, u"SELECT * FROM \":GAI:Questions.DB\""_s);
        questions->first();

        QCOMPARE(proxy.endSessions(), 1);
        questions->next();
        questions->refreshRecord();
        QCOMPARE(questions->fieldText(1), u"Вопрос 2"_s);
        QCOMPARE(proxy.endSessions(), 1);
        const core::Attempt attempt = attemptOf(3, 2);
        const qint64 id = core::recordAttempt(*user, connection, attempt);
        QCOMPARE(connection.reopenCount(), 2);
        QCOMPARE(database.exec(u"SELECT \"TriesU\", \"BestU\" FROM \"UsersU\""_s), QStringList{u"3|2"_s});
        QCOMPARE(database.exec(u"SELECT \"ID\", \"AttemptKey\" FROM \"Attempts\""_s),
                 QStringList{u"%1|%2"_s.arg(id).arg(attempt.key)});
    }

    // A server that shuts down can take a workstation's connection and end it before the tables
    // are checked, at the first sign-in; one that starts up refuses it, and may accept the next a
    // moment later. Either is the server away for a moment: the connection is opened again, or the
    // one message says the server cannot be reached; never the server's own words.
    void connectionEndedOrRefusedWhileOpening_data()
    {
        QTest::addColumn<bool>("refused");      // refused at its startup, else ended at its first statement
        QTest::addColumn<int>("sessionsEnded"); // sessions so treated, the first ones opened
        QTest::newRow("the first session ended") << false << 1;
        QTest::newRow("every session ended") << false << 1000;
        QTest::newRow("the first session refused, the server starting up") << true << 1;
        QTest::newRow("every session refused, the server starting up") << true << 1000;
    }
    void connectionEndedOrRefusedWhileOpening()
    {
        QFETCH(bool, refused);
        QFETCH(int, sessionsEnded);
        TempDatabase database;
        database.addUser(u"ivan"_s, u"x"_s, u"3"_s, u"-1"_s, u"2"_s, u"1"_s);
        SessionEndingProxy proxy(std::chrono::milliseconds(1000));
        QTemporaryDir dir;
        db::Session session;
        registerThroughProxy(session, dir.path(), proxy, database);
        const auto treatNewSessions = [&](int count) {
            if (refused)
                proxy.refuseNewSessions(count);
            else
                proxy.endNewSessionsAtFirstStatement(count);
        };
        treatNewSessions(sessionsEnded);
        if (sessionsEnded > 1) {
            try {
                session.connection(u"GAI"_s);
                QFAIL("a connection opened although the server ended or refused every session");
            } catch (const db::ServerUnreachableError& e) {
                verifyClearMessage(e, u"Opening the database"_s);
            }
            treatNewSessions(0);
        }
        auto user = openUser(session, u"ivan"_s);
        QCOMPARE(user->fieldText(1), u"ivan"_s);
    }

    // The question editor posts an edited row while its connection is gone: before the post
    // (the update cannot reach the server) or during it (the backend is ended while the update
    // waits for a row lock another session holds). Either way the answer is lost, the row read
    // back tells the update was not applied, and it is written once.
    void editorPostIsWrittenOnce_data()
    {
        QTest::addColumn<bool>("duringPost");
        QTest::addColumn<Loss>("loss");
        QTest::newRow("server restarted before the post") << false << Loss::ServerRestarted;
        QTest::newRow("backend terminated before the post") << false << Loss::BackendTerminated;
        QTest::newRow("backend terminated during the post") << true << Loss::BackendTerminated;
    }
    void editorPostIsWrittenOnce()
    {
        QFETCH(bool, duringPost);
        QFETCH(Loss, loss);
        TempDatabase database;
        database.addQuestion(u"Вопрос"_s, {u"a"_s, u"b"_s}, u"1"_s);
        auto questions = testhelpers::openWindowQuery(database.session(), u"SELECT * FROM \":GAI:Questions.DB\""_s);
        questions->edit();
        questions->setFieldText(1, u"Вопрос исправлен"_s);

        std::thread terminator;
        std::atomic<bool> terminated = false;
        if (duringPost) {
            // The lock holder is a session of its own, ended with the workstation's.
            const qint64 holderPid = holdRows(database, u"Questions"_s);
            const qint64 workstationPid = backendOf(database.session().connection(u"GAI"_s));
            terminator = onceWaitingForLock(
                database, workstationPid,
                [=](QSqlQuery& admin) {
                    admin.prepare(u"SELECT pg_terminate_backend(?), pg_terminate_backend(?)"_s);
                    admin.bindValue(0, workstationPid);
                    admin.bindValue(1, holderPid);
                    return admin.exec();
                },
                terminated);
        } else {
            lose(loss, database);
        }
        questions->post();
        if (terminator.joinable())
            terminator.join();
        if (duringPost) {
            QVERIFY(terminated);
            releaseRows();
        }
        QCOMPARE(questions->state(), db::Query::State::Browse);
        QCOMPARE(database.exec(u"SELECT \"Question\" FROM \"Questions\""_s), QStringList{u"Вопрос исправлен"_s});
        questions->refreshRecord();
        QCOMPARE(questions->fieldText(1), u"Вопрос исправлен"_s);
    }

    // The server stops while the exam's recording waits for the examinee's row: the recording
    // fails with the one message and leaves the row as it was, and the examinee's next press
    // once the server is back records the exam once.
    void recordingInterruptedWhileItWaits()
    {
        TempDatabase database;
        database.addUser(u"ivan"_s, u"x"_s, u"3"_s, u"-1"_s, u"0"_s, u"0"_s);
        auto user = openUser(database.session(), u"ivan"_s);
        const db::Connection& connection = database.session().connection(u"GAI"_s);
        const core::Attempt attempt = attemptOf(2, 1);
        holdRowsPrepared(database, u"UsersU"_s);
        std::atomic<bool> stopped = false;
        std::thread stopper = onceWaitingForLock(
            database, backendOf(connection),
            [](QSqlQuery&) {
                testengine::controlServer(u"stop"_s);
                return true;
            },
            stopped);
        bool recorded = true;
        try {
            core::recordAttempt(*user, connection, attempt);
        } catch (const db::ServerUnreachableError& e) {
            recorded = false;
            verifyClearMessage(e, u"Recording the exam"_s);
        }
        // The server back and the rows free before any verdict, so that a failure here leaves the
        // next test its server and the database can be dropped.
        stopper.join();
        testengine::controlServer(u"start"_s);
        releasePreparedRows(database);
        QVERIFY2(!recorded, "the exam was recorded while the server stopped");
        QVERIFY(stopped);
        QCOMPARE(user->state(), db::Query::State::Browse);

        const qint64 id = core::recordAttempt(*user, connection, attempt, true);
        QCOMPARE(database.exec(u"SELECT \"TriesU\", \"BestU\" FROM \"UsersU\""_s), QStringList{u"1|1"_s});
        QCOMPARE(database.exec(u"SELECT \"ID\", \"AttemptKey\" FROM \"Attempts\""_s),
                 QStringList{u"%1|%2"_s.arg(id).arg(attempt.key)});
        QCOMPARE(user->fieldText(users::TriesU), u"1"_s);
    }

    // A server that answers and refuses (here: no such database) is not away: its refusal is shown
    // in its own words, although a refusal is tried once more in case the server was only
    // starting up.
    void refusalIsShownInTheServersWords()
    {
        const QMap<QString, QString> server = testengine::serverParams();
        QTemporaryDir dir;
        writeServerConfig(dir.path(), server.value(u"host"_s), server.value(u"port"_s), u"gai_no_such_database"_s,
                          server.value(u"user"_s));
        db::Session session;
        db::registerAlias(session, u"GAI"_s, dir.path(), u"PARADOX"_s);
        try {
            session.connection(u"GAI"_s);
            QFAIL("a connection opened on a database that does not exist");
        } catch (const db::ServerUnreachableError& e) {
            QFAIL(qPrintable(u"taken for a server away: "_s + e.message()));
        } catch (const db::DatabaseError& e) {
            QVERIFY2(e.message().contains(u"\"gai_no_such_database\" does not exist"_s), qPrintable(e.message()));
        }
    }

    // While the server is down every operation fails within the time with the one message, the
    // edited row stays in edit mode and the finished exam waits; once the server is back the same
    // operations succeed without opening anything anew, and the exam is counted once.
    void serverDownThenBack()
    {
        TempDatabase database;
        database.addUser(u"ivan"_s, u"x"_s, u"3"_s, u"-1"_s, u"0"_s, u"0"_s);
        database.addQuestion(u"Вопрос"_s, {u"a"_s, u"b"_s}, u"1"_s);
        auto user = openUser(database.session(), u"ivan"_s);
        auto questions = testhelpers::openWindowQuery(database.session(), u"SELECT * FROM \":GAI:Questions.DB\""_s);
        questions->edit();
        questions->setFieldText(1, u"Вопрос исправлен"_s);
        const core::Attempt attempt = attemptOf(2, 1);
        const db::Connection& connection = database.session().connection(u"GAI"_s);

        testengine::controlServer(u"stop"_s);
        try {
            questions->post();
            QFAIL("the post succeeded with the server down");
        } catch (const db::ServerUnreachableError& e) {
            verifyClearMessage(e, u"Saving the record"_s);
        }
        QCOMPARE(questions->state(), db::Query::State::Edit);
        try {
            core::recordAttempt(*user, connection, attempt);
            QFAIL("the exam was recorded with the server down");
        } catch (const db::ServerUnreachableError& e) {
            verifyClearMessage(e, u"Recording the exam"_s);
        }
        try {
            user->refreshRecord();
            QFAIL("a read succeeded with the server down");
        } catch (const db::ServerUnreachableError& e) {
            verifyClearMessage(e, u"Reading the data"_s);
        }
        // Another workstation signing in meanwhile.
        auto other = database.newWorkstation();
        try {
            other->connection(u"GAI"_s);
            QFAIL("a connection opened with the server down");
        } catch (const db::ServerUnreachableError& e) {
            verifyClearMessage(e, u"Opening the database"_s);
        }

        testengine::controlServer(u"start"_s);
        questions->post();
        QCOMPARE(questions->state(), db::Query::State::Browse);
        QCOMPARE(database.exec(u"SELECT \"Question\" FROM \"Questions\""_s), QStringList{u"Вопрос исправлен"_s});
        core::recordAttempt(*user, connection, attempt);
        QCOMPARE(database.exec(u"SELECT \"TriesU\", \"BestU\" FROM \"UsersU\""_s), QStringList{u"1|1"_s});
        QCOMPARE(database.exec(u"SELECT \"AttemptKey\" FROM \"Attempts\""_s), QStringList{attempt.key});
        other->connection(u"GAI"_s);
    }

    // One operation against a server that is down takes no longer than the user is told.
    void failureComesWithinTenSeconds()
    {
        TempDatabase database;
        database.addUser(u"ivan"_s, u"x"_s, u"3"_s);
        auto user = openUser(database.session(), u"ivan"_s);
        testengine::controlServer(u"stop"_s);
        QElapsedTimer timer;
        timer.start();
        QVERIFY_THROWS_EXCEPTION(db::ServerUnreachableError, user->refreshRecord());
        const qint64 elapsed = timer.elapsed();
        testengine::controlServer(u"start"_s);
        QVERIFY2(elapsed < 10000, qPrintable(QString::number(elapsed)));
        user->refreshRecord();
        QCOMPARE(user->fieldText(1), u"ivan"_s);
    }
};

GAI_ENGINE_TEST_MAIN(TestReconnect)

#include "tst_reconnect.moc"
