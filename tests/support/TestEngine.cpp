/*
 * Reads the engine and the test server from environment variables and does the server's
 * administration: databases, roles, settings text, starting and stopping. Connections and settings
 * texts are both built from serverParams(), so a test's own connection and the session it checks
 * reach the same server. Creating and dropping databases goes over one named connection that is
 * kept between calls. A failed connection, statement or script ends the run through qFatal, so
 * callers have no error to check.
 */
#include "TestEngine.h"

#include "db/Roles.h"
#include "db/Settings.h"
#include "db/SqlToolkit.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace testengine {

namespace {

// The shared connection stays on the database that GAI_TEST_PG names, or on postgres, because
// PostgreSQL refuses to drop the database a connection is itself using.
void runOnServer(const QString& sql)
{
    const QString connection = u"gai-test-server"_s;
    QSqlDatabase server = QSqlDatabase::contains(connection)
                              ? QSqlDatabase::database(connection)
                              : connectToServer(connection, serverParams().value(u"dbname"_s, u"postgres"_s));
    QSqlQuery q(server);
    if (q.exec(sql))
        return;
    // A test that restarted the server took this connection with it.
    server.close();
    // Any failure leads here, not only a lost connection: a statement the server rejects is sent a
    // second time, fails again and ends the run.
    if (!server.open() || !QSqlQuery(server).exec(sql))
        qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
}

} // namespace

Engine engine()
{
    // The comparison is exact, so an unset variable or any other spelling means SQLite.
    return qEnvironmentVariable("GAI_TEST_ENGINE") == "postgres"_L1 ? Engine::Postgres : Engine::Sqlite;
}

bool isPostgres()
{
    return engine() == Engine::Postgres;
}

QMap<QString, QString> serverParams()
{
    QMap<QString, QString> params;
    const QStringList parts = qEnvironmentVariable("GAI_TEST_PG").split(u' ', Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        const qsizetype eq = part.indexOf(u'=');
        // Only the first '=' separates, so a value may contain more of them. A part without a name
        // before the '=' is dropped, and a repeated name keeps its last value.
        if (eq > 0)
            params.insert(part.left(eq), part.mid(eq + 1));
    }
    return params;
}

int announceEngine()
{
    if (!isPostgres()) {
        std::printf("Engine: SQLite (embedded file per test)\n");
        // Flushed at once so that the line comes before the test's own output even when stdout is
        // buffered.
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

QSqlDatabase connectToServer(const QString& connectionName, const QString& database)
{
    // Only host, port and user come from GAI_TEST_PG; the database is the caller's. A connection
    // name already in use would be replaced, so each connection kept open needs its own.
    const QMap<QString, QString> p = serverParams();
    QSqlDatabase db = QSqlDatabase::addDatabase(u"QPSQL"_s, connectionName);
    db.setHostName(p.value(u"host"_s));
    if (p.contains(u"port"_s))
        db.setPort(p.value(u"port"_s).toInt());
    db.setUserName(p.value(u"user"_s));
    db.setDatabaseName(database);
    if (!db.open())
        qFatal("cannot connect to the test server (%s): %s", qPrintable(qEnvironmentVariable("GAI_TEST_PG")),
               qPrintable(db.lastError().text()));
    return db;
}

void controlServer(const QString& action)
{
    const QString ctl = qEnvironmentVariable("GAI_TEST_PG_CTL");
    if (ctl.isEmpty())
        qFatal("%s the test server: GAI_TEST_PG_CTL names no script (tools/pg-server.sh)", qPrintable(action));
    QProcess p;
    p.start(ctl, {action});
    // The exit code means something only after a normal exit, so the exit status is checked first.
    // The wait is limited to 200 seconds.
    if (!p.waitForFinished(200000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        qFatal("%s %s failed: %s", qPrintable(ctl), qPrintable(action), p.readAllStandardError().constData());
}

ServerDatabase::ServerDatabase()
{
    static int counter = 0;
    // The process id separates test programs running side by side, the counter the databases
    // within one: process 4711 makes gai_test_4711_1, then gai_test_4711_2.
    m_name = u"gai_test_%1_%2"_s.arg(QCoreApplication::applicationPid()).arg(++counter);
    runOnServer(u"CREATE DATABASE \"%1\""_s.arg(m_name));
}

ServerDatabase::~ServerDatabase()
{
    // FORCE ends sessions still connected to the database, which would otherwise make the drop
    // fail.
    runOnServer(u"DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)"_s.arg(m_name));
}

QString ServerDatabase::config() const
{
    return configFor(m_name);
}

QString ServerDatabase::configFor(const QString& database, const QString& role)
{
    // A given role replaces the user of GAI_TEST_PG. Host, port and user that are not set get no
    // line at all, rather than an empty one.
    QMap<QString, QString> p = serverParams();
    if (!role.isEmpty())
        p.insert(u"user"_s, role);
    QString text = u"[GAI]\nDRIVER=POSTGRESQL\n"_s;
    if (p.contains(u"host"_s))
        text += u"HOST=%1\n"_s.arg(p.value(u"host"_s));
    if (p.contains(u"port"_s))
        text += u"PORT=%1\n"_s.arg(p.value(u"port"_s));
    if (p.contains(u"user"_s))
        text += u"USER=%1\n"_s.arg(p.value(u"user"_s));
    return text + u"DATABASE=%1\n"_s.arg(database);
}

} // namespace testengine

namespace testengine {

void makeRoleFolder(const QString& folder, const QString& database, const QString& role, bool station)
{
    QSqlDatabase owner = connectToServer(u"role-maker-"_s + role, database);
    const QStringList statements =
        QStringList{
            u"DO $make$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = %1) THEN "
            "EXECUTE format('CREATE ROLE %I LOGIN', %1); END IF; END $make$"_s.arg(db::sql::quoteLiteral(role))} +
        db::roles::grantStatements(role, station ? db::roles::Kind::Station : db::roles::Kind::Staff);
    for (const QString& statement : statements) {
        QSqlQuery q(owner);
        if (!q.exec(statement))
            qFatal("%s: %s", qPrintable(statement), qPrintable(q.lastError().text()));
    }
    owner.close();
    // removeDatabase() expects no handle to the connection to be left, so the local one is emptied
    // first; the queries ended with the loop.
    owner = QSqlDatabase();
    QSqlDatabase::removeDatabase(u"role-maker-"_s + role);
    QFile file(QDir(folder).filePath(db::settingsFileName()));
    if (!file.open(QIODevice::WriteOnly) || file.write(ServerDatabase::configFor(database, role).toUtf8()) < 0)
        qFatal("cannot write %s", qPrintable(file.fileName()));
}

} // namespace testengine
