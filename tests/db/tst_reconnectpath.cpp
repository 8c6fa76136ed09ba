// The one reconnect path (withReconnect): which failures are tried once more on a connection
// opened again, which become the one "server cannot be reached" message, and which are passed on
// untouched. On the server a step loses its connection by ending its own session; the embedded
// engine never loses its connection, so its run holds the cases without a loss.
#include "LockHolder.h"
#include "TempDatabase.h"
#include "db/Errors.h"
#include "db/Reconnect.h"
#include "db/SqlToolkit.h"

#include <QTest>
#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// What one run of a step does.
enum class Run {
    Lose,         // the server ends the session under the statement
    Work,         // the statement goes through
    BadStatement, // the engine refuses the statement
    LockTimeout,  // the row it writes is held by another workstation beyond the lock timeout
};

const QString kWhat = u"Saving the record"_s;
const QString kLogin = u"ivan"_s;

// Ends the connection's server session by a statement of its own, which the end interrupts: the
// statement fails and the connection reads as lost.
void loseConnection(const db::Connection& connection)
{
    db::sql::exec(connection.database(), u"SELECT pg_terminate_backend(pg_backend_pid()), pg_sleep(10)"_s);
}

void run(const db::Connection& connection, Run what)
{
    switch (what) {
    case Run::Lose:
        loseConnection(connection);
        QFAIL("the session outlived its end");
        break;
    case Run::Work:
        db::sql::exec(connection.database(), u"SELECT 1"_s);
        break;
    case Run::BadStatement:
        db::sql::exec(connection.database(), u"SELECT * FROM \"NoSuchTable\""_s);
        break;
    case Run::LockTimeout:
        db::sql::exec(connection.database(), u"UPDATE \"UsersU\" SET \"TriesU\" = '1' WHERE \"NameU\" = ?"_s, {kLogin},
                      db::LockedError::Operation::Save);
        break;
    }
}

QString kindOf(const db::Error& e)
{
    if (dynamic_cast<const db::ServerUnreachableError*>(&e))
        return u"unreachable"_s;
    if (dynamic_cast<const db::ConnectionLostError*>(&e))
        return u"lost in transaction"_s;
    if (dynamic_cast<const db::LockedError*>(&e))
        return u"locked"_s;
    return u"database error"_s;
}

} // namespace

Q_DECLARE_METATYPE(Run)

class TestReconnectPath : public QObject {
    Q_OBJECT

private slots:
    void stepsAfterALoss_data()
    {
        QTest::addColumn<QList<Run>>("runs"); // of `first`, then of `again`
        QTest::addColumn<bool>("lostBefore"); // the connection was lost by an earlier operation
        QTest::addColumn<bool>("inTransaction");
        QTest::addColumn<QString>("outcome"); // "done", or the kind of error
        QTest::addColumn<int>("retries");     // noted on the connection
        QTest::addColumn<int>("reopens");

        QTest::newRow("works at once") << QList{Run::Work} << false << false << u"done"_s << 0 << 0;
        QTest::newRow("first try loses the connection, the second works")
            << QList{Run::Lose, Run::Work} << false << false << u"done"_s << 1 << 1;
        QTest::newRow("both tries lose it")
            << QList{Run::Lose, Run::Lose} << false << false << u"unreachable"_s << 1 << 1;
        QTest::newRow("lost by an earlier operation: opened before the first try")
            << QList{Run::Work} << true << false << u"done"_s << 0 << 1;
        QTest::newRow("a statement error is not retried")
            << QList{Run::BadStatement} << false << false << u"database error"_s << 0 << 0;
        QTest::newRow("a lock timeout is not retried")
            << QList{Run::LockTimeout} << false << false << u"locked"_s << 0 << 0;
        QTest::newRow("a statement error after a loss is passed on as it is")
            << QList{Run::Lose, Run::BadStatement} << false << false << u"database error"_s << 1 << 1;
        QTest::newRow("a loss inside a transaction is its owner's")
            << QList{Run::Lose} << false << true << u"lost in transaction"_s << 0 << 0;
    }

