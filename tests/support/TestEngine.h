#pragma once

#include <QCoreApplication>
#include <QMap>
#include <QSqlDatabase>
#include <QString>
#include <QTest>

// The engine a database test runs on. CTest runs each database test twice, once with
// GAI_TEST_ENGINE=sqlite (the embedded file) and once with GAI_TEST_ENGINE=postgres; the
// PostgreSQL server is named by GAI_TEST_PG, a libpq connection string such as
// tools/pg-server.sh prints: "host=/tmp/gai-pg.x/socket port=5432 user=postgres dbname=postgres".
// Every test gets a database of its own on that server, reached through a gai.conf in its folder.
namespace testengine {

enum class Engine { Sqlite, Postgres };

// Exit status CTest counts as "skipped" (SKIP_RETURN_CODE).
inline constexpr int kSkipped = 77;

Engine engine();
bool isPostgres();

// The parts of GAI_TEST_PG: host, port, user, dbname (the database new test databases are
// created from).
QMap<QString, QString> serverParams();

// Says which engine this run uses; returns kSkipped when it is PostgreSQL and no server is
// named, so the run shows as skipped instead of passing without testing anything.
int announceEngine();

// Opens a Qt connection to a database of the test server.
QSqlDatabase connectToServer(const QString& connectionName, const QString& database);

// Makes `role` a login role of the test server, once per run and name, with exactly the rights of
// its kind on `database` (db/Roles.h), and writes into `folder` a gai.conf that signs in as it.
// `station` chooses the kind: an exam station's, else the staff's.
void makeRoleFolder(const QString& folder, const QString& database, const QString& role, bool station);

// Stops, starts or restarts ("stop", "start", "restart") the test server through the script that
// tools/pg-server.sh names in GAI_TEST_PG_CTL, and waits until that is done; a failure ends the
// run. Only for a test that has a server of its own: the others would lose theirs.
void controlServer(const QString& action);

// A database of its own on the test server, dropped again at the end.
class ServerDatabase {
public:
    ServerDatabase();
    ~ServerDatabase();
    ServerDatabase(const ServerDatabase&) = delete;
    ServerDatabase& operator=(const ServerDatabase&) = delete;

    QString name() const { return m_name; }

    // A gai.conf that makes alias GAI this database.
    QString config() const;
    // The same for any database of the test server, signing in as `role` when one is given.
    static QString configFor(const QString& database, const QString& role = {});

private:
    QString m_name;
};

} // namespace testengine

// A Qt Test main for tests that run on either engine: it names the engine in the log first.
#define GAI_ENGINE_TEST_MAIN(TestObject)                                                                               \
    int main(int argc, char* argv[])                                                                                   \
    {                                                                                                                  \
        if (const int status = testengine::announceEngine(); status != 0)                                              \
            return status;                                                                                             \
        QCoreApplication app(argc, argv);                                                                              \
        TestObject tc;                                                                                                 \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&tc, argc, argv);                                                                          \
    }
