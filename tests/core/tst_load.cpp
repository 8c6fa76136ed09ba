// Many workstations taking exams at once on one database: every exam the program acknowledged as
// recorded is in the records once and counted once in its examinee's row, and nothing else is.
// On the server each workstation is a thread with a connection of its own, and the server is
// restarted during the run (this test gets a server of its own, tools/pg-server.sh); on the
// embedded file each workstation is a process of its own, as workstations sharing a file are.
//
// Size and seed come from the environment, so a larger run needs no rebuild:
//   GAI_LOAD_WORKSTATIONS  workstations on the server (50)
//   GAI_LOAD_PROCESSES     workstations on the embedded file (4)
//   GAI_LOAD_ROUNDS        exams each workstation takes (10 on the server, 50 on the file)
//   GAI_LOAD_RESTARTS      server restarts during the run (2)
//   GAI_LOAD_SEED          the seed of the answers chosen (random, and printed)
// The figures end the output; GAI_LOAD_FIGURES names a file that gets them as well.
#include "TempDatabase.h"
#include "core/AttemptRecord.h"
#include "core/ExamState.h"
#include "core/Hall.h"
#include "core/RunningExams.h"
#include "core/SignIn.h"
#include "db/Convert.h"
#include "db/Errors.h"
#include "db/Passwords.h"
#include "db/Query.h"
#include "db/Schema.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

namespace users = db::schema::users;
namespace questions = db::schema::questions;

constexpr int kQuestions = 20;

int setting(const char* name, int fallback, int lowest, int highest)
{
    if (!qEnvironmentVariableIsSet(name))
        return fallback;
    bool ok = false;
    const int value = qEnvironmentVariable(name).toInt(&ok);
    if (!ok || value < lowest || value > highest)
        qFatal("%s must be a number from %d to %d", name, lowest, highest);
    return value;
}

quint32 seedSetting()
{
    if (!qEnvironmentVariableIsSet("GAI_LOAD_SEED"))
        return QRandomGenerator::system()->generate();
    bool ok = false;
    const quint32 seed = qEnvironmentVariable("GAI_LOAD_SEED").toUInt(&ok);
    if (!ok)
        qFatal("GAI_LOAD_SEED must be a number from 0 to 4294967295");
    return seed;
}

QString loginOf(int workstation)
{
    return u"экзаменуемый%1"_s.arg(workstation + 1, 3, 10, QChar(u'0'));
}

QString passwordOf(int workstation)
{
    return u"пароль-%1"_s.arg(workstation + 1);
}

// One exam the program acknowledged as recorded: recordAttempt returned its ID.
struct Recorded {
    QString key;
    qint64 id = 0;
    QString login;
    int right = 0;
    QString chosen; // the option each press counted, one digit per question in order
};

// What one workstation did and saw.
struct Tally {
    QList<Recorded> recorded;
    QStringList messages;   // recordings that failed for a while: the examinee saw the message
    int startsRepeated = 0; // the server was away while the questions were read: started again
    int reconnects = 0;
    int retries = 0;
    QString stopped; // the error that ended the workstation before its last round, and where
};

// How long an examinee keeps trying one step while the server is away. A restart on a loaded
// machine may take most of a minute.
constexpr int kPatienceMs = 180000;

// A workstation whose server is away shows the message; the examinee tries again a little later.
void repeatWhileServerAway(Tally& tally, const std::function<void()>& step)
{
    const QDeadlineTimer patience(kPatienceMs);
    for (;;) {
        try {
            step();
            return;
        } catch (const db::ServerUnreachableError&) {
            if (patience.hasExpired())
                throw;
            ++tally.startsRepeated;
            QThread::msleep(500);
        }
    }
}

// Records a finished exam as the exam window does: a failure that passes (the server away, the
// connection lost, a row held) shows its message and keeps the exam, and the examinee's next press
// of "Ответить" a moment later records it, looking its key up first. Any other failure ends the
// workstation.
qint64 recordAsTheWindowDoes(db::Query& user, const db::Connection& connection, const core::Attempt& attempt,
                             Tally& tally)
{
    const QDeadlineTimer patience(kPatienceMs);
    for (int press = 1;; ++press) {
        try {
            return core::recordAttempt(user, connection, attempt, press > 1);
        } catch (const db::DatabaseError& e) {
            const bool passes = dynamic_cast<const db::ServerUnreachableError*>(&e) ||
                                dynamic_cast<const db::ConnectionLostError*>(&e) ||
                                dynamic_cast<const db::LockedError*>(&e);
            if (!passes || patience.hasExpired())
                throw;
            tally.messages.append(e.message());
        }
        QThread::msleep(500);
    }
}

