#include "DatasetHelpers.h"
#include "FinishedAttempt.h"
#include "TempDatabase.h"
#include "TestEngine.h"
#include "core/PendingExams.h"
#include "db/Session.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

// Exams kept on the workstation because their record could not be written: each in a file of its
// own beside the database, read back whole, recorded once at the next chance and then forgotten.
class TestPendingExams : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_db = std::make_unique<TempDatabase>();
        m_db->addUser(u"ivan"_s, u"x"_s, u"3"_s, u"-1"_s, u"4"_s, u"10"_s);
    }
    void cleanup() { m_db.reset(); }

    // What is kept reads back as it was, a ticket exam's verdict and extras included.
    void aKeptExamReadsBackWhole()
    {
        core::Attempt attempt = testhelpers::attemptOf(22, 19, u"PC-7"_s);
        attempt.mode = QString::fromLatin1(db::records::kModeTickets);
        attempt.ticket = u"3,12,7,1"_s;
        attempt.passed = false;
        attempt.mainQuestions = 20;
        attempt.answers[21].extra = true;
        attempt.answers[3].question = u"Вопрос с «кавычками»\nи переводом строки"_s;
        QCOMPARE(core::pending::keep(m_db->folder(), attempt, 7, u"ivan"_s), QString());

        const QList<core::pending::Kept> kept = core::pending::kept(m_db->folder());
        QCOMPARE(kept.size(), 1);
        const core::Attempt& back = kept.at(0).attempt;
        QCOMPARE(kept.at(0).userId, 7);
        QCOMPARE(kept.at(0).login, u"ivan"_s);
        QCOMPARE(back.key, attempt.key);
        QCOMPARE(core::recordTime(back.startedAt), core::recordTime(attempt.startedAt));
        QCOMPARE(core::recordTime(back.finishedAt), core::recordTime(attempt.finishedAt));
        QCOMPARE(back.workstation, u"PC-7"_s);
        QCOMPARE(back.mode, attempt.mode);
        QCOMPARE(back.ticket, attempt.ticket);
        QCOMPARE(back.passed, std::optional<bool>(false));
        QCOMPARE(back.mainQuestions, std::optional<int>(20));
        QCOMPARE(back.rightAnswers(), attempt.rightAnswers());
        QCOMPARE(back.answers.size(), 22);
        QCOMPARE(back.answers.at(3).question, attempt.answers.at(3).question);
        QVERIFY(back.answers.at(21).extra);

        // A damaged file is left where it is, never taken for an exam.
        QFile damaged(QDir(core::pending::folderFor(m_db->folder())).filePath(u"broken.json"_s));
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        damaged.write("{\"key\": ");
        damaged.close();
        QCOMPARE(core::pending::kept(m_db->folder()).size(), 1);
    }

    // At the next chance each kept exam is recorded once and forgotten; one whose first try went
    // through after all is not counted again.
    void keptExamsAreRecordedOnce()
    {
        const db::Connection& connection = m_db->session().connection(db::officeAlias());
        const qint64 id = m_db->exec(u"SELECT \"ID\" FROM \"UsersU\""_s).value(0).toLongLong();
        const core::Attempt first = testhelpers::attemptOf(3, 2);
        const core::Attempt second = testhelpers::attemptOf(3, 3);
        QCOMPARE(core::pending::keep(m_db->folder(), first, id, u"ivan"_s), QString());
        QCOMPARE(core::pending::keep(m_db->folder(), second, id, u"ivan"_s), QString());
        // The second's record went through before its answer was lost.
        auto user = testhelpers::openUser(m_db->session(), u"ivan"_s);
        core::recordAttempt(*user, connection, second);

        QCOMPARE(core::pending::recordKept(m_db->session(), connection, m_db->folder()), 2);
        QCOMPARE(m_db->exec(u"SELECT COUNT(*) FROM \"Attempts\""_s), QStringList{u"2"_s});
        QCOMPARE(m_db->exec(u"SELECT \"TriesU\", \"BestU\" FROM \"UsersU\""_s), QStringList{u"6|10"_s});
        QVERIFY(core::pending::kept(m_db->folder()).isEmpty());
        QCOMPARE(core::pending::recordKept(m_db->session(), connection, m_db->folder()), 0);
    }

private:
    std::unique_ptr<TempDatabase> m_db;
};

GAI_ENGINE_TEST_MAIN(TestPendingExams)
#include "tst_pendingexams.moc"
