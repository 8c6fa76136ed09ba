#include "DatasetHelpers.h"
#include "FinishedAttempt.h"
#include "Fixtures.h"
#include "TempDatabase.h"
#include "TestEngine.h"
#include "core/AttemptRecord.h"
#include "db/Errors.h"
#include "db/Query.h"

#include <QTest>
#include <atomic>
#include <functional>
#include <thread>

using namespace Qt::StringLiterals;
using db::Query;
using fixtures::kConflict;
using fixtures::kSignIn;
using fixtures::kUsers;
using testhelpers::errorOf;

namespace {

// A window's dataset on one workstation's session.
std::unique_ptr<Query> openOn(db::Session& session, const QString& statement, const QString& login = {})
{
    auto q = testhelpers::windowQuery(session);
    q->addSql(statement);
    if (!login.isEmpty())
        q->setParam(u"login"_s, login);
    q->open();
    q->fieldText(1); // on screen, as the window shows it
    return q;
}

// The end of an exam with `right` right answers, recorded for the signed-in row `user` on its
// workstation's session, as the exam window records it.
void recordExam(db::Session& session, Query& user, int right)
{
    core::recordAttempt(user, session.connection(u"GAI"_s), testhelpers::attemptOf(right, right));
}

} // namespace

// Two workstations on one database, each with its own session and connection, as two
// programs on two machines would be.
class TestWorkstations : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_db = std::make_unique<TempDatabase>();
        m_second = m_db->newWorkstation();
    }
    void cleanup()
    {
        m_second.reset();
        m_db.reset();
    }

    // Two staff have the user editor open on the same row; the first to post wins, the other's
    // post or delete is refused with a message and changes nothing.
    void staffChangingTheSameRow_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("kept"); // the user table afterwards

        QTest::newRow("edit, then edit") << u"edit"_s << u"edit"_s << u"anna|1|-1"_s;
        QTest::newRow("edit, then delete") << u"edit"_s << u"delete"_s << u"anna|1|-1"_s;
        QTest::newRow("delete, then edit") << u"delete"_s << u"edit"_s << QString();
    }

    void staffChangingTheSameRow()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, kept);
        m_db->addUser(u"anna"_s, u"h"_s, u"3"_s);
        auto one = openOn(m_db->session(), kUsers);
        auto two = openOn(*m_second, kUsers);

        // Both have the row on screen; the second has begun changing it.
        if (second == u"edit"_s) {
            two->edit();
            two->setFieldText(u"GroupU"_s, u"4"_s);
            two->setFieldText(u"DostupU"_s, u"0"_s);
        }
        if (first == u"edit"_s) {
            one->edit();
            one->setFieldText(u"GroupU"_s, u"1"_s);
            one->setFieldText(u"DostupU"_s, u"-1"_s);
            one->post();
        } else {
            one->deleteRecord();
        }
        QCOMPARE(errorOf([&] { second == u"edit"_s ? two->post() : two->deleteRecord(); }), kConflict);

        const QString table = m_db->exec(u"SELECT \"NameU\", \"GroupU\", \"DostupU\" FROM \"UsersU\""_s).join(u';');
        QCOMPARE(table, kept);
        // The refused edit stays on screen for the staff member to give up.
        if (second == u"edit"_s) {
            QCOMPARE(two->state(), Query::State::Edit);
            two->cancel();
        }
        two->close();
        two->open();
        QCOMPARE(two->recordCount(), kept.isEmpty() ? 0 : 1);
        if (!kept.isEmpty())
            QCOMPARE(two->fieldText(u"DostupU"_s), u"-1"_s);
    }

    // The same user finishes an exam on two workstations in the same moment: both reads come
    // before either write. Both attempts count and the best result is the higher one.
    void examsEndingTogetherAreBothCounted_data()
    {
        QTest::addColumn<QString>("tries");
        QTest::addColumn<QString>("best");
        QTest::addColumn<int>("countOne");
        QTest::addColumn<int>("countTwo");
        QTest::addColumn<QString>("expected"); // TriesU|BestU

        QTest::newRow("first higher") << u"3"_s << u"4"_s << 9 << 6 << u"5|9"_s;
        QTest::newRow("second higher") << u"3"_s << u"4"_s << 6 << 9 << u"5|9"_s;
        QTest::newRow("both below the best") << u"0"_s << u"8"_s << 2 << 7 << u"2|8"_s;
        QTest::newRow("equal") << u"1"_s << u"0"_s << 5 << 5 << u"3|5"_s;
    }

    void examsEndingTogetherAreBothCounted()
    {
        QFETCH(QString, tries);
        QFETCH(QString, best);
        QFETCH(int, countOne);
        QFETCH(int, countTwo);
        QFETCH(QString, expected);
        m_db->addUser(u"ivan"_s, u"h"_s, u"3"_s, u"-1"_s, tries, best);
        auto one = openOn(m_db->session(), kSignIn, u"ivan"_s);
        auto two = openOn(*m_second, kSignIn, u"ivan"_s);

        // The second workstation has read the row for its change when the first one records
        // its exam.
        int reads = 0;
        int edits = 0;
        connect(two.get(), &Query::currentChanged, this, [&] {
            if (++reads == 1)
                recordExam(m_db->session(), *one, countOne);
        });
        connect(two.get(), &Query::stateChanged, this, [&] {
            if (two->state() == Query::State::Edit)
                ++edits;
        });
        recordExam(*m_second, *two, countTwo);

        QCOMPARE(edits, 2); // refused once, then written on the row as the first left it
        QCOMPARE(m_db->exec(u"SELECT \"TriesU\", \"BestU\" FROM \"UsersU\""_s), QStringList{expected});
        QCOMPARE(two->fieldText(5) + u'|' + two->fieldText(6), expected);
        QCOMPARE(m_db->exec(u"SELECT \"RightAnswers\" FROM \"Attempts\" ORDER BY \"ID\""_s),
                 (QStringList{QString::number(countOne), QString::number(countTwo)}));
    }

    // The same, with the two workstations really running at once, round after round.
    void examsEndingAtOnceInParallel()
    {
        m_db->addUser(u"ivan"_s, u"h"_s, u"3"_s, u"-1"_s, u"0"_s, u"0"_s);
        constexpr int kRounds = 10;
        std::atomic<int> ready{0};
        QString errors[2];
        const auto workstation = [&](int index) {
            // A session and its connection belong to the thread that uses them.
            const std::unique_ptr<db::Session> session = m_db->newWorkstation();
            try {
                auto user = openOn(*session, kSignIn, u"ivan"_s);
                for (int round = 1; round <= kRounds; ++round) {
                    ++ready;
                    while (ready.load() < 2 * round)
                        std::this_thread::yield();
                    recordExam(*session, *user, index == 0 ? round : 2 * round);
                }
            } catch (const db::Error& e) {
                errors[index] = e.message();
                ready += 2 * kRounds; // never leave the other one waiting
            }
        };
        std::thread one(workstation, 0);
        std::thread two(workstation, 1);
        one.join();
        two.join();
        QVERIFY2(errors[0].isEmpty(), qPrintable(errors[0]));
        QVERIFY2(errors[1].isEmpty(), qPrintable(errors[1]));
        QCOMPARE(m_db->exec(u"SELECT \"TriesU\", \"BestU\" FROM \"UsersU\""_s),
                 QStringList{u"%1|%2"_s.arg(2 * kRounds).arg(2 * kRounds)});
        QCOMPARE(m_db->exec(u"SELECT COUNT(*) FROM \"Attempts\""_s), QStringList{QString::number(2 * kRounds)});
    }

private:
    std::unique_ptr<TempDatabase> m_db;
    std::unique_ptr<db::Session> m_second;
};

GAI_ENGINE_TEST_MAIN(TestWorkstations)
#include "tst_workstations.moc"