    void stepsAfterALoss()
    {
        QFETCH(QList<Run>, runs);
        QFETCH(bool, lostBefore);
        QFETCH(bool, inTransaction);
        QFETCH(QString, outcome);
        QFETCH(int, retries);
        QFETCH(int, reopens);
        if (!testengine::isPostgres() && (runs.contains(Run::Lose) || lostBefore))
            QSKIP("the embedded engine never loses its connection");

        TempDatabase database;
        database.addUser(kLogin, u"x"_s, u"3"_s);
        setLockTimeout(database, 1);
        const auto workstation = database.newWorkstation();
        const db::Connection& connection = workstation->connection(u"GAI"_s);
        LockHolder holder(database, LockHolder::Hold::Row, kLogin);
        if (!runs.contains(Run::LockTimeout))
            holder.release();
        if (lostBefore) {
            QVERIFY_THROWS_EXCEPTION(db::DatabaseError, loseConnection(connection));
            QVERIFY(connection.lost());
        }
        std::optional<db::sql::Transaction> transaction;
        if (inTransaction)
            transaction.emplace(connection.database());

        // `first` and `again` differ, as a write's do: what runs after a loss is `again`. A run the
        // case does not expect goes through, and is counted.
        int firstRuns = 0;
        int againRuns = 0;
        const auto runNumber = [&](int n) { run(connection, n < runs.size() ? runs.at(n) : Run::Work); };
        QString result;
        if (inTransaction)
            QTest::ignoreMessage(QtWarningMsg, "QPSQLDriver::rollbackTransaction: Database not open");
        try {
            const int done = db::withReconnect(
                connection, kWhat,
                [&] {
                    runNumber(firstRuns++);
                    return 1;
                },
                [&] {
                    runNumber(1 + againRuns++);
                    return 2;
                });
            result = u"done"_s;
            QCOMPARE(done, int(runs.size()));
        } catch (const db::Error& e) {
            result = kindOf(e);
            if (result == u"unreachable"_s || result == u"lost in transaction"_s)
                QCOMPARE(e.message(), connection.unreachableMessage(kWhat).english());
        }
        QCOMPARE(result, outcome);
        QCOMPARE(firstRuns, 1);
        QCOMPARE(againRuns, int(runs.size()) - 1);
        QCOMPARE(connection.retryCount(), retries);
        QCOMPARE(connection.reopenCount(), reopens);
    }

    // A step that itself went through withReconnect and found the server away has waited for it
    // already: the caller says so in its own words at once, without waiting again.
    void innerUnreachableIsSaidAsTheOuterOperation()
    {
        TempDatabase database;
        const db::Connection& connection = database.session().connection(u"GAI"_s);
        int runs = 0;
        try {
            db::withReconnect(connection, kWhat, [&] {
                ++runs;
                throw db::ServerUnreachableError(connection.unreachableMessage(u"Reading the data"_s));
            });
            QFAIL("the step succeeded");
        } catch (const db::ServerUnreachableError& e) {
            QCOMPARE(e.message(), connection.unreachableMessage(kWhat).english());
        }
        QCOMPARE(runs, 1);
        QCOMPARE(connection.retryCount(), 0);
    }

    // Each connection keeps its own figures: a second workstation's retries are not the first's.
    void figuresBelongToTheirConnection()
    {
        if (!testengine::isPostgres())
            QSKIP("the embedded engine never loses its connection");
        TempDatabase database;
        const auto first = database.newWorkstation();
        const auto second = database.newWorkstation();
        const db::Connection& a = first->connection(u"GAI"_s);
        const db::Connection& b = second->connection(u"GAI"_s);
        bool lost = false;
        db::withReconnect(a, kWhat, [&] {
            if (!std::exchange(lost, true))
                loseConnection(a);
        });
        const db::Connection copy = a;
        QCOMPARE(copy.retryCount(), 1);
        QCOMPARE(copy.reopenCount(), 1);
        QCOMPARE(b.retryCount(), 0);
        QCOMPARE(b.reopenCount(), 0);
    }
};

GAI_ENGINE_TEST_MAIN(TestReconnectPath)

#include "tst_reconnectpath.moc"
