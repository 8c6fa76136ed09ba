#include "DatasetHelpers.h"
#include "FinishedAttempt.h"
#include "TempDatabase.h"
#include "TestEngine.h"
#include "core/RunningExams.h"
#include "db/Errors.h"
#include "db/Query.h"
#include "db/Session.h"

#include <QTest>
#include <atomic>
#include <thread>

using namespace Qt::StringLiterals;
using core::running::RunningExam;

// The exams running now: what a workstation writes as an exam goes, and how an exam that never
// ended on its workstation is recorded once, on both engines.
namespace {

const QString kTickets = QString::fromLatin1(db::records::kModeTickets);
const QString kAll = QString::fromLatin1(db::records::kModeAll);

qint64 userId(const TempDatabase& database, const QString& login)
{
    return database.exec(u"SELECT \"ID\" FROM \"UsersU\" WHERE \"NameU\" = ?"_s, {login}).value(0).toLongLong();
}

RunningExam ticketExam(const TempDatabase& database, const QString& login, const QString& workstation,
                       const QDateTime& startedAt)
{
    RunningExam exam;
    exam.key = core::startAttempt().key;
    exam.userId = userId(database, login);
    exam.login = login;
    exam.workstation = workstation;
    exam.mode = kTickets;
    exam.ticket = u"3,12,7,1"_s;
    exam.startedAt = startedAt;
    exam.deadline = startedAt.addSecs(30 * 60);
    exam.questions = 20;
    exam.lastActivity = startedAt;
    return exam;
}

core::AnswerRecord answerOf(int number, bool correct, bool extra = false)
{
    return {100 + number, u"Вопрос %1"_s.arg(number), correct ? 2 : 3, u"2"_s, correct, extra};
}

// Gives `count` answers, the first `right` of them right.
void answerSome(const db::Connection& connection, RunningExam& exam, int count, int right)
{
    for (int i = 1; i <= count; ++i) {
        exam.answered = i;
        exam.mistakes += i > right ? 1 : 0;
        exam.lastActivity = exam.startedAt.addSecs(30 * i);
        core::running::answer(connection, exam, i, answerOf(i, i <= right));
    }
}

} // namespace

