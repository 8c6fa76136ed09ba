/*
 * Checks what the examiner's hall reads from the database and how soon its watch notices a change
 * made through another session. The first test writes running and finished exams with times set
 * back from one fixed moment and reads the hall as of that moment, so no real time passes. The
 * second leaves a watch running on one connection while another session starts, answers and
 * records an exam under one key, and it measures the real delay of each step.
 */
#include "DatasetHelpers.h"
#include "FinishedAttempt.h"
#include "TempDatabase.h"
#include "TestEngine.h"
#include "core/Hall.h"
#include "db/Session.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using core::running::RunningExam;

// The examiner's hall: what it shows, and that a change made on another workstation reaches it
// within the two seconds an examiner waits at most, on either engine.
namespace {

// Builds a tickets exam of 20 questions with 30 minutes to go from its start, without writing it;
// core::running::start() does that. The user must be in the database already, because the id is
// looked up by login and would be 0 for an unknown one.
RunningExam runningExam(const TempDatabase& database, const QString& login, const QDateTime& start)
{
    RunningExam exam;
    // A fresh key from the program itself, so two exams built here do not collide.
    exam.key = core::startAttempt().key;
    exam.userId = database.exec(u"SELECT \"ID\" FROM \"UsersU\" WHERE \"NameU\" = ?"_s, {login}).value(0).toLongLong();
    exam.login = login;
    exam.workstation = u"PC-%1"_s.arg(login);
    exam.mode = QString::fromLatin1(db::records::kModeTickets);
    exam.startedAt = start;
    exam.deadline = start.addSecs(30 * 60);
    exam.questions = 20;
    exam.lastActivity = start;
    return exam;
}

} // namespace

class TestHall : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_db = std::make_unique<TempDatabase>();
        m_db->addUser(u"ivan"_s, u"x"_s, u"3"_s, u"-1"_s);
        m_db->addUser(u"petr"_s, u"y"_s, u"3"_s, u"-1"_s);
    }
    void cleanup() { m_db.reset(); }

    // Running exams with their time left and their silence; exams that ended in the last ten
    // minutes with their verdict, newest first; older ones gone from the hall.
    void theHallShowsWhatRunsAndWhatJustEnded()
    {
        const db::Connection& connection = m_db->session().connection(db::officeAlias());
        // Cut to whole seconds, so that the exact time left expected below can't be off by a
        // fraction.
        const QDateTime now = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch(), Qt::UTC);
        RunningExam talking = runningExam(*m_db, u"ivan"_s, now.addSecs(-300));
        // Heard from 20 seconds ago, while the other exam has shown nothing since its start 400
        // seconds ago. That puts the two on different sides of the silence limit.
        talking.lastActivity = now.addSecs(-20);
        core::running::start(connection, talking);
        const RunningExam silent = runningExam(*m_db, u"petr"_s, now.addSecs(-400));
        core::running::start(connection, silent);
        // Ended 11, 9 and 2 minutes ago: the first is past the ten minutes and must be missing
        // from the hall. The other two differ in verdict, which tells them apart below.
        for (const auto& [key, minutesAgo, passed] :
             {std::tuple{u"k-old"_s, 11, 1}, {u"k-1"_s, 9, 0}, {u"k-2"_s, 2, 1}})
            m_db->exec(
                u"INSERT INTO \"Attempts\" (\"AttemptKey\", \"UserID\", \"NameU\", \"StartedAt\", \"FinishedAt\", "
                "\"Workstation\", \"Questions\", \"RightAnswers\", \"Mode\", \"Ticket\", \"Passed\") VALUES (?, 1, "
                "'ivan', ?, ?, 'PC-9', 20, 19, 'TICKETS', '1,2,3,4', ?)"_s,
                {key, core::recordTime(now.addSecs(-minutesAgo * 60 - 600)),
                 core::recordTime(now.addSecs(-minutesAgo * 60)), passed});

        const core::hall::Hall hall = core::hall::read(connection, now);
        QCOMPARE(hall.running.size(), 2);
        // petr was written second but started earlier, and comes first.
        QCOMPARE(hall.running.at(0).login, u"petr"_s);
        QVERIFY(core::hall::isSilent(hall.running.at(0), now));
        QVERIFY(!core::hall::isSilent(hall.running.at(1), now));
        // 30 minutes less the 300 seconds already used: 1500 seconds.
        QCOMPARE(core::hall::secondsLeft(hall.running.at(1), now), std::optional<qint64>(25 * 60));
        QCOMPARE(hall.finished.size(), 2);
        // The exam that ended 2 minutes ago and was passed comes before the failed one of 9
        // minutes ago.
        QCOMPARE(hall.finished.at(0).passed, std::optional<bool>(true));
        QCOMPARE(hall.finished.at(1).passed, std::optional<bool>(false));
    }

    // Another workstation starts an exam, answers, and ends it: the watch says so each time, within
    // two seconds.
    void aChangeElsewhereReachesTheHallInTime()
    {
        const db::Connection& hallConnection = m_db->session().connection(db::officeAlias());
        core::hall::Watch watch(hallConnection);
        QSignalSpy spy(&watch, &core::hall::Watch::changed);
        const std::unique_ptr<db::Session> workstation = m_db->newWorkstation();
        const db::Connection& connection = workstation->connection(db::officeAlias());
        RunningExam exam = runningExam(*m_db, u"ivan"_s, QDateTime::currentDateTimeUtc());
        // Settled first: nothing but the step below is to be seen.
        QTest::qWait(core::hall::Watch::kEmbeddedPollMs * 2);

        // The spy is cleared first, so a signal left from an earlier step can't count for this
        // one. The timer starts before the step, so the time of the write itself is part of the
        // two seconds.
        const auto seenWithin = [&](const std::function<void()>& step) {
            spy.clear();
            QElapsedTimer timer;
            timer.start();
            step();
            return spy.wait(2000) && timer.elapsed() <= 2000;
        };
        QVERIFY(seenWithin([&] { core::running::start(connection, exam); }));
        QVERIFY(seenWithin([&] {
            exam.answered = 1;
            core::running::answer(connection, exam, 1, {101, u"Вопрос 1"_s, 2, u"2"_s, true, false});
        }));
        // Recording the attempt is what ends the running exam. The two are tied by the key, so the
        // attempt must take over the key of the exam started above.
        QVERIFY(seenWithin([&] {
            core::Attempt attempt = testhelpers::attemptOf(1, 1);
            attempt.key = exam.key;
            auto user = testhelpers::openUser(*workstation, u"ivan"_s);
            core::recordAttempt(*user, connection, attempt);
        }));
        QVERIFY(core::hall::read(hallConnection).running.isEmpty());
    }

private:
    std::unique_ptr<TempDatabase> m_db;
};

GAI_ENGINE_TEST_MAIN(TestHall)
#include "tst_hall.moc"
