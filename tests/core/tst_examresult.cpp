/*
 * Checks how the end of an exam updates the examinee's attempt counter and best result, working on
 * a signed-in user row. Each test, and each data row of a test, gets its own temporary database
 * and query from init. A test adds the user first and then calls openUser, which expects to find
 * exactly that one row. It then calls core::recordExamResult and compares the open dataset, the
 * table or both with what should be there.
 */
#include "DatasetHelpers.h"
#include "Fixtures.h"
#include "TempDatabase.h"
#include "core/ExamResult.h"
#include "db/Errors.h"
#include "db/Query.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestExamResult : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_db = std::make_unique<TempDatabase>();
        m_user = testhelpers::windowQuery(m_db->session());
    }
    void cleanup()
    {
        // The query runs on a session obtained from the database object, so it has to go first.
        m_user.reset();
        m_db.reset();
    }

    void recordsOneMoreAttemptAndAHigherBest_data()
    {
        QTest::addColumn<QString>("tries");
        QTest::addColumn<QString>("best");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("expected"); // TriesU|BestU afterwards
        QTest::newRow("first exam") << u"0"_s << u"0"_s << 3 << u"1|3"_s;
        QTest::newRow("higher") << u"2"_s << u"5"_s << 6 << u"3|6"_s;
        QTest::newRow("equal keeps best") << u"2"_s << u"5"_s << 5 << u"3|5"_s;
        QTest::newRow("lower keeps best") << u"2"_s << u"5"_s << 4 << u"3|5"_s;
        QTest::newRow("zero right") << u"7"_s << u"0"_s << 0 << u"8|0"_s;
        // " $A" reads as hexadecimal 10, so one more attempt gives 11. "+2" reads as 2, which 1
        // does not beat, so the stored text stays "+2" and is not rewritten as "2".
        QTest::newRow("hex and blanks read as numbers") << u" $A"_s << u"+2"_s << 1 << u"11|+2"_s;
    }

    void recordsOneMoreAttemptAndAHigherBest()
    {
        QFETCH(QString, tries);
        QFETCH(QString, best);
        QFETCH(int, count);
        QFETCH(QString, expected);
        m_db->addUser(u"ivan"_s, u"x"_s, u"3"_s, u"-1"_s, tries, best);
        openUser();
        core::recordExamResult(*m_user, count);
        QCOMPARE(m_user->state(), db::Query::State::Browse);
        // Fields 5 and 6 are the dataset's own view of the row; the query below checks that the
        // table agrees with it.
        QCOMPARE(m_user->fieldText(5) + u'|' + m_user->fieldText(6), expected);
        QCOMPARE(m_db->exec(u"SELECT \"TriesU\", \"BestU\" FROM \"UsersU\""_s), QStringList{expected});
    }

    void nonIntegerValuesRecordNothing_data()
    {
        QTest::addColumn<QString>("tries");
        QTest::addColumn<QString>("best");
        QTest::addColumn<QString>("message");
        QTest::newRow("attempts") << u"abc"_s << u"1"_s << u"'abc' is not a valid integer value"_s;
        // The attempts value is valid here, so this row shows that a bad best result also stops
        // the attempt from being counted.
        QTest::newRow("empty best") << u"1"_s << QString() << u"'' is not a valid integer value"_s;
    }

    void nonIntegerValuesRecordNothing()
    {
        QFETCH(QString, tries);
        QFETCH(QString, best);
        QFETCH(QString, message);
        m_db->addUser(u"ivan"_s, u"x"_s, u"3"_s, u"-1"_s, tries, best);
        const QStringList before = m_db->exec(u"SELECT * FROM \"UsersU\""_s);
        openUser();
        try {
            core::recordExamResult(*m_user, 4);
            // Reached only if no exception came; the catch is written out because the message is
            // compared too.
            QFAIL("recorded");
        } catch (const db::ConvertError& e) {
            QCOMPARE(e.message(), message);
        }
        // Not left half-edited: a later exam of the run goes through the same check again.
        QCOMPARE(m_user->state(), db::Query::State::Browse);
        QCOMPARE(m_db->exec(u"SELECT * FROM \"UsersU\""_s), before);
    }

    // Another workstation (or staff) changed the row after sign-in: its change stays, and the
    // attempt is counted on top of it.
    void changesMadeElsewhereAreKept()
    {
        m_db->addUser(u"ivan"_s, u"x"_s, u"3"_s, u"-1"_s, u"1"_s, u"2"_s);
        openUser();
        // Runs after openUser, so m_user still holds 1 and 2. The expected 5 is 4 + 1, not 1 + 1,
        // and the best stays 9 because 5 right answers do not exceed it.
        m_db->exec(u"UPDATE \"UsersU\" SET \"TriesU\" = '4', \"BestU\" = '9', \"DostupU\" = '0'"_s);
        core::recordExamResult(*m_user, 5);
        QCOMPARE(m_db->exec(u"SELECT \"DostupU\", \"TriesU\", \"BestU\" FROM \"UsersU\""_s), QStringList{u"0|5|9"_s});
        // The dataset must show the new value as well, so recording also brings the open row up to
        // date.
        QCOMPARE(m_user->fieldText(4), u"0"_s);
    }

    void deletedUserIsAnError()
    {
        m_db->addUser(u"ivan"_s, u"x"_s, u"3"_s);
        openUser();
        m_db->exec(u"DELETE FROM \"UsersU\""_s);
        QVERIFY_THROWS_EXCEPTION(db::ConflictError, core::recordExamResult(*m_user, 1));
        // The failed call must not put the deleted row back.
        QCOMPARE(m_db->exec(u"SELECT COUNT(*) FROM \"UsersU\""_s), QStringList{u"0"_s});
    }

private:
    void openUser()
    {
        m_user->addSql(fixtures::kSignIn);
        m_user->setParam(u"login"_s, u"ivan"_s);
        m_user->open();
        QCOMPARE(m_user->recordCount(), 1);
    }

    // Declared before m_user so that implicit destruction, which runs in reverse, also releases
    // the query first.
    std::unique_ptr<TempDatabase> m_db;
    std::unique_ptr<db::Query> m_user;
};

GAI_ENGINE_TEST_MAIN(TestExamResult)
#include "tst_examresult.moc"
