/*
 * Runs each import, and the copy of a database, into a failure after some rows are written, and
 * compares the full contents of the tables before and after. A case goes through prepare(), which
 * makes the input and the starting rows, then contents(), then run() with either a trigger in the
 * way or a progress that asks to stop. The snapshot has to follow prepare(), which may add rows
 * itself. In the trigger cases the same operation is run again without the trigger, to show that
 * its input was good.
 */
#include "Files.h"
#include "ParadoxWriter.h"
#include "TempDatabase.h"
#include "TestEngine.h"
#include "core/DatabaseCopy.h"
#include "core/OldTables.h"
#include "core/QuestionFiles.h"
#include "core/TicketImport.h"
#include "core/UserFiles.h"
#include "db/Passwords.h"
#include "db/Schema.h"
#include "db/Session.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Every import writes all of its rows or none. These cases make the engine refuse one row after
// others were written (a trigger refusing one value), or stop the operation midway as a person's
// "Cancel" does, and check that every table the operation writes is as it was before.
namespace {

// Each value selects the input made in prepare() and the call made in run(), so a new one needs a
// branch in both.
enum class Operation { OldTables, Users, Questions, Tickets, Copy };

// The tables an operation may write, as they stand: every row, in key order.
const QStringList kTables{u"UsersU"_s,         u"Questions"_s, u"TicketQuestions"_s,
                          u"TicketPictures"_s, u"Attempts"_s,  u"AttemptAnswers"_s};

// Ends the last line too, as well as those between.
QByteArray utf8Csv(const QStringList& lines)
{
    return (lines.join(u"\r\n"_s) + u"\r\n"_s).toUtf8();
}

// A progress that asks to stop once `step` has reached `at` units.
class StopAt : public core::Progress {
public:
    // The step is compared with the name the operation reports, letter for letter; under another
    // name the progress would let the operation run to its end.
    StopAt(QString step, qint64 at) : m_step(std::move(step)), m_at(at) {}
    bool stopped() const { return m_stopped; }

private:
    void begun(const QString& step, qint64) override { m_current = step; }
    void advanced(qint64 done) override
    {
        // At least, not exactly: an operation that works in batches may report a number beyond the
        // one asked for. The flag stays set from then on, and the operation stops when it next
        // asks stopRequested().
        if (m_current == m_step && done >= m_at)
            m_stopped = true;
    }
    bool stopRequested() const override { return m_stopped; }

    QString m_step;
    qint64 m_at;
    QString m_current;
    bool m_stopped = false;
};

} // namespace

class TestImportRollback : public QObject {
    Q_OBJECT

private slots:
    // Hashing is made to be slow, and these cases import users again and again; the lowest
    // strength keeps that short.
    void initTestCase() { db::passwords::setStrength(db::passwords::Strength::Minimum); }

    void init()
    {
        m_db = std::make_unique<TempDatabase>();
        m_files = std::make_unique<QTemporaryDir>();
    }
    void cleanup()
    {
        m_db.reset();
        m_files.reset();
    }

    void aRowTheEngineRefusesLeavesEveryTableAsItWas_data()
    {
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<QString>("table");  // where the refused row goes
        QTest::addColumn<QString>("column"); // and the value that marks it
        QTest::addColumn<QString>("value");
        // Users first, then questions, in one transaction: the second table's refusal takes the
        // first table's rows back too.
        QTest::newRow("old tables, a row of the second table")
            << Operation::OldTables << u"Questions"_s << u"Question"_s << u"Вопрос 60"_s;
        QTest::newRow("users, the seventh of ten") << Operation::Users << u"UsersU"_s << u"NameU"_s << u"user7"_s;
        // Past two batches of the question writer.
        QTest::newRow("questions, the 150th of 300")
            << Operation::Questions << u"Questions"_s << u"Question"_s << u"Вопрос 150"_s;
        // Eleven went in, the twelfth is refused.
        QTest::newRow("tickets, the twelfth question")
            << Operation::Tickets << u"TicketQuestions"_s << u"Comment"_s << u"Пояснение 12"_s;
        // The users and questions went in, the records are refused.
        QTest::newRow("copy, the second recorded attempt")
            << Operation::Copy << u"Attempts"_s << u"AttemptKey"_s << u"key-2"_s;
    }

