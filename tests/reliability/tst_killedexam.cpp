// A workstation killed in the middle of a ticket exam loses nothing of it: once the exam's time is
// over, the next program to look records it exactly once, as failed and interrupted, with the
// answers the workstation had been told were kept (and the one under way whole or not at all), and
// two programs looking at once record it once between them.
//
// gai_ticket_workstation takes one exam at a time and is killed with SIGKILL at random moments.
// GAI_KILL_RUNS sets the number of kills (30 by default), GAI_KILL_SEED repeats a run.

#include "TempDatabase.h"
#include "TestEngine.h"
#include "core/RunningExams.h"
#include "db/Errors.h"
#include "db/Session.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QTest>
#include <QThread>
#include <atomic>
#include <optional>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

const QString kLogin = u"ученик"_s;

// What the workstation said before it died.
struct Transcript {
    QString key;
    bool started = false;
    int acknowledged = 0;        // answers acknowledged, in order from 1
    std::optional<int> underWay; // an answer begun and not acknowledged
    QList<bool> correct;         // of every answer begun
    bool recordBegun = false;
    bool recorded = false;
};

Transcript parse(const QByteArray& output)
{
    Transcript t;
    const qsizetype end = output.lastIndexOf('\n');
    for (const QByteArray& raw : (end < 0 ? QByteArray() : output.left(end)).split('\n')) {
        const QStringList f = QString::fromUtf8(raw).split(u'\t');
        if (f.value(0) == u"BEGIN"_s && f.value(1) == u"start"_s) {
            t.key = f.value(2);
        } else if (f.value(0) == u"ACK"_s && f.value(1) == u"start"_s) {
            t.started = true;
        } else if (f.value(0) == u"BEGIN"_s && f.value(1) == u"answer"_s) {
            t.underWay = f.value(2).toInt();
            t.correct.append(f.value(3) == u"1"_s);
        } else if (f.value(0) == u"ACK"_s && f.value(1) == u"answer"_s) {
            t.acknowledged = f.value(2).toInt();
            t.underWay.reset();
        } else if (f.value(0) == u"BEGIN"_s && f.value(1) == u"record"_s) {
            t.recordBegun = true;
        } else if (f.value(0) == u"ACK"_s && f.value(1) == u"record"_s) {
            t.recorded = true;
        }
    }
    return t;
}

int envOr(const char* name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariable(name).toInt(&ok);
    return ok && value > 0 ? value : fallback;
}

} // namespace

class TestKilledExam : public QObject {
    Q_OBJECT

private slots:
    void killedExamsAreRecordedOnceAfterTheirTime()
    {
        TempDatabase database;
        database.addUser(kLogin, u"x"_s, u"3"_s, u"-1"_s, u"0"_s, u"0"_s);
        const int runs = envOr("GAI_KILL_RUNS", 30);
        const quint32 seed = qEnvironmentVariableIsSet("GAI_KILL_SEED") ? quint32(envOr("GAI_KILL_SEED", 1))
                                                                        : QRandomGenerator::global()->generate();
        qInfo("GAI_KILL_SEED=%u, %d runs", seed, runs);
        QRandomGenerator random(seed);
        int tries = 0;
        int interrupted = 0;
        for (int run = 0; run < runs; ++run) {
            QProcess workstation;
            workstation.setProcessChannelMode(QProcess::SeparateChannels);
            workstation.start(QStringLiteral(GAI_TICKET_WORKSTATION),
                              {database.folder(), kLogin, QString::number(random.generate())});
            QVERIFY(workstation.waitForStarted());
            // Killed after a random number of its steps, or while it starts.
            const int steps = int(random.bounded(2 * 22 + 4));
            QByteArray output;
            while (output.count('\n') < steps && workstation.state() == QProcess::Running) {
                workstation.waitForReadyRead(50);
                output += workstation.readAllStandardOutput();
            }
            QThread::usleep(random.bounded(2000u));
            workstation.kill();
            workstation.waitForFinished();
            output += workstation.readAllStandardOutput();
            const Transcript t = parse(output);
            const QString stderrText = QString::fromUtf8(workstation.readAllStandardError());
            QVERIFY2(stderrText.isEmpty(), qPrintable(stderrText));

            // Two programs find it at once, after its time.
            const QDateTime later = QDateTime::currentDateTimeUtc().addSecs(31 * 60);
            std::atomic<int> failed = 0;
            auto program = [&] {
                const std::unique_ptr<db::Session> session = database.newWorkstation();
                try {
                    core::running::recordExpired(*session, session->connection(db::officeAlias()), later);
                } catch (const db::Error&) {
                    ++failed;
                }
                session->closeConnections();
            };
            std::thread a(program);
            std::thread b(program);
            a.join();
            b.join();
            QCOMPARE(failed.load(), 0);

            const QStringList attempts =
                database.exec(u"SELECT \"Interrupted\", \"Passed\", \"RightAnswers\", \"Questions\" FROM \"Attempts\" "
                              "WHERE \"AttemptKey\" = ?"_s,
                              {t.key});
            QVERIFY(database.exec(u"SELECT 1 FROM \"RunningExams\""_s).isEmpty());
            if (t.key.isEmpty() || (!t.started && attempts.isEmpty()))
                continue; // killed before the exam was kept: there is nothing to find, and nothing was found
            ++tries;
            QVERIFY2(attempts.size() == 1, qPrintable(u"run %1: %2 attempts"_s.arg(run).arg(attempts.size())));
            if (t.recorded || (t.recordBegun && attempts.at(0).startsWith(u"0|"_s)))
                continue; // it ended on its workstation
            ++interrupted;
            const QStringList answers =
                database.exec(u"SELECT a.\"Correct\" FROM \"AttemptAnswers\" a JOIN \"Attempts\" t ON t.\"ID\" = "
                              "a.\"AttemptID\" WHERE t.\"AttemptKey\" = ? ORDER BY a.\"Position\""_s,
                              {t.key});
            const int kept = int(answers.size());
            QVERIFY2(kept == t.acknowledged || (t.underWay && kept == t.acknowledged + 1),
                     qPrintable(u"run %1: %2 answers kept, %3 acknowledged"_s.arg(run).arg(kept).arg(t.acknowledged)));
            int right = 0;
            for (int i = 0; i < kept; ++i) {
                QCOMPARE(answers.at(i), t.correct.at(i) ? u"1"_s : u"0"_s);
                right += t.correct.at(i) ? 1 : 0;
            }
            QCOMPARE(attempts.at(0), u"1|0|%1|20"_s.arg(right));
        }
        // Every exam that got as far as being kept counts once in the examinee's attempts.
        QCOMPARE(database.exec(u"SELECT \"TriesU\" FROM \"UsersU\""_s), QStringList{QString::number(tries)});
        qInfo("%d exams kept, %d of them recorded as interrupted", tries, interrupted);
        QVERIFY(interrupted > 0);
    }
};

GAI_ENGINE_TEST_MAIN(TestKilledExam)
#include "tst_killedexam.moc"
