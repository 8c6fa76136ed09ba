/*
 * Exercises db::Query, an editable dataset over one table: opening, moving, editing, posting,
 * deleting, reading in pages and telling bound controls what changed. A test fills the tables
 * through the temporary database, opens the query on them, works on it and then reads the table
 * directly, so that what the dataset shows and what is stored are checked apart. A query is
 * Inactive until opened, then in Browse; edit() and append() lead to Edit and Insert, post() and
 * cancel() back to Browse. errorOf() turns a thrown error into its text, or "<no error>".
 */
#include "DatasetHelpers.h"
#include "Fixtures.h"
#include "TempDatabase.h"
#include "db/Errors.h"
#include "db/Query.h"

#include <QSignalSpy>
#include <QTest>
#include <functional>

using namespace Qt::StringLiterals;
using db::Query;
using fixtures::kQuestions;
using fixtures::kSignIn;
using fixtures::kUsers;
using testhelpers::errorOf;
using testhelpers::reopen;

namespace {

// The alias and file name must be turned into the real table, and the literal in double quotes
// into a string, since PostgreSQL would read "3" as a column name.
const QString kGroup3 = u"SELECT * FROM \":GAI:UsersU.DB\" where GroupU=\"3\""_s;

} // namespace

class TestQuery : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test and each data row, so keys start again at 1 and no row is left over
    // from another test. The query is built on the database's session and so has to come second.
    void init()
    {
        m_db = std::make_unique<TempDatabase>();
        m_q = testhelpers::windowQuery(m_db->session());
    }
    void cleanup()
    {
        // The query works on the session that m_db owns, so it goes first.
        m_q.reset();
        m_db.reset();
    }

    void readsRowsInTableOrder()
    {
        m_db->addUser(u"иванов"_s, u"p1"_s, u"1"_s);
        m_db->addUser(u"петров"_s, u"p2"_s, u"3"_s, u"-1"_s, u"2"_s, u"7"_s);
        m_db->addUser(u"сидоров"_s, u"p3"_s, u"3"_s);
        reopen(*m_q, kUsers);
        QCOMPARE(m_q->state(), Query::State::Browse);
        QCOMPARE(m_q->recordCount(), 3);
        // ID, NameU, PassU, GroupU, DostupU, TriesU and BestU; tests that address a field by
        // number count from 0 in this order.
        QCOMPARE(m_q->fieldCount(), 7);
        QCOMPARE(m_q->fieldName(1), u"NameU"_s);
        QCOMPARE(m_q->recNo(), 1);
        QVERIFY(m_q->bof());
        QStringList names;
        // eof() turns true only when next() is called on the last row, so the loop sees that row
        // as well.
        while (!m_q->eof()) {
            names.append(m_q->fieldText(1));
            m_q->next();
        }
        QCOMPARE(names, (QStringList{u"иванов"_s, u"петров"_s, u"сидоров"_s}));
        QCOMPARE(m_q->recNo(), 3);
        // The step past the end left row 3 current, so this one goes to row 2, the only row given
        // its own TriesU and BestU.
        m_q->prior();
        QCOMPARE(m_q->fieldText(u"TriesU"_s), u"2"_s);
        QCOMPARE(m_q->fieldText(6), u"7"_s);
        m_q->first();
        QVERIFY(m_q->bof());
        // Field names are found without regard to case.
        QCOMPARE(m_q->fieldText(u"nameu"_s), u"иванов"_s);
        QCOMPARE(errorOf([&] { m_q->fieldText(u"Nope"_s); }), u"Query1: Field 'Nope' not found"_s);
    }

    void filtersByLiteralAndParameter()
    {
        m_db->addUser(u"a"_s, u"x"_s, u"1"_s);
        m_db->addUser(u"b"_s, u"x"_s, u"3"_s);
        // The leading blank makes this a different group: the literal filter must find only b and
        // d, while the sign-in query must return the blank unchanged.
        m_db->addUser(u"c"_s, u"x"_s, u" 3"_s);
        m_db->addUser(u"d"_s, u"x"_s, u"3"_s);
        reopen(*m_q, kGroup3);
        QCOMPARE(m_q->recordCount(), 2);
        QCOMPARE(m_q->fieldText(1), u"b"_s);

        m_q->close();
        m_q->clearSql();
        m_q->addSql(kSignIn);
        m_q->setParam(u"login"_s, u"c"_s);
        m_q->open();
        QCOMPARE(m_q->recordCount(), 1);
        QCOMPARE(m_q->fieldText(3), u" 3"_s);

        // Quotes and SQL words in a parameter are only ever data.
        m_q->close();
        m_q->setParam(u"login"_s, u"c' OR '1'='1"_s);
        m_q->open();
        // The whole text is compared with the login and matches nobody. Pasted into the statement,
        // it would have closed the quote and matched every row.
        QCOMPARE(m_q->recordCount(), 0);
    }

    void missingParameterAndTableAreErrors()
    {
        m_q->addSql(kSignIn);
        // The dataset itself notices the missing value, hence its name in front of the message.
        QCOMPARE(errorOf([&] { m_q->open(); }), u"Query1: Parameter 'login' has no value"_s);
        QCOMPARE(m_q->state(), Query::State::Inactive);

        m_db->exec(u"DROP TABLE \"Questions\""_s);
        const QString message = errorOf([&] { reopen(*m_q, kQuestions); });
        const QString engineSays = testengine::isPostgres() ? u"does not exist"_s : u"no such table"_s;
        QVERIFY2(message.contains(engineSays), qPrintable(message));
        // An error of the engine is passed on in the engine's own words, without the dataset's
        // name, and the query still ends up Inactive.
        QVERIFY(!message.startsWith(u"Query1"_s));
        QCOMPARE(m_q->state(), Query::State::Inactive);
    }

    // Every operation in every state: the state it leaves, or the exact error it raises.
    void operationsByState_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("expected"); // resulting state, or "error: <message>"

        // The exact texts of the dataset's own errors, with "error: " in front to tell them from a
        // state name in the same column.
        const QString notEditing = u"error: Query1: Dataset not in edit or insert mode"_s;
        const QString readOnly = u"error: Query1: Cannot modify a read-only dataset"_s;
        const QString emptySet = u"error: Query1: Cannot perform this operation on an empty dataset"_s;
        const QString closed = u"error: Query1: Cannot perform this operation on a closed dataset"_s;

        struct Row {
            const char* setup;
            const char* op;
            QString expected;
        };
        // Some outcomes are easy to miss: edit on an empty result starts a new row, edit during an
        // insert stays in Insert, and delete during an insert gives up the new row. Posting a
        // read-only dataset complains of the missing edit mode, not of being read-only, while a
        // closed dataset reports that it is closed whatever is asked of it.
        const Row rows[] = {
            {"browse", "edit", u"Edit"_s},       {"browse", "append", u"Insert"_s},
            {"browse", "insert", u"Insert"_s},   {"browse", "post", notEditing},
            {"browse", "cancel", u"Browse"_s},   {"browse", "delete", u"Browse"_s},
            {"browse", "setText", notEditing},   {"browse", "updateRecord", notEditing},
            {"edit", "edit", u"Edit"_s},         {"edit", "append", u"Insert"_s},
            {"edit", "post", u"Browse"_s},       {"edit", "cancel", u"Browse"_s},
            {"edit", "delete", u"Browse"_s},     {"edit", "setText", u"Edit"_s},
            {"edit", "updateRecord", u"Edit"_s}, {"insert", "edit", u"Insert"_s},
            {"insert", "append", u"Insert"_s},   {"insert", "post", u"Browse"_s},
            {"insert", "cancel", u"Browse"_s},   {"insert", "delete", u"Browse"_s},
            {"insert", "setText", u"Insert"_s},  {"empty", "edit", u"Insert"_s},
            {"empty", "delete", emptySet},       {"empty", "post", notEditing},
            {"empty", "append", u"Insert"_s},    {"readonly", "edit", readOnly},
            {"readonly", "append", readOnly},    {"readonly", "insert", readOnly},
            {"readonly", "delete", readOnly},    {"readonly", "post", notEditing},
            {"readonly", "setText", notEditing}, {"closed", "edit", closed},
            {"closed", "post", closed},          {"closed", "next", closed},
            {"closed", "delete", closed},        {"closed", "recordCount", closed},
        };
        for (const Row& r : rows)
            QTest::addRow("%s/%s", r.setup, r.op)
                << QString::fromLatin1(r.setup) << QString::fromLatin1(r.op) << r.expected;
    }

    void operationsByState()
    {
        QFETCH(QString, setup);
        QFETCH(QString, operation);
        QFETCH(QString, expected);

        // Two rows, so that a delete in the browse or edit setup still leaves a row to stand on.
        if (setup != u"empty"_s) {
            m_db->addQuestion(u"q1"_s, {u"a"_s, u"b"_s, u"c"_s, u"d"_s}, u"1"_s);
            m_db->addQuestion(u"q2"_s, {u"a"_s, u"b"_s, u"c"_s, u"d"_s}, u"2"_s);
        }
        // Set before opening, so that the result is opened as read-only or editable from the
        // start.
        m_q->setRequestLive(setup != u"readonly"_s);
        if (setup != u"closed"_s)
            reopen(*m_q, kQuestions);
        if (setup == u"edit"_s)
            m_q->edit();
        if (setup == u"insert"_s)
            m_q->append();

        // Keyed by the names in the table above. A new operation needs an entry here too, because
        // value() returns an empty function for an unknown name.
        const QMap<QString, std::function<void()>> operations{
            {u"edit"_s, [&] { m_q->edit(); }},
            {u"append"_s, [&] { m_q->append(); }},
            {u"insert"_s, [&] { m_q->insert(); }},
            {u"post"_s, [&] { m_q->post(); }},
            {u"cancel"_s, [&] { m_q->cancel(); }},
            {u"delete"_s, [&] { m_q->deleteRecord(); }},
            {u"setText"_s, [&] { m_q->setFieldText(1, u"new"_s); }},
            {u"updateRecord"_s, [&] { m_q->updateRecord(); }},
            {u"next"_s, [&] { m_q->next(); }},
            {u"recordCount"_s, [&] { m_q->recordCount(); }},
        };
        const QString error = errorOf(operations.value(operation));
        if (expected.startsWith(u"error: "_s)) {
            // Skips the seven characters of "error: ".
            QCOMPARE(error, expected.mid(7));
        } else {
            QCOMPARE(error, u"<no error>"_s);
            // The state's name is looked up in the meta-object, so the expected column must spell
            // it exactly as the enumerator does.
            QCOMPARE(QString::fromLatin1(QMetaEnum::fromType<Query::State>().valueToKey(int(m_q->state()))), expected);
        }
    }

    void postWritesThroughToTheTable()
    {
        m_db->addUser(u"anna"_s, u"h"_s, u"3"_s, u"0"_s, u"1"_s, u"5"_s);
        reopen(*m_q, kUsers);
        m_q->edit();
        m_q->setFieldText(u"TriesU"_s, u"2"_s);
        // Until it is posted, the change lives in the dataset only.
        QCOMPARE(m_db->exec(u"SELECT \"TriesU\" FROM \"UsersU\""_s), QStringList{u"1"_s});
        m_q->post();
        QCOMPARE(m_q->state(), Query::State::Browse);
        QCOMPARE(m_q->fieldText(u"TriesU"_s), u"2"_s);
        // BestU keeps its 5: posting one changed field leaves the others as they were.
        QCOMPARE(m_db->exec(u"SELECT \"NameU\", \"TriesU\", \"BestU\" FROM \"UsersU\""_s), QStringList{u"anna|2|5"_s});

        // A new row gets only the values it was given; the table's defaults fill the rest.
        m_q->append();
        m_q->setFieldText(u"NameU"_s, u"boris"_s);
        m_q->setFieldText(u"PassU"_s, u"h2"_s);
        m_q->setFieldText(u"GroupU"_s, u"3"_s);
        m_q->post();
        QCOMPARE(m_q->recordCount(), 2);
        QCOMPARE(m_q->recNo(), 2);
        QCOMPARE(m_q->fieldText(u"NameU"_s), u"boris"_s);
        // Never set here, so the dataset must have read the row back after writing it to know the
        // table's default.
        QCOMPARE(m_q->fieldText(u"DostupU"_s), u"0"_s);
        QCOMPARE(
            m_db->exec(u"SELECT \"NameU\", \"PassU\", \"GroupU\", \"DostupU\", \"TriesU\", \"BestU\" FROM \"UsersU\" "
                       "ORDER BY \"ID\""_s),
            (QStringList{u"anna|h|3|0|2|5"_s, u"boris|h2|3|0|0|0"_s}));

        m_q->first();
        m_q->deleteRecord();
        QCOMPARE(m_q->recordCount(), 1);
        // The row after the deleted one takes its place as the current row.
        QCOMPARE(m_q->fieldText(u"NameU"_s), u"boris"_s);
        QCOMPARE(m_db->exec(u"SELECT \"NameU\" FROM \"UsersU\""_s), QStringList{u"boris"_s});
    }

    void leavingARowPostsOnlyWhenChanged()
    {
        for (int i = 1; i <= 3; ++i)
            m_db->addQuestion(u"q%1"_s.arg(i), {u"a"_s, u"b"_s, u"c"_s, u"d"_s}, u"1"_s);
        reopen(*m_q, kQuestions);

        m_q->edit();
        m_q->setFieldText(1, u"changed"_s);
        // Moving away posts a changed row without being asked, then moves on, so q2 is current
        // afterwards.
        m_q->next();
        QCOMPARE(m_q->state(), Query::State::Browse);
        QCOMPARE(m_q->recNo(), 2);
        QCOMPARE(m_db->exec(u"SELECT \"Question\" FROM \"Questions\" ORDER BY \"ID\""_s),
                 (QStringList{u"changed"_s, u"q2"_s, u"q3"_s}));

        // Unchanged edits and untouched new rows are given up.
        m_q->edit();
        m_q->next();
        QCOMPARE(m_q->state(), Query::State::Browse);
        m_q->append();
        m_q->append();
        // Three stored rows and one new one: the second append() dropped the untouched row of the
        // first instead of posting it or keeping both.
        QCOMPARE(m_q->displayRowCount(), 4);
        m_q->prior();
        QCOMPARE(m_q->state(), Query::State::Browse);
        QCOMPARE(m_db->exec(u"SELECT COUNT(*) FROM \"Questions\""_s), QStringList{u"3"_s});

        // Text a bound control still holds is handed over before the row is left.
        connect(
            m_q.get(), &Query::updateRecordRequested, this, [this] { m_q->setFieldText(6, u"4"_s); },
            Qt::SingleShotConnection);
        // q2 is current again, and its edit has no change yet. first() asks for pending text, the
        // handler sets RightAnswer to 4, and only that makes the row worth posting; if the check
        // for changes came before the request, the text would be lost.
        m_q->edit();
        m_q->first();
        QCOMPARE(m_db->exec(u"SELECT \"RightAnswer\" FROM \"Questions\" ORDER BY \"ID\""_s),
                 (QStringList{u"1"_s, u"4"_s, u"1"_s}));
    }

    void deleteGivesUpANewRowAndCloseDropsChanges()
    {
        m_db->addQuestion(u"q1"_s, {}, u"1"_s);
        reopen(*m_q, kQuestions);
        m_q->append();
        m_q->setFieldText(1, u"pending"_s);
        // In Insert this gives up the pending row only; the stored q1 must not be deleted in its
        // stead.
        m_q->deleteRecord();
        QCOMPARE(m_q->state(), Query::State::Browse);
        QCOMPARE(m_db->exec(u"SELECT \"Question\" FROM \"Questions\""_s), QStringList{u"q1"_s});

        m_q->edit();
        m_q->setFieldText(1, u"never written"_s);
        // Unlike moving to another row, closing does not post: the change is dropped without an
        // error.
        m_q->close();
        reopen(*m_q, kQuestions);
        QCOMPARE(m_q->fieldText(1), u"q1"_s);
        QCOMPARE(m_db->exec(u"SELECT \"Question\" FROM \"Questions\""_s), QStringList{u"q1"_s});
    }

    void insertAndEditOnEmptyResult()
    {
        // The table is empty, so the result has no current row: recNo() is 0 and a field reads as
        // empty text instead of raising an error.
        reopen(*m_q, kGroup3);
        QCOMPARE(m_q->recNo(), 0);
        QCOMPARE(m_q->fieldText(4), QString());
        m_q->edit();
        QCOMPARE(m_q->state(), Query::State::Insert);
        // Cancelling the new row takes the dataset back to an empty result, with nothing written.
        m_q->cancel();
        QCOMPARE(m_q->recordCount(), 0);
        QCOMPARE(m_db->exec(u"SELECT COUNT(*) FROM \"UsersU\""_s), QStringList{u"0"_s});
    }

    void insertedRowTakesItsPlaceByKey()
    {
        for (int i = 1; i <= 3; ++i)
            m_db->addQuestion(u"q%1"_s.arg(i), {}, u"1"_s);
        reopen(*m_q, kQuestions);
        m_q->next();
        m_q->insert();
        // insert() puts the new row in front of the current one. Display rows count from 0, so the
        // new row takes place 1, where q2 was, and q2 moves down to 2; recNo() counts from 1.
        QCOMPARE(m_q->currentDisplayRow(), 1);
        QCOMPARE(m_q->displayText(2, 1), u"q2"_s);
        m_q->setFieldText(1, u"new"_s);
        m_q->post();
        // The engine gives the new row the next key, so it is read back as the last row.
        QCOMPARE(m_q->recordCount(), 4);
        QCOMPARE(m_q->recNo(), 4);
        QCOMPARE(m_q->fieldText(1), u"new"_s);
        QCOMPARE(m_q->fieldText(0), u"4"_s);

        // The key column takes integers only, with the column's own error.
        m_q->edit();
        QCOMPARE(errorOf([&] { m_q->setFieldText(0, u"abc"_s); }),
                 u"'abc' is not a valid integer value for field 'ID'"_s);
        // The row is written under a new key, so the dataset has to find it by 100 afterwards,
        // although it was read as 4.
        m_q->setFieldText(0, u"100"_s);
        m_q->post();
        QCOMPARE(m_q->fieldText(0), u"100"_s);
        QCOMPARE(m_db->exec(u"SELECT \"ID\" FROM \"Questions\" ORDER BY \"ID\""_s),
                 (QStringList{u"1"_s, u"2"_s, u"3"_s, u"100"_s}));

        // The engine never hands out a key written by hand again.
        m_q->append();
        m_q->setFieldText(1, u"after"_s);
        m_q->post();
        // One more than the key written by hand. Had the engine gone on from its own last key, 4,
        // the result would be 5, and a later insert would run into the existing 100.
        QCOMPARE(m_q->fieldText(0), u"101"_s);
    }

    void textIsCutToTheColumnSize_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("login 30") << u"NameU"_s << QString(40, u'ж') << QString(30, u'ж');
        QTest::newRow("group 10") << u"GroupU"_s << u"12345678901234"_s << u"1234567890"_s;
        QTest::newRow("exact size") << u"GroupU"_s << u"1234567890"_s << u"1234567890"_s;
        // One character made of two UTF-16 units. Nine x and the smile are 10 characters but 11
        // units, so the limit of 10 must count characters: cutting at 10 units would leave half a
        // pair, and here only the y goes.
        const QString smile = u"\U0001F600"_s;
        QTest::newRow("pair not split") << u"GroupU"_s << (QString(9, u'x') + smile + u"y"_s)
                                        << (QString(9, u'x') + smile);
    }

    void textIsCutToTheColumnSize()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        reopen(*m_q, kUsers);
        m_q->append();
        m_q->setFieldText(field, typed);
        // The text is cut when it is set, so the user sees what will be stored before posting.
        QCOMPARE(m_q->fieldText(field), stored);
        m_q->post();
        QCOMPARE(m_db->exec(u"SELECT \"%1\" FROM \"UsersU\""_s.arg(field)), QStringList{stored});
    }

    void conflictingChangesAreRefused()
    {
        m_db->addUser(u"anna"_s, u"h"_s, u"3"_s, u"0"_s, u"1"_s, u"5"_s);
        m_db->addUser(u"boris"_s, u"h"_s, u"3"_s);
        reopen(*m_q, kUsers);

        // Another workstation changes the row after it was read.
        m_q->edit();
        // BestU is changed here and TriesU in the dataset. The two do not overlap, yet the post
        // must be refused, because the row is compared as it was read and not only in the edited
        // field.
        m_db->exec(u"UPDATE \"UsersU\" SET \"BestU\" = '9' WHERE \"NameU\" = 'anna'"_s);
        m_q->setFieldText(u"TriesU"_s, u"2"_s);
        QVERIFY_THROWS_EXCEPTION(db::ConflictError, m_q->post());
        QCOMPARE(m_q->state(), Query::State::Edit);
        QCOMPARE(m_db->exec(u"SELECT \"TriesU\", \"BestU\" FROM \"UsersU\" WHERE \"NameU\" = 'anna'"_s),
                 QStringList{u"1|9"_s});
        // A refused change stays in the row, so without this the following next() would try to
        // post it again and throw.
        m_q->cancel();

        // ... or deletes it.
        m_q->next();
        // The dataset still holds boris as it was read, so editing him works and only the post
        // finds the row gone.
        m_db->exec(u"DELETE FROM \"UsersU\" WHERE \"NameU\" = 'boris'"_s);
        m_q->edit();
        m_q->setFieldText(u"GroupU"_s, u"1"_s);
        QVERIFY_THROWS_EXCEPTION(db::ConflictError, m_q->post());
        m_q->cancel();

        // A delete of a row changed meanwhile removes nothing.
        m_q->first();
        // The dataset still shows the old BestU of 5 for anna while the table has 9, so the row to
        // delete no longer matches.
        const QString message = errorOf([&] { m_q->deleteRecord(); });
        QVERIFY2(message.contains(u"another user"_s), qPrintable(message));
        QCOMPARE(m_db->exec(u"SELECT \"NameU\" FROM \"UsersU\""_s), QStringList{u"anna"_s});
        // The refused delete leaves the dataset as it was: boris still counts here, though the
        // table has lost him. Only opening the query again brings the two together.
        QCOMPARE(m_q->recordCount(), 2);

        // After reading afresh the same change goes through.
        reopen(*m_q, kUsers);
        m_q->edit();
        m_q->setFieldText(u"TriesU"_s, u"2"_s);
        m_q->post();
        QCOMPARE(m_db->exec(u"SELECT \"TriesU\", \"BestU\" FROM \"UsersU\" WHERE \"NameU\" = 'anna'"_s),
                 QStringList{u"2|9"_s});
    }

    // A check before posting refuses by throwing: nothing is written, the row stays as it was.
    void beforePostCheckCanRefuse()
    {
        reopen(*m_q, kUsers);
        m_q->append();
        m_q->setFieldText(u"NameU"_s, u"new"_s);
        // post() calls this before it writes anything, and an exception thrown here passes through
        // to the caller of post(). The check can read the pending values of the row.
        m_q->setBeforePost([this] {
            if (m_q->fieldText(u"PassU"_s).isEmpty())
                throw db::DatabaseError(u"no password"_s);
        });
        QCOMPARE(errorOf([&] { m_q->post(); }), u"no password"_s);
        QCOMPARE(m_q->state(), Query::State::Insert);
        QCOMPARE(m_db->exec(u"SELECT COUNT(*) FROM \"UsersU\""_s), QStringList{u"0"_s});
        m_q->setFieldText(u"PassU"_s, u"h"_s);
        // The check stays installed and now finds a password, so the same pending row is written.
        m_q->post();
        QCOMPARE(m_db->exec(u"SELECT \"NameU\", \"PassU\" FROM \"UsersU\""_s), QStringList{u"new|h"_s});
    }

    // A post that fails keeps the change in the row and marks it refused, for the windows to say
    // it is not in the table; the mark stays through another failed post and goes once the row is
    // written, given up or the result closed. A row that was never refused is not marked.
    void refusedPostIsMarkedUntilTheRowIsDone_data()
    {
        QTest::addColumn<QString>("end");        // how the refused row ends
        QTest::addColumn<QString>("stored");     // GroupU afterwards
        QTest::addColumn<Query::State>("state"); // the result afterwards
        QTest::newRow("saved on the next try") << u"post"_s << u"1"_s << Query::State::Browse;
        QTest::newRow("given up") << u"cancel"_s << u"3"_s << Query::State::Browse;
        QTest::newRow("closed") << u"close"_s << u"3"_s << Query::State::Inactive;
        // Leaving the row posts the kept change, so the table gets the 1 here too, while cancel
        // and close leave the 3.
        QTest::newRow("left for another row") << u"next"_s << u"1"_s << Query::State::Browse;
    }
    void refusedPostIsMarkedUntilTheRowIsDone()
    {
        QFETCH(QString, end);
        QFETCH(QString, stored);
        QFETCH(Query::State, state);
        m_db->addUser(u"anna"_s, u"h"_s, u"3"_s);
        m_db->addUser(u"boris"_s, u"h"_s, u"3"_s);
        reopen(*m_q, kUsers);
        int changes = 0;
        connect(m_q.get(), &Query::refusedChanged, this, [&] { ++changes; });
        bool refuse = true;
        // Throws the error of a locked row without needing a second connection to hold a lock; the
        // flag lets the same check pass later.
        m_q->setBeforePost([&] {
            if (refuse)
                throw db::LockedError(db::LockedError::Operation::Save);
        });

        m_q->edit();
        m_q->setFieldText(u"GroupU"_s, u"1"_s);
        QVERIFY(!m_q->isRefused());
        QVERIFY_THROWS_EXCEPTION(db::LockedError, m_q->post());
        QVERIFY(m_q->isRefused());
        QCOMPARE(m_q->state(), Query::State::Edit);
        QCOMPARE(m_q->fieldText(u"GroupU"_s), u"1"_s);
        QVERIFY_THROWS_EXCEPTION(db::LockedError, m_q->post());
        QVERIFY(m_q->isRefused());
        // The signal tells of a change of the mark, not of each refusal: two failed posts give
        // one, and the end of the row gives the second.
        QCOMPARE(changes, 1);

        refuse = false;
        if (end == u"post"_s)
            m_q->post();
        else if (end == u"cancel"_s)
            m_q->cancel();
        else if (end == u"close"_s)
            m_q->close();
        else
            m_q->next();
        QVERIFY(!m_q->isRefused());
        QCOMPARE(changes, 2);
        QCOMPARE(m_q->state(), state);
        QCOMPARE(m_db->exec(u"SELECT \"GroupU\" FROM \"UsersU\" WHERE \"NameU\" = 'anna'"_s), QStringList{stored});
    }

    void nullValuesSurviveTheConflictCheck()
    {
        // Only the name is given, so PassU is NULL; DostupU has a default and needs the update
        // below to become NULL as well.
        m_db->exec(u"INSERT INTO \"UsersU\" (\"NameU\") VALUES ('nulls')"_s);
        m_db->exec(u"UPDATE \"UsersU\" SET \"DostupU\" = NULL"_s);
        reopen(*m_q, kUsers);
        QCOMPARE(m_q->fieldText(u"DostupU"_s), QString());
        m_q->edit();
        m_q->setFieldText(u"DostupU"_s, u"-1"_s);
        // In SQL a comparison NULL = NULL is not true, so a check that compared old values with a
        // plain equals sign would find no row here and report a conflict that does not exist.
        m_q->post();
        QCOMPARE(m_db->exec(u"SELECT \"DostupU\", \"PassU\" FROM \"UsersU\""_s), QStringList{u"-1|<null>"_s});
        // The delete checks the old values as well, and PassU is still NULL.
        m_q->deleteRecord();
        QCOMPARE(m_db->exec(u"SELECT COUNT(*) FROM \"UsersU\""_s), QStringList{u"0"_s});
    }

    // A large result is read in pages as rows are reached, from either end.
    void largeResultIsReadInParts()
    {
        m_db->addNumberedQuestions(u"q"_s, 1, 5000, {});
        m_q->setRequestLive(false);
        reopen(*m_q, kQuestions);
        // The number of rows is known at once, although the check below allows fewer than 200 of
        // them to have been fetched.
        QCOMPARE(m_q->recordCount(), 5000);
        QCOMPARE(m_q->fieldText(1), u"q1"_s);
        QVERIFY2(m_q->fetchedRowCount() < 200, qPrintable(QString::number(m_q->fetchedRowCount())));

        m_q->last();
        QCOMPARE(m_q->fieldText(1), u"q5000"_s);
        // moveTo() counts rows from 1 and displayText() from 0, so moveTo(2500) reads q2500 while
        // display row 4936 reads q4937.
        m_q->moveTo(2500);
        QCOMPARE(m_q->fieldText(1), u"q2500"_s);
        m_q->prior();
        QCOMPARE(m_q->fieldText(1), u"q2499"_s);
        QCOMPARE(m_q->displayText(4999, 1), u"q5000"_s);
        QCOMPARE(m_q->displayText(4936, 1), u"q4937"_s);
        // The start, the end and the middle have been visited by now. Reading everything in
        // between to get there would bring this to thousands.
        QVERIFY2(m_q->fetchedRowCount() < 1000, qPrintable(QString::number(m_q->fetchedRowCount())));

        // Reading every row in order sees each exactly once.
        m_q->first();
        int seen = 0;
        // The text of a row carries its number, so a row skipped or repeated where two pages meet
        // shows up at once as a mismatch with the counter.
        for (; !m_q->eof(); m_q->next()) {
            ++seen;
            if (m_q->fieldText(1) != u"q%1"_s.arg(seen))
                QFAIL(qPrintable(u"row %1 reads %2"_s.arg(seen).arg(m_q->fieldText(1))));
        }
        QCOMPARE(seen, 5000);
    }

    void signalsTellBoundControlsWhatChanged()
    {
        m_db->addQuestion(u"q1"_s, {}, u"1"_s);
        m_db->addQuestion(u"q2"_s, {}, u"1"_s);
        reopen(*m_q, kQuestions);
        // The spies are made after opening, so the signals of opening are not counted.
        QSignalSpy moved(m_q.get(), &Query::currentChanged);
        QSignalSpy state(m_q.get(), &Query::stateChanged);
        QSignalSpy field(m_q.get(), &Query::fieldChanged);
        QSignalSpy inserted(m_q.get(), &Query::rowInserted);
        QSignalSpy removed(m_q.get(), &Query::rowRemoved);

        m_q->next();
        QCOMPARE(moved.count(), 1);
        m_q->edit();
        QCOMPARE(state.count(), 1);
        m_q->setFieldText(1, u"x"_s);
        m_q->setFieldText(1, u"x"_s);
        // Setting the same text a second time changes nothing and must stay silent; otherwise a
        // control that writes back what it shows could set off a loop of updates.
        QCOMPARE(field.count(), 1);
        QCOMPARE(field.at(0).at(0).toInt(), 1);
        m_q->cancel();
        QCOMPARE(m_q->fieldText(1), u"q2"_s);
        m_q->append();
        QCOMPARE(inserted.count(), 1);
        // The signal carries the display row, counted from 0: behind two stored rows the new one
        // is number 2.
        QCOMPARE(inserted.at(0).at(0).toInt(), 2);
        m_q->cancel();
        // A cancelled new row is reported as removed, so that a grid can take out the line it
        // added for rowInserted.
        QCOMPARE(removed.count(), 1);
        QCOMPARE(m_q->displayRowCount(), 2);
    }

private:
    // Declared before m_q: members are destroyed in reverse order, so the query goes first even if
    // cleanup() has not run.
    std::unique_ptr<TempDatabase> m_db;
    std::unique_ptr<Query> m_q;
};

GAI_ENGINE_TEST_MAIN(TestQuery)
#include "tst_query.moc"