    void aRowTheEngineRefusesLeavesEveryTableAsItWas()
    {
        QFETCH(Operation, operation);
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QString, value);
        // The input and the rows it needs come first, then the snapshot, then the trigger, so
        // neither the rows prepared here nor the trigger counts as a change.
        prepare(operation);
        const QStringList before = contents();
        refuseInserts(table, column, value);

        QString error;
        // A refusal by the engine may arrive as an error of the operation or of the database
        // layer; both are read the same way.
        try {
            run(operation, core::noProgress());
        } catch (const core::OperationError& e) {
            error = e.message();
        } catch (const db::Error& e) {
            error = e.message();
        }
        // The trigger's own words must be in the message. An import that failed for another
        // reason, such as a file it could not read, would also leave the tables unchanged and
        // would prove nothing.
        QVERIFY2(error.contains(u"refused by the test"_s), qPrintable(error));
        QCOMPARE(contents(), before);

        // Without the refusal the same operation goes through: the case did write rows before it.
        m_db->exec(dropRefusal());
        run(operation, core::noProgress());
        QVERIFY(contents() != before);
    }

    void anOperationStoppedMidwayWritesNothing_data()
    {
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<QString>("step");
        QTest::addColumn<int>("at");
        // Users are written before questions, so at this point a whole table and part of the next
        // have to be taken back.
        QTest::newRow("old tables, while the second table is written")
            << Operation::OldTables << u"Writing Questions"_s << 30;
        // Stopped at the first password, before the step in which users are written.
        QTest::newRow("users, while they are hashed") << Operation::Users << u"Hashing passwords"_s << 1;
        QTest::newRow("users, while they are written") << Operation::Users << u"Writing users"_s << 5;
        // One unit is enough: the first report of this step, however many questions it covers,
        // triggers the stop.
        QTest::newRow("questions, after a batch was written") << Operation::Questions << u"Importing questions"_s << 1;
        QTest::newRow("tickets, while they are written") << Operation::Tickets << u"Writing questions"_s << 12;
    }

    void anOperationStoppedMidwayWritesNothing()
    {
        QFETCH(Operation, operation);
        QFETCH(QString, step);
        QFETCH(int, at);
        prepare(operation);
        const QStringList before = contents();
        StopAt stop(step, at);
        QVERIFY_THROWS_EXCEPTION(core::Cancelled, run(operation, stop));
        // Confirms that the operation was cancelled at the chosen step and count, by this
        // progress.
        QVERIFY(stop.stopped());
        QCOMPARE(contents(), before);
    }