// One exam as the exam window runs it: the questions' dataset opened anew, one press per question
// with an option drawn at random (0: none checked, which answers with the option of the press
// before), the state scoring each press.
// What the hall sees of an exam: written as each answer is given, never in the exam's way (a
// write the server refuses while it restarts is passed over, as the windows pass it over).
void tellTheHall(const db::Connection& connection, core::running::RunningExam& running,
                 const core::AnswerRecord* answer, int position)
{
    try {
        if (!answer) {
            core::running::start(connection, running);
            return;
        }
        running.answered = position;
        running.mistakes += answer->correct ? 0 : 1;
        running.lastActivity = QDateTime::currentDateTimeUtc();
        core::running::answer(connection, running, position, *answer);
    } catch (const db::Error&) {
    }
}

void takeExam(db::Query& questionTable, core::ExamState& exam, QRandomGenerator& random,
              const std::function<void(const core::AnswerRecord*, int)>& told = {})
{
    exam.start();
    if (told)
        told(nullptr, 0);
    questionTable.close();
    questionTable.clearSql();
    questionTable.addSql(u"SELECT * FROM \":GAI:Questions.DB\""_s);
    questionTable.open();
    questionTable.first();
    for (;;) {
        const QString rightText = questionTable.fieldText(questions::RightAnswer);
        exam.answer(int(random.bounded(5)), db::convert::toInt(rightText),
                    {questionTable.fieldText(questions::ID).toLongLong(), questionTable.fieldText(questions::Question),
                     rightText});
        if (told)
            told(&exam.attempt().answers.constLast(), int(exam.attempt().answers.size()));
        if (questionTable.recNo() == questionTable.recordCount())
            return;
        questionTable.next();
    }
}

// One workstation: signs in as its examinee, then takes `rounds` exams, each recorded at its end
// by the program's own code. `signedIn` runs once it is signed in (or could not be), `beforeRound`
// before each exam with its number from 0; `acknowledged` counts the exams recorded so far by all
// workstations.
Tally runWorkstation(const QString& folder, int workstation, int rounds, quint32 seed,
                     const std::function<void()>& signedIn, const std::function<void(int)>& beforeRound,
                     std::atomic<int>& acknowledged)
{
    Tally tally;
    const quint32 seeds[] = {seed, quint32(workstation)};
    QRandomGenerator random(seeds, seeds + 2);
    db::Session session;
    const db::Connection* connection = nullptr;
    QString step = u"signing in"_s;
    try {
        db::registerAlias(session, u"GAI"_s, folder, u"PARADOX"_s);
        // The login dialog's result set, left on the signed-in user record.
        db::Query user;
        user.setObjectName(u"Query1"_s);
        user.setSession(&session);
        user.setRequestLive(true);
        user.addSql(core::signin::statement());
        user.setParam(u"login"_s, loginOf(workstation));
        repeatWhileServerAway(tally, [&] {
            user.close();
            user.open();
            if (!core::signin::moveToVerifiedRow(user, passwordOf(workstation)))
                throw db::Error(u"%1 could not sign in"_s.arg(loginOf(workstation)));
        });
        connection = &session.connection(u"GAI"_s);
        signedIn();
        db::Query questionTable;
        questionTable.setObjectName(u"Query1"_s);
        questionTable.setSession(&session);
        core::ExamState exam;
        for (int round = 0; round < rounds; ++round) {
            beforeRound(round);
            step = u"exam %1, reading the questions"_s.arg(round + 1);
            core::running::RunningExam running;
            repeatWhileServerAway(tally, [&] {
                takeExam(questionTable, exam, random, [&](const core::AnswerRecord* answer, int position) {
                    if (!answer) {
                        // An exam started again after the server went away leaves the hall.
                        if (!running.key.isEmpty()) {
                            try {
                                core::running::forget(*connection, running.key);
                            } catch (const db::Error&) {
                            }
                        }
                        running = {};
                        running.key = exam.attempt().key;
                        running.userId = user.fieldText(0).toLongLong();
                        running.login = loginOf(workstation);
                        running.workstation = u"load-%1"_s.arg(workstation + 1);
                        running.startedAt = exam.attempt().startedAt;
                        running.questions = kQuestions;
                    }
                    tellTheHall(*connection, running, answer, position);
                });
            });
            exam.finish();
            step = u"exam %1, recording it"_s.arg(round + 1);
            const core::Attempt& attempt = exam.attempt();
            const qint64 id = recordAsTheWindowDoes(user, *connection, attempt, tally);
            QString chosen;
            for (const core::AnswerRecord& a : attempt.answers)
                chosen += QString::number(a.chosen);
            tally.recorded.append({attempt.key, id, loginOf(workstation), exam.count(), chosen});
            ++acknowledged;
        }
    } catch (const db::Error& e) {
        tally.stopped = u"%1: %2"_s.arg(step, e.message());
        if (!connection)
            signedIn();
    }
    if (connection) {
        tally.reconnects = connection->reopenCount();
        tally.retries = connection->retryCount();
    }
    return tally;
}

