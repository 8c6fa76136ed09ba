#include "DatasetHelpers.h"
#include "FinishedAttempt.h"
#include "TempDatabase.h"
#include "core/AttemptRecord.h"
#include "db/Errors.h"
#include "db/Query.h"
#include "db/RecordsSchema.h"

#include <QTest>
#include <memory>
#include <stdexcept>

using namespace Qt::StringLiterals;
using testhelpers::attemptOf;
using testhelpers::openUser;

class TestAttemptRecord : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { core::setAfterAttemptCommit({}); }

    void recordsCountersAttemptAndAnswersTogether()
    {
        TempDatabase database;
        database.addUser(u"ivan"_s, u"x"_s, u"3"_s, u"-1"_s, u"2"_s, u"1"_s);
        auto user = openUser(database.session(), u"ivan"_s);
        const core::Attempt attempt = attemptOf(3, 2, u"КАБИНЕТ-3"_s);
        const qint64 id = core::recordAttempt(*user, database.session().connection(u"GAI"_s), attempt);
        QCOMPARE(user->state(), db::Query::State::Browse);
        QCOMPARE(user->fieldText(5) + u'|' + user->fieldText(6), u"3|2"_s);
        QCOMPARE(database.exec(u"SELECT \"TriesU\", \"BestU\" FROM \"UsersU\""_s), QStringList{u"3|2"_s});
        QCOMPARE(database.exec(u"SELECT \"ID\", \"AttemptKey\", \"UserID\", \"NameU\", \"StartedAt\", \"FinishedAt\", "
                               "\"Workstation\", \"Questions\", \"RightAnswers\" FROM \"Attempts\""_s),
                 QStringList{u"%1|%2|%3|ivan|%4|%5|КАБИНЕТ-3|3|2"_s.arg(id).arg(attempt.key, user->fieldText(0),
                                                                                core::recordTime(attempt.startedAt),
                                                                                core::recordTime(attempt.finishedAt))});
        QCOMPARE(database.exec(u"SELECT \"AttemptID\", \"Position\", \"QuestionID\", \"Question\", \"Chosen\", "
                               "\"RightAnswer\", \"Correct\" FROM \"AttemptAnswers\" ORDER BY \"Position\""_s),
                 (QStringList{u"%1|1|1|Вопрос 1|2|2|1"_s.arg(id), u"%1|2|2|Вопрос 2|2|2|1"_s.arg(id),
                              u"%1|3|3|Вопрос 3|3|2|0"_s.arg(id)}));
        // The exam over every question has no tickets, no verdict and no extra questions.
        QCOMPARE(database.exec(u"SELECT \"Mode\", \"Ticket\", \"Passed\" FROM \"Attempts\""_s),
                 QStringList{u"ALL|<null>|<null>"_s});
        QCOMPARE(database.exec(u"SELECT DISTINCT \"Extra\" FROM \"AttemptAnswers\""_s), QStringList{u"0"_s});
    }

    // The counters as the end of every exam sets them: one more attempt, and the best result
    // raised only by a strictly higher count. The texts are read by the integer rules.
    void countsOneMoreAttemptAndAHigherBest_data()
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
        QTest::newRow("hex and blanks read as numbers") << u" $A"_s << u"+2"_s << 1 << u"11|+2"_s;
    }
    void countsOneMoreAttemptAndAHigherBest()
    {
        QFETCH(QString, tries);
        QFETCH(QString, best);
        QFETCH(int, count);
        QFETCH(QString, expected);
        TempDatabase database;
        database.addUser(u"ivan"_s, u"x"_s, u"3"_s, u"-1"_s, tries, best);
        auto user = openUser(database.session(), u"ivan"_s);
        core::recordAttempt(*user, database.session().connection(u"GAI"_s), attemptOf(count + 2, count));
        QCOMPARE(user->state(), db::Query::State::Browse);
        QCOMPARE(user->fieldText(5) + u'|' + user->fieldText(6), expected);
        QCOMPARE(database.exec(u"SELECT \"TriesU\", \"BestU\" FROM \"UsersU\""_s), QStringList{expected});
    }

    // Attempts or best result that do not read as integers: the conversion error, and nothing of
    // the exam written; the row is not left half-edited, so a later exam of the run goes through
    // the same check again.
    void nonIntegerCountersRecordNothing_data()
    {
        QTest::addColumn<QString>("tries");
        QTest::addColumn<QString>("best");
        QTest::addColumn<QString>("message");
        QTest::newRow("attempts") << u"abc"_s << u"1"_s << u"'abc' is not a valid integer value"_s;
        QTest::newRow("empty best") << u"1"_s << QString() << u"'' is not a valid integer value"_s;
    }
    void nonIntegerCountersRecordNothing()
    {
        QFETCH(QString, tries);
        QFETCH(QString, best);
        QFETCH(QString, message);
        TempDatabase database;
        database.addUser(u"ivan"_s, u"x"_s, u"3"_s, u"-1"_s, tries, best);
        const QStringList before = database.exec(u"SELECT * FROM \"UsersU\""_s);
        auto user = openUser(database.session(), u"ivan"_s);
        try {
            core::recordAttempt(*user, database.session().connection(u"GAI"_s), attemptOf(4, 4));
            QFAIL("recorded");
        } catch (const db::ConvertError& e) {
            QCOMPARE(e.message(), message);
        }
        QCOMPARE(user->state(), db::Query::State::Browse);
        QCOMPARE(database.exec(u"SELECT * FROM \"UsersU\""_s), before);
        QCOMPARE(database.exec(u"SELECT COUNT(*) FROM \"Attempts\""_s), QStringList{u"0"_s});
        QCOMPARE(database.exec(u"SELECT COUNT(*) FROM \"AttemptAnswers\""_s), QStringList{u"0"_s});
    }

    // Another workstation (or staff) changed the row after sign-in: its change stays, and the
    // attempt is counted on top of it.
    void changesMadeElsewhereAreKept()
    {
        TempDatabase database;
        database.addUser(u"ivan"_s, u"x"_s, u"3"_s, u"-1"_s, u"1"_s, u"2"_s);
        auto user = openUser(database.session(), u"ivan"_s);
        database.exec(u"UPDATE \"UsersU\" SET \"TriesU\" = '4', \"BestU\" = '9', \"DostupU\" = '0'"_s);
        core::recordAttempt(*user, database.session().connection(u"GAI"_s), attemptOf(5, 5));
        QCOMPARE(database.exec(u"SELECT \"DostupU\", \"TriesU\", \"BestU\" FROM \"UsersU\""_s),
                 QStringList{u"0|5|9"_s});
        QCOMPARE(user->fieldText(4), u"0"_s);
    }

    // The examinee's row was deleted during the exam: an error, and no attempt without its user.
    void deletedUserIsAnError()
    {
        TempDatabase database;
        database.addUser(u"ivan"_s, u"x"_s, u"3"_s);
        auto user = openUser(database.session(), u"ivan"_s);
        database.exec(u"DELETE FROM \"UsersU\""_s);
        QVERIFY_THROWS_EXCEPTION(db::ConflictError,
                                 core::recordAttempt(*user, database.session().connection(u"GAI"_s), attemptOf(1, 1)));
        QCOMPARE(database.exec(u"SELECT COUNT(*) FROM \"UsersU\""_s), QStringList{u"0"_s});
        QCOMPARE(database.exec(u"SELECT COUNT(*) FROM \"Attempts\""_s), QStringList{u"0"_s});
    }

    // A ticket exam's record: its mode, tickets and verdict; its 20 main questions however many
    // were answered, and only their right answers counted and raising the best result; every
    // answer kept, the extras marked.
    void recordsATicketExam_data()
    {
        QTest::addColumn<QString>("best"); // BestU before
        QTest::addColumn<int>("answered"); // main questions answered
        QTest::addColumn<int>("wrong");    // of them wrong
        QTest::addColumn<int>("extras");   // extra questions answered, all right
        QTest::addColumn<bool>("passed");
        QTest::addColumn<QString>("newBest");

        QTest::newRow("passed with extras raises by the main answers") << u"17"_s << 20 << 1 << 5 << true << u"19"_s;
        QTest::newRow("passed without extras") << u"3"_s << 20 << 0 << 0 << true << u"20"_s;
        QTest::newRow("failed keeps a higher best") << u"19"_s << 20 << 2 << 10 << false << u"19"_s;
        QTest::newRow("abandoned with questions unanswered") << u"0"_s << 12 << 0 << 0 << false << u"12"_s;
    }
    void recordsATicketExam()
    {
        QFETCH(QString, best);
        QFETCH(int, answered);
        QFETCH(int, wrong);
        QFETCH(int, extras);
        QFETCH(bool, passed);
        QFETCH(QString, newBest);

        TempDatabase database;
        database.addUser(u"ivan"_s, u"x"_s, u"3"_s, u"-1"_s, u"4"_s, best);
        auto user = openUser(database.session(), u"ivan"_s);
        core::Attempt attempt = attemptOf(answered, answered - wrong);
        for (int i = 0; i < extras; ++i)
            attempt.answers.append({100 + i, u"Дополнительный %1"_s.arg(i + 1), 1, u"1"_s, true, true});
        attempt.mode = QString::fromLatin1(db::records::kModeTickets);
        attempt.ticket = u"3,12,7,1"_s;
        attempt.passed = passed;
        attempt.mainQuestions = 20;
        const qint64 id = core::recordAttempt(*user, database.session().connection(u"GAI"_s), attempt);

        QCOMPARE(database.exec(u"SELECT \"TriesU\", \"BestU\" FROM \"UsersU\""_s), QStringList{u"5|"_s + newBest});
        QCOMPARE(database.exec(u"SELECT \"Mode\", \"Ticket\", \"Passed\", \"Questions\", \"RightAnswers\" "
                               "FROM \"Attempts\""_s),
                 QStringList{u"TICKETS|3,12,7,1|%1|20|%2"_s.arg(passed ? 1 : 0).arg(answered - wrong)});
        QStringList rows;
        for (int i = 0; i < answered; ++i)
            rows.append(u"%1|%2|%3|0"_s.arg(id).arg(i + 1).arg(i + 1));
        for (int i = 0; i < extras; ++i)
            rows.append(u"%1|%2|%3|1"_s.arg(id).arg(answered + i + 1).arg(100 + i));
        QCOMPARE(database.exec(u"SELECT \"AttemptID\", \"Position\", \"QuestionID\", \"Extra\" FROM "
                               "\"AttemptAnswers\" ORDER BY \"Position\""_s),
                 rows);
    }

    // The commit reached the database but its answer was lost: the retry finds the attempt by its
    // key and counts nothing twice.
    void lostCommitAnswerIsNotCountedTwice_data()
    {
        QTest::addColumn<int>("losses"); // answers lost in a row
        QTest::newRow("once") << 1;
        QTest::newRow("every time") << 1000;
    }
    void lostCommitAnswerIsNotCountedTwice()
    {
        QFETCH(int, losses);
        TempDatabase database;
        database.addUser(u"ivan"_s, u"x"_s, u"3"_s, u"-1"_s, u"0"_s, u"0"_s);
        auto user = openUser(database.session(), u"ivan"_s);
        int commits = 0;
        core::setAfterAttemptCommit([&] {
            if (++commits <= losses)
                throw db::DatabaseError(u"server closed the connection unexpectedly"_s);
        });
        const qint64 id = core::recordAttempt(*user, database.session().connection(u"GAI"_s), attemptOf(4, 4));
        QCOMPARE(commits, 1);
        QCOMPARE(user->state(), db::Query::State::Browse);
        QCOMPARE(user->fieldText(5) + u'|' + user->fieldText(6), u"1|4"_s);
        QCOMPARE(database.exec(u"SELECT \"TriesU\", \"BestU\" FROM \"UsersU\""_s), QStringList{u"1|4"_s});
        QCOMPARE(database.exec(u"SELECT \"ID\" FROM \"Attempts\""_s), QStringList{QString::number(id)});
        QCOMPARE(database.exec(u"SELECT COUNT(*) FROM \"AttemptAnswers\""_s), QStringList{u"4"_s});
    }

    // A call that gave up after its commit had gone through (as when the server goes away for
    // good before it answers), and the same attempt recorded again later, as the exam window does
    // once the server is back: found by its key, the attempt is counted once.
    void attemptRecordedAgainAfterAFailedCallIsCountedOnce()
    {
        TempDatabase database;
        database.addUser(u"ivan"_s, u"x"_s, u"3"_s, u"-1"_s, u"0"_s, u"0"_s);
        auto user = openUser(database.session(), u"ivan"_s);
        const db::Connection& connection = database.session().connection(u"GAI"_s);
        const core::Attempt attempt = attemptOf(2, 1);
        core::setAfterAttemptCommit([] { throw std::runtime_error("gave up after the commit"); });
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, core::recordAttempt(*user, connection, attempt));
        core::setAfterAttemptCommit({});
        const qint64 id = core::recordAttempt(*user, connection, attempt, true);
        QCOMPARE(database.exec(u"SELECT \"ID\", \"AttemptKey\" FROM \"Attempts\""_s),
                 QStringList{u"%1|%2"_s.arg(id).arg(attempt.key)});
        QCOMPARE(database.exec(u"SELECT \"TriesU\", \"BestU\" FROM \"UsersU\""_s), QStringList{u"1|1"_s});
        QCOMPARE(user->fieldText(5) + u'|' + user->fieldText(6), u"1|1"_s);
        QCOMPARE(database.exec(u"SELECT COUNT(*) FROM \"AttemptAnswers\""_s), QStringList{u"2"_s});
    }

    // A failure before the commit: nothing of the attempt is written and the dataset holds the
    // row as the table does.
    void failureWritesNothing()
    {
        TempDatabase database;
        database.addUser(u"ivan"_s, u"x"_s, u"3"_s, u"-1"_s, u"5"_s, u"1"_s);
        auto user = openUser(database.session(), u"ivan"_s);
        core::Attempt attempt = attemptOf(2, 2);
        // Another workstation holds the key already (an impossible clash, as a stand-in for any
        // engine error in the middle of the transaction).
        const core::Attempt other = attemptOf(1, 0);
        core::recordAttempt(*user, database.session().connection(u"GAI"_s), other);
        attempt.key = other.key;
        QVERIFY_THROWS_EXCEPTION(db::DatabaseError,
                                 core::recordAttempt(*user, database.session().connection(u"GAI"_s), attempt));
        QCOMPARE(user->state(), db::Query::State::Browse);
        QCOMPARE(user->fieldText(5) + u'|' + user->fieldText(6), u"6|1"_s);
        QCOMPARE(database.exec(u"SELECT \"TriesU\", \"BestU\" FROM \"UsersU\""_s), QStringList{u"6|1"_s});
        QCOMPARE(database.exec(u"SELECT COUNT(*) FROM \"Attempts\""_s), QStringList{u"1"_s});
        QCOMPARE(database.exec(u"SELECT COUNT(*) FROM \"AttemptAnswers\""_s), QStringList{u"1"_s});
    }

    // Two workstations end exams of the same login, each from a row read before the other wrote:
    // each leaves its own attempt and both are counted.
    void twoWorkstationsEndAtOnce()
    {
        TempDatabase database;
        database.addUser(u"ivan"_s, u"x"_s, u"3"_s, u"-1"_s, u"0"_s, u"0"_s);
        const std::unique_ptr<db::Session> second = database.newWorkstation();
        auto first = openUser(database.session(), u"ivan"_s);
        auto other = openUser(*second, u"ivan"_s);
        core::recordAttempt(*first, database.session().connection(u"GAI"_s), attemptOf(2, 1, u"A"_s));
        core::recordAttempt(*other, second->connection(u"GAI"_s), attemptOf(2, 2, u"B"_s));
        QCOMPARE(database.exec(u"SELECT \"TriesU\", \"BestU\" FROM \"UsersU\""_s), QStringList{u"2|2"_s});
        QCOMPARE(database.exec(u"SELECT \"Workstation\", \"RightAnswers\", (SELECT COUNT(*) FROM \"AttemptAnswers\" "
                               "WHERE \"AttemptID\" = a.\"ID\") FROM \"Attempts\" a ORDER BY \"ID\""_s),
                 (QStringList{u"A|1|2"_s, u"B|2|2"_s}));
    }

    // A database from before the records (the two exam tables only, no version) gets them at the
    // next start, with its rows as they were.
    void databaseFromBeforeGetsTheRecordTables()
    {
        TempDatabase database;
        database.addUser(u"ivan"_s, u"x"_s, u"3"_s, u"-1"_s, u"7"_s, u"3"_s);
        database.addQuestion(u"Вопрос"_s, {u"a"_s, u"b"_s, u"c"_s, u"d"_s}, u"2"_s);
        database.exec(u"DROP TABLE \"AttemptAnswers\""_s);
        database.exec(u"DROP TABLE \"AttemptVoids\""_s);
        database.exec(u"DROP TABLE \"Attempts\""_s);
        if (testengine::isPostgres())
            database.exec(u"DROP TABLE \"gai_schema_version\""_s);
        else
            database.exec(u"PRAGMA user_version = 0"_s);
        const QStringList users = database.exec(u"SELECT * FROM \"UsersU\""_s);
        const QStringList questions = database.exec(u"SELECT * FROM \"Questions\""_s);

        const std::unique_ptr<db::Session> next = database.newWorkstation();
        const db::Connection& connection = next->connection(u"GAI"_s);
        QCOMPARE(db::records::schemaVersion(connection.database(), connection.dialect), db::records::kSchemaVersion);
        QCOMPARE(database.exec(u"SELECT * FROM \"UsersU\""_s), users);
        QCOMPARE(database.exec(u"SELECT * FROM \"Questions\""_s), questions);
        auto user = openUser(*next, u"ivan"_s);
        core::recordAttempt(*user, connection, attemptOf(1, 1));
        QCOMPARE(database.exec(u"SELECT \"NameU\", \"RightAnswers\" FROM \"Attempts\""_s), QStringList{u"ivan|1"_s});
        QCOMPARE(database.exec(u"SELECT \"TriesU\", \"BestU\" FROM \"UsersU\""_s), QStringList{u"8|3"_s});
    }
    // A database of the records' first version gets the ticket exam's tables and columns at the
    // next start; the attempts recorded before read as exams over every question.
    void recordsOfTheFirstVersionAreUpgraded()
    {
        TempDatabase database;
        database.addUser(u"ivan"_s, u"x"_s, u"3"_s, u"-1"_s, u"1"_s, u"1"_s);
        database.exec(u"DROP TABLE \"AttemptAnswers\""_s);
        database.exec(u"DROP TABLE \"AttemptVoids\""_s);
        database.exec(u"DROP TABLE \"Attempts\""_s);
        database.exec(u"DROP TABLE \"TicketQuestions\""_s);
        database.exec(u"DROP TABLE \"TicketPictures\""_s);
        // As the first version made them: only the key differs between the engines.
        const QString key = testengine::isPostgres() ? u"BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY"_s
                                                     : u"INTEGER PRIMARY KEY"_s;
        database.exec(u"CREATE TABLE \"Attempts\" (\"ID\" %1, \"AttemptKey\" TEXT NOT NULL UNIQUE, "
                      "\"UserID\" INTEGER NOT NULL, \"NameU\" TEXT NOT NULL, \"StartedAt\" TEXT NOT NULL, "
                      "\"FinishedAt\" TEXT NOT NULL, \"Workstation\" TEXT NOT NULL, \"Questions\" INTEGER NOT NULL, "
                      "\"RightAnswers\" INTEGER NOT NULL)"_s.arg(key));
        database.exec(
            u"CREATE TABLE \"AttemptAnswers\" (\"AttemptID\" INTEGER NOT NULL, \"Position\" INTEGER NOT NULL, "
            "\"QuestionID\" INTEGER, \"Question\" TEXT NOT NULL, \"Chosen\" INTEGER NOT NULL, "
            "\"RightAnswer\" TEXT NOT NULL, \"Correct\" INTEGER NOT NULL, PRIMARY KEY (\"AttemptID\", "
            "\"Position\"))"_s);
        database.exec(u"INSERT INTO \"Attempts\" (\"AttemptKey\", \"UserID\", \"NameU\", \"StartedAt\", "
                      "\"FinishedAt\", \"Workstation\", \"Questions\", \"RightAnswers\") VALUES ('k1', 1, 'ivan', "
                      "'2026-03-01T09:00:00Z', "
                      "'2026-03-01T09:10:00Z', 'PC-1', 1, 1)"_s);
        database.exec(u"INSERT INTO \"AttemptAnswers\" VALUES (1, 1, 7, 'Вопрос', 2, '2', 1)"_s);
        if (testengine::isPostgres())
            database.exec(u"UPDATE \"gai_schema_version\" SET \"version\" = 2"_s);
        else
            database.exec(u"PRAGMA user_version = 2"_s);

        const std::unique_ptr<db::Session> next = database.newWorkstation();
        const db::Connection& connection = next->connection(u"GAI"_s);
        QCOMPARE(db::records::schemaVersion(connection.database(), connection.dialect), db::records::kSchemaVersion);
        QCOMPARE(database.exec(u"SELECT \"AttemptKey\", \"Mode\", \"Ticket\", \"Passed\" FROM \"Attempts\""_s),
                 QStringList{u"k1|ALL|<null>|<null>"_s});
        QCOMPARE(database.exec(u"SELECT \"Correct\", \"Extra\" FROM \"AttemptAnswers\""_s), QStringList{u"1|0"_s});
        QCOMPARE(database.exec(u"SELECT COUNT(*) FROM \"TicketQuestions\""_s), QStringList{u"0"_s});
        auto user = openUser(*next, u"ivan"_s);
        core::recordAttempt(*user, connection, attemptOf(2, 2));
        QCOMPARE(database.exec(u"SELECT \"Mode\", \"RightAnswers\" FROM \"Attempts\" ORDER BY \"ID\""_s),
                 (QStringList{u"ALL|1"_s, u"ALL|2"_s}));
    }
};

GAI_ENGINE_TEST_MAIN(TestAttemptRecord)
#include "tst_attemptrecord.moc"
