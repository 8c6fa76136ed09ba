#include "TempDatabase.h"
#include "TestEngine.h"
#include "VersionThree.h"
#include "core/TicketBank.h"
#include "db/Errors.h"
#include "db/RecordsSchema.h"
#include "db/RowCount.h"
#include "db/Session.h"

#include <QTest>

using namespace Qt::StringLiterals;

// A database of version 3 kept the ticket questions in the question table. The first program of
// today to open it moves them into the ticket bank, in one transaction: the question table is left
// as it was before the tickets came in, and the exams recorded meanwhile keep pointing at their
// questions.
namespace {

const QString kQuestions =
    u"SELECT \"ID\", \"Question\", \"Answer1\", \"RightAnswer\" FROM \"Questions\" ORDER BY \"ID\""_s;
const QString kTickets =
    u"SELECT \"ID\", \"Ticket\", \"Number\", \"Question\", \"Answer1\", \"Answer2\", \"Answer3\", \"Answer4\", "
    "\"Answer5\", \"RightAnswer\", CASE WHEN \"PictureID\" IS NULL THEN 0 ELSE 1 END, \"Comment\" FROM \"TicketQuestions\" ORDER BY \"ID\""_s;

QByteArray picture(char fill)
{
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(300, fill) + QByteArray(1, '\0');
}

// Two questions of the table's own around a whole ticket of version 3: five numbers of each of its
// four blocks, one picture shown by two questions, a fifth option, options left blank, no value and
// an empty comment, and an exam recorded over one of its questions.
void fillVersionThree(const TempDatabase& database)
{
    const QSqlDatabase db = database.secondConnection();
    versionthree::turnBack(db, testengine::isPostgres());
    database.addQuestion(u"Вопрос таблицы 1"_s, {u"а"_s, u"б"_s, u"в"_s, u"г"_s}, u"1"_s);
    for (int number = 1; number <= 20; ++number) {
        versionthree::TicketQuestion q;
        q.id = 100 + number;
        q.ticket = 3;
        q.number = number;
        q.text = u"Билет 3, вопрос %1 «знак» — ответ"_s.arg(number);
        q.answers = {u"да"_s, u"нет"_s, u""_s, QString(), number == 5 ? u"пятый"_s : QString()};
        q.rightAnswer = number == 5 ? u"5"_s : u"2"_s;
        if (number == 1 || number == 6)
            q.picture = picture('s');
        else if (number == 2)
            q.picture = picture('r');
        q.comment = number == 1 ? u"Пояснение"_s : number == 2 ? u""_s : QString();
        versionthree::addTicketQuestion(db, q);
    }
    database.addQuestion(u"Вопрос таблицы 2"_s, {u"а"_s, u"б"_s, u"в"_s, u"г"_s}, u"3"_s);
    database.exec(u"INSERT INTO \"Attempts\" (\"ID\", \"AttemptKey\", \"UserID\", \"NameU\", \"StartedAt\", "
                  "\"FinishedAt\", \"Workstation\", \"Questions\", \"RightAnswers\", \"Mode\", \"Ticket\", \"Passed\") "
                  "VALUES (1, 'k1', 1, 'ivan', '2026-12-01T09:00:00Z', '2026-12-01T09:20:00Z', 'PC-1', 20, 20, "
                  "'TICKETS', '3,3,3,3', 1)"_s);
    database.exec(u"INSERT INTO \"AttemptAnswers\" (\"AttemptID\", \"Position\", \"QuestionID\", \"Question\", "
                  "\"Chosen\", \"RightAnswer\", \"Correct\") VALUES (1, 1, 105, 'Билет 3, вопрос 5', 5, '5', 1)"_s);
}

} // namespace

