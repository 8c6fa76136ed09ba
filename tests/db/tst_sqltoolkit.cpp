/*
 * Checks quoted identifiers, scoped transactions and the text of engine errors against a live
 * database. Each test gets a fresh TempDatabase from init and works on the session's own
 * connection, then mostly reads the outcome back through m_db->exec. The logging test also swaps
 * the global message handler and the category filter, which cleanup puts back.
 */
#include "TempDatabase.h"
#include "db/Errors.h"
#include "db/SqlToolkit.h"

#include <QLoggingCategory>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

using namespace Qt::StringLiterals;
using db::sql::quoteIdentifier;
using db::sql::Transaction;

namespace {

// Messages of the gai.sql category, caught while a test switches it on.
QStringList g_logged;
// Null until a test installs catchSqlLog, and from then on the handler that was active before it.
QtMessageHandler g_previous = nullptr;

// The category may be null, so it is tested before its text is compared. Messages of other
// categories go on to the earlier handler, so unrelated warnings are not lost while this one is
// installed.
void catchSqlLog(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (context.category && QByteArray(context.category) == "gai.sql")
        g_logged.append(message);
    else if (g_previous)
        g_previous(type, context, message);
}

} // namespace

// The toolkit on each engine: names quoted so the engine reads them as names, transactions that
// leave nothing behind unless committed, failures logged with their statement and never a value.
class TestSqlToolkit : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_db = std::make_unique<TempDatabase>();
        g_logged.clear();
    }
    // Runs after a failed test as well, which matters because a failed check leaves the test
    // function at once and would otherwise carry the filter rule into the next test.
    void cleanup()
    {
        QLoggingCategory::setFilterRules(QString());
        qInstallMessageHandler(g_previous);
        m_db.reset();
    }

    void quotedNamesAreNamesToTheEngine_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << u"Question"_s;
        QTest::newRow("blank inside") << u"my column"_s;
        // Standard SQL writes a quote inside a quoted name twice, so this name has to reach the
        // engine as a, two quotes and b. The next row ends in real SQL, which would run if its
        // quote closed the name early.
        QTest::newRow("double quote inside") << u"a\"b"_s;
        QTest::newRow("closing quote and statement") << u"x\"; DROP TABLE \"UsersU"_s;
        QTest::newRow("Cyrillic") << u"Вопрос"_s;
    }

    void quotedNamesAreNamesToTheEngine()
    {
        QFETCH(QString, name);
        QSqlDatabase database = connection();
        QSqlQuery q(database);
        // The same name serves as a column and, behind a prefix, as a table, so it is tried in
        // both places. Giving arg both names in one call fills the markers in a single pass, so
        // text from one name is never taken for a marker.
        QVERIFY2(q.exec(u"CREATE TABLE %1 (%2 TEXT)"_s.arg(quoteIdentifier(u"t_"_s + name), quoteIdentifier(name))),
                 qPrintable(q.lastError().text()));
        QVERIFY(
            q.prepare(u"INSERT INTO %1 (%2) VALUES (?)"_s.arg(quoteIdentifier(u"t_"_s + name), quoteIdentifier(name))));
        q.bindValue(0, u"значение"_s);
        QVERIFY(q.exec());
        QCOMPARE(m_db->exec(u"SELECT %1 FROM %2"_s.arg(quoteIdentifier(name), quoteIdentifier(u"t_"_s + name))),
                 QStringList{u"значение"_s});
        // The table that a statement smuggled into the name would have dropped is still there.
        QCOMPARE(m_db->exec(u"SELECT COUNT(*) FROM \"UsersU\""_s), QStringList{u"0"_s});
    }

    void aTransactionLeftWithoutCommitLeavesNothing()
    {
        QSqlDatabase database = connection();
        try {
            // The exception leaves this block, so the transaction is destroyed without a commit
            // before the handler runs. The count below is taken after that.
            Transaction transaction(database);
            insertUser(database, u"first"_s);
            throw std::runtime_error("interrupted");
        } catch (const std::runtime_error&) {
        }
        QCOMPARE(m_db->exec(u"SELECT COUNT(*) FROM \"UsersU\""_s), QStringList{u"0"_s});

        // The connection is usable again afterwards: a new transaction commits.
        Transaction transaction(database);
        insertUser(database, u"second"_s);
        transaction.commit();
        QCOMPARE(m_db->exec(u"SELECT \"NameU\" FROM \"UsersU\""_s), QStringList{u"second"_s});
    }

    void aTransactionCommitsOnce()
    {
        QSqlDatabase database = connection();
        Transaction transaction(database);
        insertUser(database, u"only"_s);
        transaction.commit();
        // The second call has no open transaction to end and must say so, while the row from the
        // first commit stays.
        QVERIFY_THROWS_EXCEPTION(db::DatabaseError, transaction.commit());
        QCOMPARE(m_db->exec(u"SELECT COUNT(*) FROM \"UsersU\""_s), QStringList{u"1"_s});
    }

    void aTransactionThatCannotBeginSaysWhereWithTheEngineText()
    {
        QSqlDatabase database = connection();
        // The handles share one connection, so closing it through this one is enough to make the
        // transaction fail to begin.
        database.close();
        try {
            Transaction transaction(database, u"Database: the test"_s);
            QFAIL("a transaction began on a closed connection");
        } catch (const db::DatabaseError& e) {
            QVERIFY2(e.message().endsWith(u"\nDatabase: the test"_s), qPrintable(e.message()));
            // The engine's text comes first and the given place follows on a line of its own. A
            // message starting with the line break would mean that the engine's text was empty.
            QVERIFY(!e.message().startsWith(u'\n'));
        }
    }

    void failedStatementsAreLoggedWithoutTheirValues()
    {
        QSqlDatabase database = connection();
        QSqlQuery q(database);
        // Executed although its preparation failed, the server's driver sends the values along and
        // the server quotes them back in its message.
        q.prepare(u"INSERT INTO \"NoSuchTable\" (\"PassU\") VALUES (?)"_s);
        q.bindValue(0, u"секретный-пароль"_s);
        QVERIFY(!q.exec());

        // Off by default: nothing reaches the log.
        g_previous = qInstallMessageHandler(catchSqlLog);
        const QString quiet = db::sql::engineText(q);
        QVERIFY(!quiet.isEmpty());
        QVERIFY(g_logged.isEmpty());

        QLoggingCategory::setFilterRules(u"gai.sql.debug=true"_s);
        // Switching the log on must not change the text returned to the caller. This is the one
        // call made while the category is enabled, so exactly one message is expected.
        QCOMPARE(db::sql::engineText(q), quiet);
        QCOMPARE(g_logged.size(), 1);
        QVERIFY2(g_logged.constFirst().contains(u"NoSuchTable"_s), qPrintable(g_logged.constFirst()));
        QVERIFY2(!g_logged.constFirst().contains(u"секретный"_s), qPrintable(g_logged.constFirst()));
    }

private:
    // QSqlDatabase is a handle, so returning it by value still refers to the session's connection,
    // and a transaction begun on it covers later inserts through it.
    QSqlDatabase connection() { return m_db->session().connection(u"GAI"_s).database(); }

    static void insertUser(QSqlDatabase& database, const QString& login)
    {
        QSqlQuery q(database);
        QVERIFY(q.prepare(u"INSERT INTO \"UsersU\" (\"NameU\", \"PassU\", \"GroupU\") VALUES (?, 'x', '3')"_s));
        q.bindValue(0, login);
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    }

    std::unique_ptr<TempDatabase> m_db;
};

GAI_ENGINE_TEST_MAIN(TestSqlToolkit)
#include "tst_sqltoolkit.moc"