class TestRunningExams : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_db = std::make_unique<TempDatabase>();
        m_db->addUser(u"ivan"_s, u"x"_s, u"3"_s, u"-1"_s, u"2"_s, u"15"_s);
        m_db->addUser(u"petr"_s, u"y"_s, u"3"_s, u"-1"_s, u"0"_s, u"0"_s);
    }
    void cleanup() { m_db.reset(); }

    // One running ticket exam per login: a second start elsewhere is refused, naming where the first
    // runs; the same start written again after a lost answer is the same exam; other logins and the
    // exam over every question are not held back.
    void oneTicketExamPerLogin()
    {
        const db::Connection& connection = this->connection();
        // The records keep whole seconds.
        const QDateTime start = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch() - 60, Qt::UTC);
        const RunningExam first = ticketExam(*m_db, u"ivan"_s, u"PC-1"_s, start);
        core::running::start(connection, first);
        core::running::start(connection, first);
        try {
            core::running::start(connection, ticketExam(*m_db, u"ivan"_s, u"PC-2"_s, start));
            QFAIL("a second ticket exam of one login started");
        } catch (const core::running::ExamRunningElsewhere& e) {
            QVERIFY2(e.message().contains(u"ivan"_s) && e.message().contains(u"PC-1"_s), qPrintable(e.message()));
        }
        core::running::start(connection, ticketExam(*m_db, u"petr"_s, u"PC-2"_s, start));
        RunningExam all = ticketExam(*m_db, u"ivan"_s, u"PC-3"_s, start);
        all.mode = kAll;
        all.ticket.clear();
        all.deadline.reset();
        core::running::start(connection, all);
        all.key = core::startAttempt().key;
        core::running::start(connection, all);

        const QList<RunningExam> running = core::running::list(connection);
        QCOMPARE(running.size(), 4);
        QCOMPARE(running.at(0).workstation, u"PC-1"_s);
        QCOMPARE(running.at(0).ticket, u"3,12,7,1"_s);
        QCOMPARE(running.at(0).deadline, std::optional<QDateTime>(start.addSecs(30 * 60)));
        QVERIFY(!running.at(2).deadline);
    }

    // Each answer is kept as given, once, with the exam's counters; the record of the exam ends
    // its running row in the same transaction.
    void answersGoOnAndEndWithTheRecord()
    {
        const db::Connection& connection = this->connection();
        RunningExam exam = ticketExam(*m_db, u"ivan"_s, u"PC-1"_s, QDateTime::currentDateTimeUtc().addSecs(-600));
        core::running::start(connection, exam);
        answerSome(connection, exam, 3, 2);
        // Written again after a lost answer: still one answer at its place.
        core::running::answer(connection, exam, 3, answerOf(3, false));
        QCOMPARE(core::running::answersOf(connection, exam.key).size(), 3);
        QCOMPARE(core::running::answersOf(connection, exam.key).at(2).chosen, 3);
        const RunningExam stored = core::running::list(connection).value(0);
        QCOMPARE(stored.answered, 3);
        QCOMPARE(stored.mistakes, 1);

        core::Attempt attempt = testhelpers::attemptOf(3, 2);
        attempt.key = exam.key;
        auto user = testhelpers::openUser(m_db->session(), u"ivan"_s);
        core::recordAttempt(*user, connection, attempt);
        QVERIFY(core::running::list(connection).isEmpty());
        QCOMPARE(m_db->exec(u"SELECT COUNT(*) FROM \"RunningAnswers\""_s), QStringList{u"0"_s});
    }

    // A ticket exam that never ended is recorded as failed and interrupted with the answers it had:
    // one more try, nothing raised, its main questions 20; a second recording finds it done.
    void anInterruptedExamIsRecordedOnce()
    {
        const db::Connection& connection = this->connection();
        RunningExam exam = ticketExam(*m_db, u"ivan"_s, u"PC-1"_s, QDateTime::currentDateTimeUtc().addSecs(-3600));
        core::running::start(connection, exam);
        answerSome(connection, exam, 7, 5);

        const qint64 id = core::running::recordInterrupted(m_db->session(), connection, exam.key);
        QVERIFY(id > 0);
        QCOMPARE(core::running::recordInterrupted(m_db->session(), connection, exam.key), 0);
        QCOMPARE(m_db->exec(u"SELECT \"AttemptKey\", \"NameU\", \"Workstation\", \"Questions\", \"RightAnswers\", "
                            "\"Mode\", \"Ticket\", \"Passed\", \"Interrupted\", \"FinishedAt\" FROM \"Attempts\""_s),
                 QStringList{u"%1|ivan|PC-1|20|5|TICKETS|3,12,7,1|0|1|%2"_s.arg(exam.key,
                                                                                core::recordTime(exam.lastActivity))});
        QCOMPARE(m_db->exec(u"SELECT COUNT(*), SUM(\"Correct\") FROM \"AttemptAnswers\""_s), QStringList{u"7|5"_s});
        QCOMPARE(m_db->exec(u"SELECT \"TriesU\", \"BestU\" FROM \"UsersU\" WHERE \"NameU\" = 'ivan'"_s),
                 QStringList{u"3|15"_s});
        QVERIFY(core::running::list(connection).isEmpty());
    }

    // What a program does when it opens the database: ticket exams past their latest end are
    // recorded, the others left running; rows of the exam over every question silent for half a
    // day go, without a record.
    void expiredExamsAreRecordedWhenTheDatabaseIsOpened()
    {
        const db::Connection& connection = this->connection();
        const QDateTime now = QDateTime::currentDateTimeUtc();
        RunningExam expired = ticketExam(*m_db, u"ivan"_s, u"PC-1"_s, now.addSecs(-31 * 60));
        core::running::start(connection, expired);
        answerSome(connection, expired, 2, 2);
        const RunningExam running = ticketExam(*m_db, u"petr"_s, u"PC-2"_s, now.addSecs(-10 * 60));
        core::running::start(connection, running);
        RunningExam silent = ticketExam(*m_db, u"ivan"_s, u"PC-3"_s, now.addSecs(-13 * 3600));
        silent.mode = kAll;
        silent.deadline.reset();
        core::running::start(connection, silent);
        RunningExam recent = silent;
        recent.key = core::startAttempt().key;
        recent.lastActivity = now.addSecs(-3600);
        core::running::start(connection, recent);

        QCOMPARE(core::running::recordExpired(m_db->session(), connection, now), 1);
        QStringList keys;
        for (const RunningExam& exam : core::running::list(connection))
            keys.append(exam.key);
        QCOMPARE(keys, (QStringList{recent.key, running.key}));
        QCOMPARE(m_db->exec(u"SELECT \"AttemptKey\", \"Interrupted\" FROM \"Attempts\""_s),
                 QStringList{expired.key + u"|1"_s});
        QCOMPARE(core::running::recordExpired(m_db->session(), connection, now), 0);
    }

    // Two programs that find the same interrupted exam at once record it once between them.
    void twoProgramsAtOnceRecordItOnce()
    {
        for (int round = 0; round < 8; ++round) {
            RunningExam exam = ticketExam(*m_db, u"petr"_s, u"PC-1"_s, QDateTime::currentDateTimeUtc().addSecs(-3600));
            core::running::start(connection(), exam);
            answerSome(connection(), exam, 4, 1);
            std::atomic<int> ready = 0;
            std::atomic<int> recorded = 0;
            std::atomic<int> failed = 0;
            auto program = [&] {
                const std::unique_ptr<db::Session> session = m_db->newWorkstation();
                const db::Connection& own = session->connection(db::officeAlias());
                ++ready;
                while (ready < 2)
                    std::this_thread::yield();
                try {
                    recorded += core::running::recordInterrupted(*session, own, exam.key) > 0 ? 1 : 0;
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
            QVERIFY(recorded >= 1);
            QCOMPARE(m_db->exec(u"SELECT COUNT(*) FROM \"Attempts\" WHERE \"AttemptKey\" = ?"_s, {exam.key}),
                     QStringList{u"1"_s});
        }
        QCOMPARE(m_db->exec(u"SELECT \"TriesU\" FROM \"UsersU\" WHERE \"NameU\" = 'petr'"_s), QStringList{u"8"_s});
    }

    // An examinee deleted by staff during the exam still has the exam recorded, under the login.
    void anExamOfAUserSinceDeletedIsRecorded()
    {
        const db::Connection& connection = this->connection();
        RunningExam exam = ticketExam(*m_db, u"petr"_s, u"PC-1"_s, QDateTime::currentDateTimeUtc().addSecs(-3600));
        core::running::start(connection, exam);
        answerSome(connection, exam, 2, 2);
        m_db->exec(u"DELETE FROM \"UsersU\" WHERE \"NameU\" = 'petr'"_s);
        QVERIFY(core::running::recordInterrupted(m_db->session(), connection, exam.key) > 0);
        QCOMPARE(m_db->exec(u"SELECT \"NameU\", \"RightAnswers\", \"Interrupted\" FROM \"Attempts\""_s),
                 QStringList{u"petr|2|1"_s});
        QVERIFY(core::running::list(connection).isEmpty());
    }

private:
    const db::Connection& connection() { return m_db->session().connection(db::officeAlias()); }

    std::unique_ptr<TempDatabase> m_db;
};

GAI_ENGINE_TEST_MAIN(TestRunningExams)
#include "tst_runningexams.moc"