class TestTicketMove : public QObject {
    Q_OBJECT

private slots:
    void ticketsLeaveTheQuestionTableOnce()
    {
        TempDatabase database;
        fillVersionThree(database);
        const QStringList own{u"1|Вопрос таблицы 1|а|1"_s, u"121|Вопрос таблицы 2|а|3"_s};

        for (int opening = 1; opening <= 2; ++opening) {
            const std::unique_ptr<db::Session> next = database.newWorkstation();
            const db::Connection& connection = next->connection(db::officeAlias());
            QCOMPARE(db::records::schemaVersion(connection.database(), connection.dialect),
                     db::records::kSchemaVersion);
            // The question table holds its own questions again, and counts them so.
            QCOMPARE(database.exec(kQuestions), own);
            if (!testengine::isPostgres())
                QCOMPARE(db::schema::keptRowCount(connection.database(), u"Questions"_s), std::optional<qint64>(2));
            QCOMPARE(database.exec(u"SELECT COUNT(*) FROM \"TicketQuestions\""_s), QStringList{u"20"_s});
            QCOMPARE(database.exec(u"SELECT COUNT(*) FROM \"TicketPictures\""_s), QStringList{u"2"_s});
            QVERIFY(database
                        .exec(u"SELECT 1 FROM %1"_s.arg(testengine::isPostgres()
                                                            ? u"pg_tables WHERE tablename = 'QuestionDetails'"_s
                                                            : u"sqlite_master WHERE name = 'QuestionDetails'"_s))
                        .isEmpty());
        }

        // Every text as it was, keys kept, a blank option still blank, no value still none.
        const QStringList tickets = database.exec(kTickets);
        QCOMPARE(tickets.value(0), u"101|3|1|Билет 3, вопрос 1 «знак» — ответ|да|нет||<null>|<null>|2|1|Пояснение"_s);
        QCOMPARE(tickets.value(1), u"102|3|2|Билет 3, вопрос 2 «знак» — ответ|да|нет||<null>|<null>|2|1|"_s);
        QCOMPARE(tickets.value(4), u"105|3|5|Билет 3, вопрос 5 «знак» — ответ|да|нет||<null>|пятый|5|0|<null>"_s);
        // The picture two questions show is one row.
        QCOMPARE(database.exec(u"SELECT COUNT(DISTINCT \"PictureID\") FROM \"TicketQuestions\" WHERE \"Number\" IN "
                               "(1, 6)"_s),
                 QStringList{u"1"_s});

        // The exam reads the bank from its tables, pictures byte for byte; the record still names
        // its question.
        const db::Connection& connection = database.session().connection(db::officeAlias());
        const core::tickets::Bank bank = core::tickets::loadBank(connection);
        for (const QList<core::tickets::Block>& blocks : bank.groups)
            QCOMPARE(blocks.size(), 1);
        const core::tickets::TicketQuestion& first = bank.groups.at(0).at(0).questions.at(0);
        QCOMPARE(first.id, 101);
        QCOMPARE(first.picture, picture('s'));
        QCOMPARE(bank.groups.at(1).at(0).questions.at(0).picture, picture('s'));
        QCOMPARE(bank.groups.at(0).at(0).questions.at(4).rightAnswer, 5);
        QCOMPARE(
            database.exec(u"SELECT t.\"Number\" FROM \"AttemptAnswers\" a JOIN \"TicketQuestions\" t ON t.\"ID\" = "
                          "a.\"QuestionID\""_s),
            QStringList{u"5"_s});

        // The question table works as before: a question deleted or added touches no ticket.
        database.exec(u"DELETE FROM \"Questions\" WHERE \"ID\" = 1"_s);
        database.addQuestion(u"Вопрос таблицы 3"_s, {u"а"_s, u"б"_s, u"в"_s, u"г"_s}, u"4"_s);
        QCOMPARE(database.exec(u"SELECT COUNT(*) FROM \"TicketQuestions\""_s), QStringList{u"20"_s});
    }

    // A move that fails midway leaves the database of version 3 as it was, to be moved at the next
    // opening.
    void aMoveThatFailsChangesNothing()
    {
        TempDatabase database;
        fillVersionThree(database);
        const QStringList before = database.exec(u"SELECT * FROM \"Questions\" ORDER BY \"ID\""_s);
        const QStringList details = database.exec(u"SELECT \"QuestionID\", \"Comment\" FROM \"QuestionDetails\" "
                                                  "ORDER BY \"QuestionID\""_s);
        // The ticket bank as the move will find it, with a refusal of its 13th question.
        if (testengine::isPostgres()) {
            database.exec(
                u"CREATE TABLE \"TicketQuestions\" (\"ID\" BIGINT PRIMARY KEY, \"Ticket\" INTEGER, "
                "\"Number\" INTEGER, \"Question\" TEXT, \"Answer1\" TEXT, \"Answer2\" TEXT, \"Answer3\" TEXT, "
                "\"Answer4\" TEXT, \"Answer5\" TEXT, \"RightAnswer\" INTEGER, \"PictureID\" BIGINT, "
                "\"Comment\" TEXT, CHECK (\"ID\" <> 113))"_s);
        } else {
            database.exec(
                u"CREATE TABLE \"TicketQuestions\" (\"ID\" INTEGER PRIMARY KEY, \"Ticket\" INTEGER, "
                "\"Number\" INTEGER, \"Question\" TEXT, \"Answer1\" TEXT, \"Answer2\" TEXT, \"Answer3\" TEXT, "
                "\"Answer4\" TEXT, \"Answer5\" TEXT, \"RightAnswer\" INTEGER, \"PictureID\" INTEGER, "
                "\"Comment\" TEXT, CHECK (\"ID\" <> 113))"_s);
        }
        {
            const std::unique_ptr<db::Session> next = database.newWorkstation();
            QVERIFY_THROWS_EXCEPTION(db::DatabaseError, next->connection(db::officeAlias()));
        }
        QCOMPARE(database.exec(u"SELECT * FROM \"Questions\" ORDER BY \"ID\""_s), before);
        QCOMPARE(
            database.exec(u"SELECT \"QuestionID\", \"Comment\" FROM \"QuestionDetails\" ORDER BY \"QuestionID\""_s),
            details);
        QCOMPARE(database.exec(u"SELECT COUNT(*) FROM \"TicketQuestions\""_s), QStringList{u"0"_s});

        // Once what stood in the way is gone, the next opening moves them.
        database.exec(u"DROP TABLE \"TicketQuestions\""_s);
        const std::unique_ptr<db::Session> next = database.newWorkstation();
        const db::Connection& connection = next->connection(db::officeAlias());
        QCOMPARE(db::records::schemaVersion(connection.database(), connection.dialect), db::records::kSchemaVersion);
        QCOMPARE(database.exec(u"SELECT COUNT(*) FROM \"TicketQuestions\""_s), QStringList{u"20"_s});
        QCOMPARE(database.exec(u"SELECT COUNT(*) FROM \"Questions\""_s), QStringList{u"2"_s});
    }
};

GAI_ENGINE_TEST_MAIN(TestTicketMove)
#include "tst_ticketmove.moc"