// A workstation run as a process of its own (--workstation FOLDER INDEX ROUNDS SEED). Once signed
// in it says "ready" and waits for a line on its input, so that all of them take their exams at
// the same time; then one line per exam recorded and per message shown, and its counts,
// tab-separated.
int workstationProcess(const QStringList& args)
{
    auto line = [](const QStringList& fields) {
        std::printf("%s\n", fields.join(u'\t').replace(u'\n', u' ').toUtf8().constData());
        std::fflush(stdout);
    };
    const auto signedIn = [&] {
        line({u"ready"_s});
        char go[16];
        if (!std::fgets(go, sizeof go, stdin))
            std::exit(3);
    };
    std::atomic<int> acknowledged = 0;
    const Tally tally = runWorkstation(
        args.value(0), args.value(1).toInt(), args.value(2).toInt(), args.value(3).toUInt(), signedIn, [](int) {},
        acknowledged);
    for (const Recorded& r : tally.recorded)
        line({u"recorded"_s, r.key, QString::number(r.id), r.login, QString::number(r.right), r.chosen});
    for (const QString& message : tally.messages)
        line({u"message"_s, message});
    if (!tally.stopped.isEmpty())
        line({u"stopped"_s, tally.stopped});
    line({u"counts"_s, QString::number(tally.startsRepeated), QString::number(tally.reconnects),
          QString::number(tally.retries)});
    return 0;
}

// The examiner's hall as a process of its own (--hall FOLDER STOPFILE), watching the workstations
// until STOPFILE exists: then it reads the hall once more and says what it saw and what watching
// cost it, one tab-separated line: reads, changes told, CPU milliseconds, seconds watched, the
// finished attempts' IDs and the running exams' keys it showed last.
int hallProcess(const QStringList& args)
{
    db::Session session;
    const db::Connection& connection = db::openOfficeDatabase(session, args.value(0));
    core::hall::Watch watch(connection);
    std::printf("watching\n");
    std::fflush(stdout);
    int reads = 0;
    int changes = 0;
    core::hall::Hall last;
    const auto read = [&] {
        try {
            last = core::hall::read(connection);
            ++reads;
        } catch (const db::Error&) {
            // The server restarting: read at the next change.
        }
    };
    QObject::connect(&watch, &core::hall::Watch::changed, [&] {
        ++changes;
        read();
    });
    QElapsedTimer watched;
    watched.start();
    QTimer stop;
    QObject::connect(&stop, &QTimer::timeout, [&] {
        if (QFile::exists(args.value(1)))
            QCoreApplication::quit();
    });
    stop.start(100);
    QCoreApplication::exec();
    read();
    QStringList finished;
    for (const core::hall::FinishedExam& exam : last.finished)
        finished.append(QString::number(exam.id));
    QStringList running;
    for (const core::running::RunningExam& exam : last.running)
        running.append(exam.key);
    const double cpuMs = 1000.0 * double(std::clock()) / CLOCKS_PER_SEC;
    std::printf("hall\t%d\t%d\t%.0f\t%.1f\t%s\t%s\n", reads, changes, cpuMs, watched.elapsed() / 1000.0,
                qPrintable(finished.join(u',')), qPrintable(running.join(u',')));
    std::fflush(stdout);
    return 0;
}

