/*
 * Runs SQL statements and the program's own calls on a PostgreSQL server under the rights that the
 * admin tool's grant command gives a station and the staff, and checks which go through. One
 * database serves the whole run: initTestCase makes the two roles, a user, a question and a first
 * attempt, and the tests after it work on those rows and on what earlier tests left. RoleFolder
 * signs in as a granted role and outcome() turns a statement's end into a word to compare, while
 * statements of the owner go over the fixture's own session. With another engine main() leaves
 * before a test is run.
 */
#include "AdminRun.h"
#include "DatasetHelpers.h"
#include "FinishedAttempt.h"
#include "PdfFiles.h"
#include "TempDatabase.h"
#include "TestEngine.h"
#include "core/AttemptRecord.h"
#include "core/RunningExams.h"
#include "core/SignIn.h"
#include "db/Errors.h"
#include "db/Passwords.h"
#include "db/Query.h"
#include "db/Session.h"
#include "db/Settings.h"
#include "db/SqlToolkit.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// The server's roles: a station may take exams and nothing else, the staff may keep the tables
// and the desk but change no finished record, and nobody, the tables' owner included, changes or
// deletes one: a correction is a void. The program's own work goes through under each role.
namespace {

// Owner has no RoleFolder: statementsByRole sends its statements over the session of the
// TempDatabase itself.
enum class Role { Station, Staff, Owner };

// A program folder whose gai.conf signs in to the test's database as `role`.
class RoleFolder {
public:
    // The steps have a fixed order: write the file, close it, forget the settings, and only then
    // open the database from the folder. A failure to write ends the program through qFatal, since
    // a constructor has no test result to return.
    RoleFolder(const TempDatabase& database, const QString& role)
    {
        QFile file(m_dir.filePath(db::settingsFileName()));
        // The write is tried only after a successful open, and it reports failure as -1, hence the
        // test for less than zero.
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(testengine::ServerDatabase::configFor(database.serverDatabase(), role).toUtf8()) < 0)
            qFatal("cannot write %s", qPrintable(file.fileName()));
        // QFile buffers what is written, so the file is closed before the session opens and looks
        // for its settings.
        file.close();
        // One run makes several of these folders in the same process, for different roles, so
        // settings from an earlier folder must not carry over into this sign-in.
        db::forgetSettings();
        m_session = std::make_unique<db::Session>();
        db::openOfficeDatabase(*m_session, m_dir.path());
    }
    db::Session& session() { return *m_session; }
    const db::Connection& connection() { return m_session->connection(db::officeAlias()); }

private:
    // Declared before the session so that it outlives it: members are destroyed in reverse order,
    // so the session closes first and the folder is removed after it.
    QTemporaryDir m_dir;
    std::unique_ptr<db::Session> m_session;
};

// Runs a statement as the folder's role: "ok", or "refused" for a refused right or record.
QString outcome(RoleFolder& folder, const QString& statement)
{
    // Errors come back as text instead of leaving the function, so a failed comparison in a test
    // prints the engine's reason. "ok" means that the statement was accepted, even if it matched
    // no row.
    try {
        db::sql::exec(folder.connection().database(), statement);
        return u"ok"_s;
    } catch (const db::PermissionError& e) {
        // Said in the program's words, never the engine's bare refusal (here their English source; a
        // window shows their translation, tst_errorwords).
        if (!e.message().startsWith(u"Not enough rights"_s) && !e.message().startsWith(u"The exam records are kept"_s))
            return u"worded badly: "_s + e.message();
        // Reached only when the message has one of the two accepted beginnings; any other wording
        // gives a different result and fails the row that expected "refused".
        return u"refused"_s;
    } catch (const db::Error& e) {
        // Kept apart from a refusal, so that a mistyped statement or a broken constraint cannot
        // pass for a missing right.
        return u"failed: "_s + e.message();
    }
}

} // namespace

