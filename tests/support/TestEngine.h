#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QMap>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QTest>
#include <cstdio>

// The engine a database test runs on. CTest runs each database test twice, once with
// GAI_TEST_ENGINE=sqlite (the embedded file) and once with GAI_TEST_ENGINE=postgres; the
// PostgreSQL server is named by GAI_TEST_PG, a libpq connection string such as
// tools/pg-server.sh prints: "host=/tmp/gai-pg.x/socket port=5432 user=postgres dbname=postgres".
// Every test gets a database of its own on that server, reached through a gai.conf in its folder.
namespace testengine {

enum class Engine { Sqlite, Postgres };

// Exit status CTest counts as "skipped" (SKIP_RETURN_CODE).
inline constexpr int kSkipped = 77;

inline Engine engine()
{
    return qEnvironmentVariable("GAI_TEST_ENGINE") == QLatin1String("postgres") ? Engine::Postgres : Engine::Sqlite;
}

inline bool isPostgres()
{
    return engine() == Engine::Postgres;
}

// The parts of GAI_TEST_PG: host, port, user, dbname (the database new test databases are
// created from).
inline QMap<QString, QString> serverParams()
{
    QMap<QString, QString> params;
    const QStringList parts = qEnvironmentVariable("GAI_TEST_PG").split(u' ', Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        const qsizetype eq = part.indexOf(u'=');
        if (eq > 0)
            params.insert(part.left(eq), part.mid(eq + 1));
    }
    return params;
}

// Says which engine this run uses; returns kSkipped when it is PostgreSQL and no server is
// named, so the run shows as skipped instead of passing without testing anything.
inline int announceEngine()
{
    if (!isPostgres()) {
        std::printf("Engine: SQLite (embedded file per test)\n");
        std::fflush(stdout);
        return 0;
    }
    if (qEnvironmentVariable("GAI_TEST_PG").trimmed().isEmpty()) {
        std::printf("Engine: PostgreSQL, SKIPPED: GAI_TEST_PG names no server (tools/pg-server.sh starts one)\n");
        std::fflush(stdout);
        return kSkipped;
    }
    std::printf("Engine: PostgreSQL (%s, a database per test)\n", qPrintable(qEnvironmentVariable("GAI_TEST_PG")));
    std::fflush(stdout);
    return 0;
}

// Opens a Qt connection to a database of the test server.
inline QSqlDatabase connectToServer(const QString& connectionName, const QString& database)
{
    const QMap<QString, QString> p = serverParams();
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
    db.setHostName(p.value(QStringLiteral("host")));
    if (p.contains(QStringLiteral("port")))
        db.setPort(p.value(QStringLiteral("port")).toInt());
    db.setUserName(p.value(QStringLiteral("user")));
    db.setDatabaseName(database);
    if (!db.open())
        qFatal("cannot connect to the test server (%s): %s", qPrintable(qEnvironmentVariable("GAI_TEST_PG")),
               qPrintable(db.lastError().text()));
    return db;
}

// A database of its own on the test server, dropped again at the end.
class ServerDatabase {
public:
    ServerDatabase()
    {
        static int counter = 0;
        m_name = QStringLiteral("gai_test_%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter);
        run(QStringLiteral("CREATE DATABASE \"%1\"").arg(m_name));
    }
    ~ServerDatabase() { run(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(m_name)); }
    ServerDatabase(const ServerDatabase&) = delete;
    ServerDatabase& operator=(const ServerDatabase&) = delete;

    QString name() const { return m_name; }

    // A gai.conf that makes alias GAI this database.
    QString config() const
    {
        const QMap<QString, QString> p = serverParams();
        QString text = QStringLiteral("[GAI]\nDRIVER=POSTGRESQL\n");
        if (p.contains(QStringLiteral("host")))
            text += QStringLiteral("HOST=%1\n").arg(p.value(QStringLiteral("host")));
        if (p.contains(QStringLiteral("port")))
            text += QStringLiteral("PORT=%1\n").arg(p.value(QStringLiteral("port")));
        if (p.contains(QStringLiteral("user")))
            text += QStringLiteral("USER=%1\n").arg(p.value(QStringLiteral("user")));
        return text + QStringLiteral("DATABASE=%1\n").arg(m_name);
    }

private:
    static void run(const QString& sql)
    {
        const QString connection = QStringLiteral("gai-test-server");
        QSqlDatabase server = QSqlDatabase::contains(connection)
                                  ? QSqlDatabase::database(connection)
                                  : connectToServer(connection, serverParams().value(QStringLiteral("dbname"),
                                                                                     QStringLiteral("postgres")));
        QSqlQuery q(server);
        if (q.exec(sql))
            return;
        // A test that restarted the server took this connection with it.
        server.close();
        if (!server.open() || !QSqlQuery(server).exec(sql))
            qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    }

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