Tally readWorkstationOutput(const QByteArray& output)
{
    Tally tally;
    for (const QByteArray& raw : output.split('\n')) {
        const QStringList f = QString::fromUtf8(raw).split(u'\t');
        if (f.value(0) == u"recorded"_s && f.size() == 6)
            tally.recorded.append({f.at(1), f.at(2).toLongLong(), f.at(3), f.at(4).toInt(), f.at(5)});
        else if (f.value(0) == u"message"_s)
            tally.messages.append(f.value(1));
        else if (f.value(0) == u"stopped"_s)
            tally.stopped = f.value(1);
        else if (f.value(0) == u"counts"_s && f.size() == 4) {
            tally.startsRepeated = f.at(1).toInt();
            tally.reconnects = f.at(2).toInt();
            tally.retries = f.at(3).toInt();
        }
    }
    return tally;
}

// What the tables hold against what the workstations were told. Lost: an acknowledged exam missing
// from the records or from its examinee's count. Doubled: a record or a count beyond the
// acknowledged exams. Every other difference is a problem of its own.
struct Audit {
    int lost = 0;
    int doubled = 0;
    QStringList problems;
};

Audit audit(const TempDatabase& database, const QList<Recorded>& recorded, int examinees)
{
    Audit a;
    QHash<QString, int> tries;
    QHash<QString, int> best;
    QHash<QString, const Recorded*> byKey;
    for (const Recorded& r : recorded) {
        tries[r.login] += 1;
        best[r.login] = std::max(best.value(r.login), r.right);
        if (byKey.contains(r.key))
            a.problems.append(u"the key %1 was handed out twice"_s.arg(r.key));
        byKey.insert(r.key, &r);
    }

    const QStringList userRows = database.exec(u"SELECT \"NameU\", \"TriesU\", \"BestU\" FROM \"UsersU\""_s);
    if (userRows.size() != examinees)
        a.problems.append(u"%1 examinees in the table, %2 expected"_s.arg(userRows.size()).arg(examinees));
    for (const QString& row : userRows) {
        const QStringList f = row.split(u'|');
        const QString login = f.value(0);
        const int storedTries = f.value(1).toInt();
        if (storedTries < tries.value(login))
            a.lost += tries.value(login) - storedTries;
        else
            a.doubled += storedTries - tries.value(login);
        if (f.value(1) != QString::number(tries.value(login)) || f.value(2) != QString::number(best.value(login)))
            a.problems.append(u"%1: TriesU|BestU %2|%3, acknowledged %4|%5"_s.arg(login, f.value(1), f.value(2))
                                  .arg(tries.value(login))
                                  .arg(best.value(login)));
    }

    // Each attempt's answers in order, as "chosen" digits.
    QHash<qint64, QString> answers;
    QHash<qint64, int> correct;
    for (const QString& row : database.exec(u"SELECT \"AttemptID\", \"Position\", \"Chosen\", \"Correct\" FROM "
                                            "\"AttemptAnswers\" ORDER BY \"AttemptID\", \"Position\""_s)) {
        const QStringList f = row.split(u'|');
        const qint64 id = f.value(0).toLongLong();
        if (f.value(1).toInt() != answers.value(id).size() + 1)
            a.problems.append(u"attempt %1: answer at position %2 out of order"_s.arg(id).arg(f.value(1)));
        answers[id] += f.value(2);
        correct[id] += f.value(3).toInt();
    }

    QSet<QString> found;
    QSet<qint64> attemptIds;
    for (const QString& row : database.exec(
             u"SELECT \"ID\", \"AttemptKey\", \"NameU\", \"Questions\", \"RightAnswers\" FROM \"Attempts\""_s)) {
        const QStringList f = row.split(u'|');
        const qint64 id = f.value(0).toLongLong();
        const QString key = f.value(1);
        attemptIds.insert(id);
        const Recorded* r = byKey.value(key);
        if (!r || found.contains(key)) {
            ++a.doubled;
            a.problems.append(u"attempt %1 (%2, key %3) was not acknowledged%4"_s.arg(id).arg(f.value(2), key,
                                                                                              r ? u" twice"_s : u""_s));
            continue;
        }
        found.insert(key);
        const QString stored = u"%1|%2|%3|%4|%5|%6"_s.arg(id)
                                   .arg(f.value(2), f.value(3), f.value(4), answers.value(id))
                                   .arg(correct.value(id));
        const QString told =
            u"%1|%2|%3|%4|%5|%4"_s.arg(r->id).arg(r->login).arg(kQuestions).arg(r->right).arg(r->chosen);
        if (stored != told)
            a.problems.append(u"attempt %1: stored %2, acknowledged %3"_s.arg(key, stored, told));
    }
    for (const Recorded& r : recorded) {
        if (!found.contains(r.key)) {
            ++a.lost;
            a.problems.append(u"acknowledged attempt %1 (%2) is not in the records"_s.arg(r.key, r.login));
        }
    }
    for (auto it = answers.cbegin(); it != answers.cend(); ++it) {
        if (!attemptIds.contains(it.key()))
            a.problems.append(u"answers of attempt %1, which is not in the records"_s.arg(it.key()));
    }
    return a;
}

} // namespace