// Qt Test runs the slots in the order of their declaration, and nothing here rolls back between
// them. The void test stands last and expects its void to be the one row in AttemptVoids, so a
// test that adds another void before it would break it.
class TestRoles : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Set before the first password is hashed below, so that the hashes made in this run are
        // of this strength.
        db::passwords::setStrength(db::passwords::Strength::Minimum);
        m_db = std::make_unique<TempDatabase>();
        // Roles belong to the whole PostgreSQL server, not to one database. The database's name in
        // the role's name keeps them apart from the roles of another test database.
        m_station = u"station_"_s + m_db->serverDatabase();
        m_staff = u"staff_"_s + m_db->serverDatabase();
        for (const QString& role : {m_station, m_staff}) {
            // A role left by an earlier run under the same name would make CREATE ROLE fail. The
            // double quotes keep the name's letters exactly as written.
            m_db->exec(u"DROP ROLE IF EXISTS \"%1\""_s.arg(role));
            m_db->exec(u"CREATE ROLE \"%1\" LOGIN"_s.arg(role));
        }
        m_db->addUser(u"ivan"_s, db::passwords::hash(u"x"_s), u"3"_s, u"-1"_s);
        m_db->addQuestion(u"Вопрос"_s, {u"а"_s, u"б"_s, u"в"_s, u"г"_s}, u"2"_s);
        // The rights come from the grant command and not from SQL written here, so the rows of
        // statementsByRole check what that command hands out.
        const AdminRun station = runAdmin(m_db->folder(), {u"grant"_s, m_station, u"--station"_s});
        QVERIFY2(station.status == 0, qPrintable(station.err));
        const AdminRun staff = runAdmin(m_db->folder(), {u"grant"_s, m_staff, u"--staff"_s});
        QVERIFY2(staff.status == 0, qPrintable(staff.err));
        // One attempt recorded as the owner, for the statements below to aim at.
        auto user = testhelpers::openUser(m_db->session(), u"ivan"_s);
        // The UPDATE and DELETE on Attempts below have no WHERE clause, so this row makes sure
        // that they have something to hit. The id is kept for the void test.
        m_attempt =
            core::recordAttempt(*user, m_db->session().connection(db::officeAlias()), testhelpers::attemptOf(1, 1));
    }
    void cleanupTestCase() { m_db.reset(); }

    // The rows share one database and their accepted statements stay in effect: the station's
    // counters row leaves TriesU at 5 for ivan, and two rows each leave an attempt behind.
    void statementsByRole_data()
    {
        QTest::addColumn<Role>("role");
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("expected");
        const QString exam = u"UPDATE \"UsersU\" SET \"TriesU\" = '5', \"BestU\" = '1' WHERE \"NameU\" = 'ivan'"_s;
        // The %1 is the attempt's key, filled in by the rows below, so that the station's and the
        // staff's attempts differ in it.
        const QString insertAttempt =
            u"INSERT INTO \"Attempts\" (\"AttemptKey\", \"UserID\", \"NameU\", \"StartedAt\", \"FinishedAt\", "
            "\"Workstation\", \"Questions\", \"RightAnswers\") VALUES ('%1', 1, 'ivan', '2026-01-01T00:00:00Z', "
            "'2026-01-01T00:10:00Z', 'PC', 1, 1)"_s;
        const QString changeRecord = u"UPDATE \"Attempts\" SET \"RightAnswers\" = 20"_s;
        const QString deleteRecord = u"DELETE FROM \"Attempts\""_s;
        const QString deleteAnswers = u"DELETE FROM \"AttemptAnswers\""_s;
        const QString ddl = u"CREATE TABLE \"Intruder\" (\"x\" INTEGER)"_s;
        const QString drop = u"DROP TABLE \"Questions\""_s;

        QTest::newRow("station reads the users") << Role::Station << u"SELECT * FROM \"UsersU\""_s << u"ok"_s;
        // The join makes one statement need the right to read both tables; a missing right on
        // either would refuse it.
        QTest::newRow("station reads the ticket bank")
            << Role::Station << u"SELECT * FROM \"TicketQuestions\" JOIN \"TicketPictures\" ON TRUE"_s << u"ok"_s;
        QTest::newRow("station records the exam's counters") << Role::Station << exam << u"ok"_s;
        QTest::newRow("station adds an attempt") << Role::Station << insertAttempt.arg(u"k-station"_s) << u"ok"_s;
        // This row and the next two aim at the table whose counters the station has just been
        // allowed to update, so the station's right must hold for single columns and not for the
        // whole table.
        QTest::newRow("station changes a password")
            << Role::Station << u"UPDATE \"UsersU\" SET \"PassU\" = 'x'"_s << u"refused"_s;
        QTest::newRow("station changes a group")
            << Role::Station << u"UPDATE \"UsersU\" SET \"GroupU\" = '1'"_s << u"refused"_s;
        QTest::newRow("station grants itself the exam")
            << Role::Station << u"UPDATE \"UsersU\" SET \"DostupU\" = '-1'"_s << u"refused"_s;
        QTest::newRow("station adds a user")
            << Role::Station << u"INSERT INTO \"UsersU\" (\"NameU\", \"PassU\", \"GroupU\") VALUES ('x', 'x', '1')"_s
            << u"refused"_s;
        QTest::newRow("station changes a question")
            << Role::Station << u"UPDATE \"Questions\" SET \"RightAnswer\" = '1'"_s << u"refused"_s;
        QTest::newRow("station changes a record") << Role::Station << changeRecord << u"refused"_s;
        QTest::newRow("station deletes a record") << Role::Station << deleteRecord << u"refused"_s;
        QTest::newRow("station voids a record")
            << Role::Station << u"INSERT INTO \"AttemptVoids\" VALUES (1, '2026-01-01T00:00:00Z', 'me', 'because')"_s
            << u"refused"_s;
        QTest::newRow("station makes a table") << Role::Station << ddl << u"refused"_s;
        QTest::newRow("station drops a table") << Role::Station << drop << u"refused"_s;

        // The name matches none of the users the fixture adds. PostgreSQL checks the right to
        // update before it looks for rows, so the statement tests the right and changes no one.
        // The DELETE for ticket 99 below works the same way.
        QTest::newRow("staff edits a user")
            << Role::Staff << u"UPDATE \"UsersU\" SET \"DostupU\" = '0' WHERE \"NameU\" = 'nobody'"_s << u"ok"_s;
        QTest::newRow("staff adds a question")
            << Role::Staff << u"INSERT INTO \"Questions\" (\"Question\", \"RightAnswer\") VALUES ('Ещё вопрос', '1')"_s
            << u"ok"_s;
        QTest::newRow("staff keeps the ticket bank")
            << Role::Staff << u"DELETE FROM \"TicketQuestions\" WHERE \"Ticket\" = 99"_s << u"ok"_s;
        QTest::newRow("staff adds an attempt") << Role::Staff << insertAttempt.arg(u"k-staff"_s) << u"ok"_s;
        QTest::newRow("staff changes a record") << Role::Staff << changeRecord << u"refused"_s;
        QTest::newRow("staff deletes a record") << Role::Staff << deleteRecord << u"refused"_s;
        QTest::newRow("staff deletes answers") << Role::Staff << deleteAnswers << u"refused"_s;
        QTest::newRow("staff makes a table") << Role::Staff << ddl << u"refused"_s;
        QTest::newRow("staff drops a table") << Role::Staff << drop << u"refused"_s;

        // The owner's slip is caught too.
        QTest::newRow("owner changes a record") << Role::Owner << changeRecord << u"refused"_s;
        QTest::newRow("owner deletes a record") << Role::Owner << deleteRecord << u"refused"_s;
        // TRUNCATE does not fire the row triggers that a DELETE does, so it needs a row of its
        // own. Without CASCADE, a foreign key pointing at the table could stop the statement for
        // another reason.
        QTest::newRow("owner empties the records") << Role::Owner << u"TRUNCATE \"Attempts\" CASCADE"_s << u"refused"_s;
    }

    void statementsByRole()
    {
        QFETCH(Role, role);
        QFETCH(QString, statement);
        QFETCH(QString, expected);
        // The owner's rows end inside this branch, and their `expected` column is not compared: a
        // statement that goes through fails at once.
        if (role == Role::Owner) {
            try {
                db::sql::exec(m_db->session().connection(db::officeAlias()).database(), statement);
                QFAIL("the owner changed a finished record");
            } catch (const db::PermissionError& e) {
                // Stricter than outcome(): the owner does not lack rights on its own tables, so
                // only the message about kept records is accepted here.
                QVERIFY2(e.message().startsWith(u"The exam records are kept"_s), qPrintable(e.message()));
            }
            return;
        }
        // A fresh sign-in for every row, closed when the row ends.
        RoleFolder folder(*m_db, role == Role::Station ? m_station : m_staff);
        QCOMPARE(outcome(folder, statement), expected);
    }

    // A whole exam on a station: sign-in (its password's hash left as it is), the running exam,
    // the record with its counters.
    void anExamGoesThroughOnAStation()
    {
        m_db->exec(u"UPDATE \"UsersU\" SET \"PassU\" = 'x' WHERE \"NameU\" = 'ivan'"_s); // still in the clear
        RoleFolder folder(*m_db, m_station);
        auto user = testhelpers::openUser(folder.session(), u"ivan"_s);
        QVERIFY(core::signin::moveToVerifiedRow(*user, u"x"_s));
        // The station may not write PassU, as its row in statementsByRole shows. The call must
        // therefore return without an error and leave the clear text in place, which the next line
        // reads back as the owner.
        core::signin::rehashIfNeeded(*user, u"x"_s);
        QCOMPARE(m_db->exec(u"SELECT \"PassU\" FROM \"UsersU\" WHERE \"NameU\" = 'ivan'"_s), QStringList{u"x"_s});

        // The running exam takes its key, workstation and start from this attempt, so that
        // recording the attempt below ends the same exam that was started. Its count of 2 agrees
        // with the 2 asked for here.
        core::Attempt attempt = testhelpers::attemptOf(2, 1);
        core::running::RunningExam running;
        running.key = attempt.key;
        // The first column is the user's ID. It is read after moveToVerifiedRow has put the
        // dataset on ivan's row.
        running.userId = user->fieldText(0).toLongLong();
        running.login = u"ivan"_s;
        running.workstation = attempt.workstation;
        running.startedAt = attempt.startedAt;
        running.questions = 2;
        core::running::start(folder.connection(), running);
        core::running::answer(folder.connection(), running, 1, attempt.answers.at(0));
        // Read now and not assumed, because earlier tests move the counter: after statementsByRole
        // it is 5, so 6 is expected once the attempt is recorded.
        const QString before = m_db->exec(u"SELECT \"TriesU\" FROM \"UsersU\" WHERE \"NameU\" = 'ivan'"_s).value(0);
        const qint64 id = core::recordAttempt(*user, folder.connection(), attempt);
        QVERIFY(id > 0);
        QCOMPARE(m_db->exec(u"SELECT \"TriesU\" FROM \"UsersU\" WHERE \"NameU\" = 'ivan'"_s).value(0),
                 QString::number(before.toInt() + 1));
        // Recording must also clear the running exam that start() put there; an exam left over by
        // another test would show up here as well.
        QVERIFY(m_db->exec(u"SELECT 1 FROM \"RunningExams\""_s).isEmpty());
    }

    // The staff's editors write through the dataset as the windows do.
    void theEditorsWorkAsStaff()
    {
        // Append, edit and delete on the users go through insert, update and delete rights in
        // turn, each as the staff role. The results are read back as the owner at the end.
        RoleFolder folder(*m_db, m_staff);
        db::Query users;
        users.setSession(&folder.session());
        users.setRequestLive(true);
        users.addSql(u"SELECT * FROM \":GAI:UsersU.DB\""_s);
        users.open();
        users.append();
        // Field 0, the key, is left unset here, unlike for the question below. After post() the
        // dataset stays on the new row, so edit() and deleteRecord() act on it.
        users.setFieldText(1, u"новый"_s);
        users.setFieldText(2, db::passwords::hash(u"п"_s));
        users.setFieldText(3, u"3"_s);
        users.post();
        users.edit();
        users.setFieldText(4, u"-1"_s);
        users.post();
        users.deleteRecord();
        db::Query questions;
        questions.setSession(&folder.session());
        questions.setRequestLive(true);
        questions.addSql(u"SELECT * FROM \":GAI:Questions.DB\""_s);
        questions.open();
        questions.append();
        questions.setFieldText(0, u"500"_s); // a key written by hand moves the generator past it
        questions.setFieldText(1, u"Вопрос редактора"_s);
        questions.post();
        // Zero rows shows that the delete reached the server; the append and the edit would have
        // thrown if refused.
        QCOMPARE(m_db->exec(u"SELECT COUNT(*) FROM \"UsersU\" WHERE \"NameU\" = 'новый'"_s), QStringList{u"0"_s});
        QCOMPARE(m_db->exec(u"SELECT \"ID\" FROM \"Questions\" WHERE \"Question\" = 'Вопрос редактора'"_s),
                 QStringList{u"500"_s});
    }

    // The one correction: a void, by the owner, beside the record, which stays as written; the list
    // and the protocol show it; a second void, or one by a station, is refused.
    void aVoidLeavesTheRecordAndSaysSo()
    {
        // The whole row is kept, every column, and compared after the void to show that none of
        // them moved.
        const QStringList before = m_db->exec(u"SELECT * FROM \"Attempts\" WHERE \"ID\" = ?"_s, {m_attempt});
        const AdminRun refused = runAdmin(m_db->folder(), {u"void"_s, QString::number(m_attempt)});
        // Without --reason the command is turned down with status 2. The second void below is
        // complete but comes too late, and gives 1.
        QCOMPARE(refused.status, 2);
        const AdminRun voided = runAdmin(
            m_db->folder(), {u"void"_s, QString::number(m_attempt), u"--reason"_s, u"экзаменуемому подсказывали"_s});
        QVERIFY2(voided.status == 0, qPrintable(voided.err));
        QCOMPARE(m_db->exec(u"SELECT * FROM \"Attempts\" WHERE \"ID\" = ?"_s, {m_attempt}), before);
        // exec() joins a row's columns with a bar. The single row also shows that neither the call
        // without a reason nor the station's insert in statementsByRole left a void.
        QCOMPARE(m_db->exec(u"SELECT \"VoidedBy\", \"Reason\" FROM \"AttemptVoids\""_s),
                 QStringList{u"postgres|экзаменуемому подсказывали"_s});
        const AdminRun again = runAdmin(m_db->folder(), {u"void"_s, QString::number(m_attempt), u"--reason"_s, u"x"_s});
        QCOMPARE(again.status, 1);
        QVERIFY2(again.err.contains(u"voided already"_s), qPrintable(again.err));

        const AdminRun listed = runAdmin(m_db->folder(), {u"attempts"_s, u"--format"_s, u"csv"_s});
        QVERIFY2(listed.out.contains(u"аннулирована"_s) && listed.out.contains(u"экзаменуемому подсказывали"_s),
                 qPrintable(listed.out));
        const QString pdf = QDir(m_db->folder()).filePath(u"protocol.pdf"_s);
        const AdminRun protocol =
            runAdmin(m_db->folder(), {u"protocol"_s, QString::number(m_attempt), u"--pdf"_s, pdf});
        QVERIFY2(protocol.status == 0, qPrintable(protocol.err));
        // The layout of a page may break a phrase over lines; simplified() turns each run of white
        // space into one space, so that contains() can find it.
        const QString text = pdffiles::text(pdf).simplified();
        QVERIFY2(text.contains(u"ПОПЫТКА АННУЛИРОВАНА"_s) && text.contains(u"экзаменуемому подсказывали"_s),
                 qPrintable(text.left(600)));
        RoleFolder station(*m_db, m_station);
        // A station can neither make a void, as statementsByRole checks, nor take one back.
        QCOMPARE(outcome(station, u"DELETE FROM \"AttemptVoids\""_s), u"refused"_s);
    }

private:
    std::unique_ptr<TempDatabase> m_db;
    QString m_station;
    QString m_staff;
    qint64 m_attempt = 0;
};

// Written out in place of a ready-made main because the engine has to be checked before the
// application object and the tests exist.
int main(int argc, char* argv[])
{
    if (const int status = testengine::announceEngine(); status != 0)
        return status;
    if (!testengine::isPostgres()) {
        std::puts("Roles are the server's: nothing to test on the embedded engine.");
        // A status of its own, so that whoever started the program can tell a skipped run from a
        // passed one.
        return testengine::kSkipped;
    }
    // The protocol's fonts need a GUI application (the offscreen platform, no display).
    QGuiApplication app(argc, argv);
    TestRoles test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_roles.moc"