private:
    QString path(const QString& name) const { return m_files->filePath(name); }

    // What each operation reads, and what the database holds before it: a row of its own where the
    // operation adds to a table, none where it needs empty tables.
    void prepare(Operation operation)
    {
        switch (operation) {
        case Operation::OldTables: {
            QList<QVariantList> users;
            for (int i = 1; i <= 3; ++i)
                users.append({i, u"user%1"_s.arg(i), u"пароль"_s, u"3"_s, u"-1"_s, u"0"_s, u"0"_s});
            paradoxwriter::write(path(u"UsersU.DB"_s), paradoxwriter::usersColumns(), users, 1251);
            QList<QVariantList> questions;
            // A hundred questions leave room on both sides of the two points used: the refused
            // question 60, and the stop at 30.
            for (int i = 1; i <= 100; ++i)
                questions.append({i, u"Вопрос %1"_s.arg(i), u"а"_s, u"б"_s, u"в"_s, u"г"_s, u"2"_s});
            paradoxwriter::write(path(u"Questions.DB"_s), paradoxwriter::questionsColumns(), questions, 1251);
            break;
        }
        case Operation::Users: {
            // A user who was there before the import. The snapshot then holds a row that a
            // rollback must keep, so emptying the table would not pass.
            m_db->addUser(u"staff"_s, u"x"_s, u"2"_s);
            QStringList lines{u"NameU;PassU;GroupU"_s};
            for (int i = 1; i <= 10; ++i)
                lines.append(u"user%1;пароль %1;3"_s.arg(i));
            writeFile(path(u"users.csv"_s), utf8Csv(lines));
            break;
        }
        case Operation::Questions: {
            m_db->addQuestion(u"Вопрос, что был"_s, {u"а"_s, u"б"_s, u"в"_s, u"г"_s}, u"1"_s);
            QStringList lines{u"Question;Answer1;Answer2;Answer3;Answer4;RightAnswer"_s};
            // The right answer runs through 1 to 4: question 1 gets 2, question 3 gets 4, question
            // 4 gets 1. None falls outside the four options.
            for (int i = 1; i <= 300; ++i)
                lines.append(u"Вопрос %1;а;б;в;г;%2"_s.arg(i).arg(i % 4 + 1));
            writeFile(path(u"questions.csv"_s), utf8Csv(lines));
            break;
        }
        case Operation::Tickets: {
            QStringList lines{u"Ticket;Number;Question;Answer1;Answer2;RightAnswer;Comment"_s};
            // One full ticket, numbers 1 to 20. arg() replaces each %1 in the line, so number,
            // text and comment carry the same n, and "Пояснение 12" marks exactly one row.
            for (int n = 1; n <= 20; ++n)
                lines.append(u"1;%1;Вопрос %1;да;нет;1;Пояснение %1"_s.arg(n));
            writeFile(path(u"tickets.csv"_s), utf8Csv(lines));
            break;
        }
        case Operation::Copy:
            makeCopySource();
            break;
        }
    }

    // An embedded database of its own to copy from: users, questions and two recorded attempts.
    void makeCopySource()
    {
        QTemporaryDir& dir = *m_files;
        {
            // The inner block closes this session before run() opens the same folder as the source
            // of the copy.
            db::Session source;
            const QSqlDatabase database = db::openOfficeDatabase(source, dir.path()).database();
            // The attempts refer to users 1 and 2, the keys a new table gives the two inserted
            // first. There are two attempts so that one can go in before key-2 is refused.
            const QStringList statements{
                u"INSERT INTO \"UsersU\" (\"NameU\", \"PassU\", \"GroupU\") VALUES ('ivanov', 'x', '3'), "
                "('petrov', 'y', '3')"_s,
                u"INSERT INTO \"Questions\" (\"Question\", \"Answer1\", \"Answer2\", \"Answer3\", \"Answer4\", "
                "\"RightAnswer\") VALUES ('Вопрос 1', 'а', 'б', 'в', 'г', '1'), ('Вопрос 2', 'а', 'б', 'в', 'г', "
                "'2')"_s,
                u"INSERT INTO \"Attempts\" (\"ID\", \"AttemptKey\", \"UserID\", \"NameU\", \"StartedAt\", "
                "\"FinishedAt\", \"Workstation\", \"Questions\", \"RightAnswers\") VALUES (1, 'key-1', 1, 'ivanov', "
                "'2026-03-01T09:40:00Z', '2026-03-01T10:00:00Z', 'PC-1', 2, 1), (2, 'key-2', 2, 'petrov', "
                "'2026-03-01T10:40:00Z', '2026-03-01T11:00:00Z', 'PC-2', 2, 2)"_s};
            for (const QString& sql : statements) {
                QSqlQuery q(database);
                QVERIFY2(q.exec(sql), qPrintable(q.lastError().text()));
            }
        }
    }

    // Carries out one operation on the files made by prepare(), which must have run first.
    // Exceptions are left to the caller, since both tests are about them.
    void run(Operation operation, core::Progress& progress)
    {
        const db::Connection& connection = m_db->session().connection(db::officeAlias());
        switch (operation) {
        case Operation::OldTables: {
            QList<core::OldTable> tables;
            // The files are read with a progress that does not stop, so a StopAt sees the import
            // alone and not the reading before it.
            for (const db::schema::Table* table : db::schema::tables())
                tables.append(core::readOldTable(path(table->name + u".DB"_s), *table, 0, true, core::noProgress()));
            core::importOldTables(connection, tables, false, progress);
            break;
        }
        case Operation::Users:
            core::importUsers(connection, {path(u"users.csv"_s), formats::csv::Encoding::Detect, true}, progress);
            break;
        case Operation::Questions: {
            core::QuestionImport import;
            import.file = path(u"questions.csv"_s);
            import.append = true;
            core::importQuestions(connection, import, progress);
            break;
        }
        case Operation::Tickets:
            core::importTickets(connection, {path(u"tickets.csv"_s), m_files->path(), formats::csv::Encoding::Detect},
                                progress);
            break;
        case Operation::Copy:
            // Takes no progress, which is why the copy has a refusal case and no case of being
            // stopped.
            core::copyDatabase(connection, m_files->path());
            break;
        }
    }

    // One line per row, headed by its table so that equal rows of two tables stay distinct.
    // Sorting by the first two columns gives two readings of the same data the same order, which
    // an unsorted SELECT does not promise.
    QStringList contents() const
    {
        QStringList rows;
        for (const QString& table : kTables) {
            for (const QString& row : m_db->exec(u"SELECT * FROM \"%1\" ORDER BY 1, 2"_s.arg(table)))
                rows.append(table + u": "_s + row);
        }
        return rows;
    }

    // A trigger that refuses the one row whose `column` holds `value`, on the engine of the run.
    void refuseInserts(const QString& table, const QString& column, const QString& value) const
    {
        // PostgreSQL triggers call a function, so one is made first. The cast to text lets the
        // value be compared with a column of another type, and RETURN NEW lets the other rows in.
        if (testengine::isPostgres()) {
            m_db->exec(u"CREATE FUNCTION gai_test_refuse() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                       "IF NEW.\"%1\"::text = '%2' THEN RAISE EXCEPTION 'refused by the test'; END IF; "
                       "RETURN NEW; END $$"_s.arg(column, value));
            m_db->exec(u"CREATE TRIGGER gai_test_refuse BEFORE INSERT ON \"%1\" FOR EACH ROW "
                       "EXECUTE FUNCTION gai_test_refuse()"_s.arg(table));
        } else {
            // RAISE(ABORT) undoes the failing statement but keeps the transaction and what earlier
            // statements wrote. Those rows go only if the import itself rolls back, which is what
            // the case is after.
            m_db->exec(u"CREATE TRIGGER gai_test_refuse BEFORE INSERT ON \"%1\" WHEN NEW.\"%2\" = '%3' "
                       "BEGIN SELECT RAISE(ABORT, 'refused by the test'); END"_s.arg(table, column, value));
        }
    }

    // Dropping the function with CASCADE takes the trigger along, and SQLite drops a trigger by
    // its name alone, so neither needs to know the table.
    static QString dropRefusal()
    {
        return testengine::isPostgres() ? u"DROP FUNCTION gai_test_refuse() CASCADE"_s
                                        : u"DROP TRIGGER gai_test_refuse"_s;
    }

    // Both are made anew in init(), so no case sees the rows, files or trigger of the one before.
    std::unique_ptr<TempDatabase> m_db;
    std::unique_ptr<QTemporaryDir> m_files;
};

GAI_ENGINE_TEST_MAIN(TestImportRollback)
#include "tst_importrollback.moc"
