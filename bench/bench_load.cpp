// gai-bench-load: exam recordings per second on one PostgreSQL server, 50 workstations at once
// against one alone. Each workstation is a thread with a connection of its own, signed in as an
// examinee of its own, recording exams of 20 questions through the program's recording code
// (the user's counters, the attempt and its answers in one transaction), as fast as it can.
//
// The server is the one GAI_TEST_PG names (bench/run starts one through tools/pg-server.sh); the
// benchmark makes a database of its own there and drops it at the end. Without a server every
// case is skipped, with the reason in the results.
#include "core/AttemptRecord.h"
#include "db/Errors.h"
#include "db/Query.h"
#include "db/Session.h"
#include "db/Settings.h"
#include "db/SqlToolkit.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

constexpr int kWorkstations = 50;
constexpr int kQuestions = 20;

QString loginOf(int workstation)
{
    return u"ученик%1"_s.arg(workstation + 1);
}

// The server GAI_TEST_PG names ("host=... port=... user=... dbname=..."), and a database of the
// benchmark's own on it, with one examinee per workstation.
class ServerDatabase {
public:
    ServerDatabase()
    {
        for (const QString& part : qEnvironmentVariable("GAI_TEST_PG").split(u' ', Qt::SkipEmptyParts)) {
            const qsizetype eq = part.indexOf(u'=');
            if (eq > 0)
                m_server.insert(part.left(eq), part.mid(eq + 1));
        }
        if (m_server.isEmpty())
            return;
        m_name = u"gai_bench_load_%1"_s.arg(QCoreApplication::applicationPid());
        admin(u"CREATE DATABASE %1"_s.arg(db::sql::quoteIdentifier(m_name)));
        QFile conf(QDir(m_dir.path()).filePath(db::settingsFileName()));
        QString text = u"[GAI]\nDRIVER=POSTGRESQL\nDATABASE=%1\n"_s.arg(m_name);
        for (const QString& key : {u"host"_s, u"port"_s, u"user"_s})
            if (m_server.contains(key))
                text += u"%1=%2\n"_s.arg(key.toUpper(), m_server.value(key));
        if (!conf.open(QIODevice::WriteOnly) || conf.write(text.toUtf8()) < 0)
            throw std::runtime_error("cannot write gai.conf");
        conf.close();

        // The first connection creates the tables.
        db::Session session;
        db::registerAlias(session, u"GAI"_s, folder(), u"PARADOX"_s);
        QSqlQuery q(session.connection(u"GAI"_s).database());
        for (int i = 0; i < kWorkstations; ++i) {
            q.prepare(
                u"INSERT INTO \"UsersU\" (\"NameU\", \"PassU\", \"GroupU\", \"DostupU\") VALUES (?, 'x', '3', '-1')"_s);
            q.bindValue(0, loginOf(i));
            if (!q.exec())
                throw std::runtime_error(q.lastError().text().toStdString());
        }
    }

    ~ServerDatabase()
    {
        if (!m_name.isEmpty())
            admin(u"DROP DATABASE IF EXISTS %1 WITH (FORCE)"_s.arg(db::sql::quoteIdentifier(m_name)));
    }

    bool available() const { return !m_name.isEmpty(); }
    QString folder() const { return m_dir.path(); }

private:
    void admin(const QString& sql)
    {
        const QString connection = u"gai-bench-load-admin"_s;
        {
            QSqlDatabase server = QSqlDatabase::addDatabase(u"QPSQL"_s, connection);
            server.setHostName(m_server.value(u"host"_s));
            if (m_server.contains(u"port"_s))
                server.setPort(m_server.value(u"port"_s).toInt());
            server.setUserName(m_server.value(u"user"_s));
            server.setDatabaseName(m_server.value(u"dbname"_s, u"postgres"_s));
            QSqlQuery q(server);
            const bool ok = server.open() && q.exec(sql);
            const QString error = server.isOpen() ? q.lastError().text() : server.lastError().text();
            q = QSqlQuery();
            server.close();
            if (!ok) {
                server = QSqlDatabase();
                QSqlDatabase::removeDatabase(connection);
                throw std::runtime_error((sql + u": "_s + error).toStdString());
            }
        }
        QSqlDatabase::removeDatabase(connection);
    }

    QMap<QString, QString> m_server;
    QString m_name;
    QTemporaryDir m_dir;
};

ServerDatabase* server = nullptr;

// One workstation recording one exam after another for its examinee, the signed-in user record
// open as the login dialog leaves it.
void RecordExam(benchmark::State& state)
{
    if (!server || !server->available()) {
        state.SkipWithError("no PostgreSQL server: GAI_TEST_PG names none (bench/run starts one)");
        return;
    }
    // An error must not escape into the benchmark's threads: it ends the case with its message.
    try {
        db::Session session;
        db::registerAlias(session, u"GAI"_s, server->folder(), u"PARADOX"_s);
        db::Query user;
        user.setObjectName(u"Query1"_s);
        user.setSession(&session);
        user.setRequestLive(true);
        user.addSql(u"SELECT * FROM \":GAI:UsersU.DB\" WHERE NameU = :login"_s);
        user.setParam(u"login"_s, loginOf(state.thread_index()));
        user.open();
        const db::Connection& connection = session.connection(u"GAI"_s);

        core::Attempt attempt = core::startAttempt();
        for (int i = 0; i < kQuestions; ++i)
            attempt.answers.append({i + 1, u"Вопрос %1: кто имеет преимущество при проезде перекрёстка?"_s.arg(i + 1),
                                    1 + i % 4, u"2"_s, i % 4 == 1});
        attempt.finishedAt = attempt.startedAt;
        for (auto _ : state) {
            attempt.key = core::startAttempt().key; // each exam has a key of its own
            core::recordAttempt(user, connection, attempt);
        }
        state.SetItemsProcessed(state.iterations());
    } catch (const db::Error& e) {
        state.SkipWithError(e.what());
    }
}
BENCHMARK(RecordExam)->Threads(1)->Threads(kWorkstations)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    try {
        ServerDatabase database;
        server = &database;
        benchmark::RunSpecifiedBenchmarks();
        server = nullptr;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "benchmark failed: %s\n", e.what());
        return 1;
    }
    benchmark::Shutdown();
    return 0;
}