class TestLoad : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { db::passwords::setStrength(db::passwords::Strength::Minimum); }

    void examsAreRecordedOnceUnderLoad()
    {
        const bool server = testengine::isPostgres();
        if (server && qEnvironmentVariable("GAI_TEST_PG_CTL").isEmpty())
            QSKIP("needs a throwaway server it may restart (tools/pg-server.sh)");
        const int workstations =
            server ? setting("GAI_LOAD_WORKSTATIONS", 50, 1, 180) : setting("GAI_LOAD_PROCESSES", 4, 1, 64);
        const int rounds = setting("GAI_LOAD_ROUNDS", server ? 10 : 50, 1, 100000);
        const int wantedRestarts = server ? setting("GAI_LOAD_RESTARTS", 2, 0, 100) : 0;
        const quint32 seed = seedSetting();
        std::printf("load: seed %u (GAI_LOAD_SEED=%u repeats the answers)\n", seed, seed);
        std::fflush(stdout);

        TempDatabase database;
        for (int i = 0; i < workstations; ++i)
            database.addUser(loginOf(i), db::passwords::hash(passwordOf(i)), u"3"_s, u"-1"_s);
        for (int i = 0; i < kQuestions; ++i)
            database.addQuestion(u"Вопрос %1"_s.arg(i + 1), {u"а"_s, u"б"_s, u"в"_s, u"г"_s},
                                 QString::number(1 + i % 4));

        QElapsedTimer timer;
        timer.start();
        std::vector<Tally> tallies(workstations);
        std::atomic<int> restarts = 0; // counted as each begins: a restart that fails ends the run
        QProcess hall;
        QString hallStop;
        QStringList restartTimes; // how long each restart took, as pg_ctl waits for it
        if (server) {
            // The workstations sign in as an exam station's role, as an office sets them up.
            QTemporaryDir stationFolder;
            testengine::makeRoleFolder(stationFolder.path(), database.serverDatabase(),
                                       u"station_"_s + database.serverDatabase(), true);
            // The examiner's hall watches them all, as the staff's desk does, from a process of its own.
            QTemporaryDir staffFolder;
            testengine::makeRoleFolder(staffFolder.path(), database.serverDatabase(),
                                       u"staff_"_s + database.serverDatabase(), false);
            hallStop = QDir(staffFolder.path()).filePath(u"stop"_s);
            hall.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            hall.start(QCoreApplication::applicationFilePath(), {u"--hall"_s, staffFolder.path(), hallStop});
            QVERIFY(hall.waitForStarted());
            while (!hall.canReadLine() && hall.state() == QProcess::Running)
                hall.waitForReadyRead(1000);
            QCOMPARE(hall.readLine().trimmed(), QByteArray("watching"));
            std::atomic<int> acknowledged = 0;
            std::atomic<int> running = workstations;
            std::atomic<int> waiting = 0;
            // The restarts come as shares of the exams are in; restarts that take long (a loaded
            // machine, many restarts) may fall behind. A workstation's last exam waits for the
            // last restart to begin, so that the run cannot end before its restarts.
            const auto beforeRound = [&](int round) {
                if (round < rounds - 1)
                    return;
                ++waiting;
                while (restarts < wantedRestarts)
                    QThread::msleep(5);
                --waiting;
            };
            std::vector<std::thread> threads;
            for (int i = 0; i < workstations; ++i) {
                threads.emplace_back([&, i] {
                    tallies[i] = runWorkstation(
                        stationFolder.path(), i, rounds, seed, [] {}, beforeRound, acknowledged);
                    --running;
                });
            }
            // Restarts spread over the run, each once a share of the exams is in, while the
            // workstations are in the middle of theirs.
            const int exams = workstations * rounds;
            while (running > 0) {
                // Once every workstation still running waits for it (some may have stopped, their
                // exams never to come), the restart is due whatever the count says.
                const bool due = acknowledged >= exams * (restarts + 1) / (wantedRestarts + 1) ||
                                 (waiting > 0 && waiting == running);
                if (restarts < wantedRestarts && due) {
                    QElapsedTimer restartTimer;
                    restartTimer.start();
                    ++restarts;
                    testengine::controlServer(u"restart"_s);
                    restartTimes.append(u"%1 s"_s.arg(restartTimer.elapsed() / 1000.0, 0, 'f', 1));
                } else {
                    QThread::msleep(5);
                }
            }
            for (std::thread& t : threads)
                t.join();
            QFile stop(hallStop);
            QVERIFY(stop.open(QIODevice::WriteOnly));
            stop.close();
            QVERIFY(hall.waitForFinished(60000));
        } else {
            std::vector<std::unique_ptr<QProcess>> processes;
            for (int i = 0; i < workstations; ++i) {
                auto p = std::make_unique<QProcess>();
                p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
                p->start(QCoreApplication::applicationFilePath(),
                         {u"--workstation"_s, database.folder(), QString::number(i), QString::number(rounds),
                          QString::number(seed)});
                QVERIFY2(p->waitForStarted(), qPrintable(p->errorString()));
                processes.push_back(std::move(p));
            }
            // All signed in, then all at once.
            QDeadlineTimer deadline(240000);
            for (auto& p : processes) {
                while (!p->canReadLine() && p->state() == QProcess::Running)
                    p->waitForReadyRead(int(std::min<qint64>(deadline.remainingTime(), 1000)));
                QVERIFY2(!deadline.hasExpired(), "a workstation did not sign in in time");
            }
            for (auto& p : processes) {
                p->write("go\n");
                // QProcess writes when asked to wait; a wait for another process would not.
                QVERIFY(p->waitForBytesWritten(10000));
                p->closeWriteChannel();
            }
            for (int i = 0; i < workstations; ++i) {
                QProcess& p = *processes.at(i);
                const bool finished = p.waitForFinished(int(deadline.remainingTime()));
                if (!finished)
                    p.kill();
                QVERIFY2(finished && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0,
                         qPrintable(u"workstation %1 ended badly: %2"_s.arg(i + 1).arg(p.errorString())));
                tallies[i] = readWorkstationOutput(p.readAllStandardOutput());
            }
        }
        const double seconds = timer.elapsed() / 1000.0;

        QList<Recorded> recorded;
        int messages = 0;
        int repeated = 0;
        int reconnects = 0;
        int retries = 0;
        QStringList stopped;
        for (int i = 0; i < workstations; ++i) {
            const Tally& t = tallies[i];
            recorded += t.recorded;
            messages += int(t.messages.size());
            repeated += t.startsRepeated;
            reconnects += t.reconnects;
            retries += t.retries;
            for (const QString& message : t.messages)
                std::printf("workstation %d was shown: %s\n", i + 1, qPrintable(message));
            if (!t.stopped.isEmpty())
                stopped.append(u"workstation %1: %2"_s.arg(i + 1).arg(t.stopped));
        }
        const Audit a = audit(database, recorded, workstations);

        QString figures = u"== load figures: %1, %2 workstations (%3), %4 rounds of %5 questions, seed %6\n"_s
                              .arg(server ? u"PostgreSQL"_s : u"SQLite file"_s)
                              .arg(workstations)
                              .arg(server ? u"threads, a connection each"_s : u"processes"_s)
                              .arg(rounds)
                              .arg(kQuestions)
                              .arg(seed);
        const QList<std::pair<QString, QString>> lines{
            {u"exams acknowledged"_s, u"%1 of %2"_s.arg(recorded.size()).arg(workstations * rounds)},
            {u"messages shown"_s,
             u"%1 (the recording waited for the server; the next press recorded it)"_s.arg(messages)},
            {u"restarts"_s,
             restartTimes.isEmpty() ? u"0"_s : u"%1 (%2)"_s.arg(restarts.load()).arg(restartTimes.join(u", "_s))},
            {u"reconnects"_s, QString::number(reconnects)},
            {u"retries"_s, QString::number(retries)},
            {u"starts repeated"_s, u"%1 (the server was away while the questions were read)"_s.arg(repeated)},
            {u"lost"_s, QString::number(a.lost)},
            {u"doubled"_s, QString::number(a.doubled)},
            {u"time"_s,
             u"%1 s, %2 exams/s"_s.arg(seconds, 0, 'f', 1).arg(recorded.size() / std::max(seconds, 0.001), 0, 'f', 1)},
        };
        QList<std::pair<QString, QString>> allLines = lines;
        QStringList hallMissed;
        if (server) {
            // What the hall showed last: every recorded exam finished, none of them running.
            const QStringList h = QString::fromUtf8(hall.readAllStandardOutput()).trimmed().split(u'\t');
            const QStringList finishedIds = h.value(5).split(u',');
            const QStringList runningKeys = h.value(6).split(u',');
            const QSet<QString> finished(finishedIds.begin(), finishedIds.end());
            const QSet<QString> running(runningKeys.begin(), runningKeys.end());
            for (const Recorded& r : std::as_const(recorded)) {
                if (!finished.contains(QString::number(r.id)) || running.contains(r.key))
                    hallMissed.append(r.key);
            }
            const double watched = std::max(h.value(4).toDouble(), 0.001);
            allLines.append({u"hall"_s, u"%1 reads on %2 changes over %3 s, CPU %4 ms (%5 % of one core); %6 "
                                        "recorded exams not shown as finished"_s.arg(h.value(1), h.value(2), h.value(4))
                                            .arg(h.value(3))
                                            .arg(h.value(3).toDouble() / 10.0 / watched, 0, 'f', 1)
                                            .arg(hallMissed.size())});
        }
        for (const auto& [label, value] : allLines)
            figures += u"   %1 %2\n"_s.arg(label.leftJustified(19), value);
        std::printf("%s", figures.toUtf8().constData());
        std::fflush(stdout);
        if (const QString file = qEnvironmentVariable("GAI_LOAD_FIGURES"); !file.isEmpty()) {
            QFile out(file);
            if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
                out.write(figures.toUtf8());
        }

        QVERIFY2(stopped.isEmpty(), qPrintable(stopped.join(u'\n')));
        QVERIFY2(hallMissed.isEmpty(), qPrintable(u"the hall missed "_s + hallMissed.mid(0, 5).join(u", "_s)));
        QVERIFY2(a.problems.isEmpty(), qPrintable(a.problems.mid(0, 20).join(u'\n')));
        QCOMPARE(a.lost, 0);
        QCOMPARE(a.doubled, 0);
        // A restart must cost nobody an exam: every one of them was recorded, at once or at the
        // examinee's next press.
        QCOMPARE(recorded.size(), workstations * rounds);
        QCOMPARE(restarts.load(), wantedRestarts);
        // Each restart ended every workstation's connection; workstations still running after it
        // opened theirs again.
        if (restarts > 0)
            QVERIFY2(reconnects >= restarts, qPrintable(u"%1 reconnects"_s.arg(reconnects)));
    }
};

int main(int argc, char* argv[])
{
    if (argc > 1 && qstrcmp(argv[1], "--workstation") == 0) {
        QCoreApplication app(argc, argv);
        return workstationProcess(app.arguments().mid(2));
    }
    if (argc > 1 && qstrcmp(argv[1], "--hall") == 0) {
        QCoreApplication app(argc, argv);
        return hallProcess(app.arguments().mid(2));
    }
    if (const int status = testengine::announceEngine(); status != 0)
        return status;
    QCoreApplication app(argc, argv);
    TestLoad tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_load.moc"
