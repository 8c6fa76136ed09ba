#pragma once

#include "TestEngine.h"
#include "db/EngineConfig.h"
#include "db/Session.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <memory>

// A fresh exam database in a temporary folder, registered as alias "GAI" of its own session,
// plus an independent second connection to the same database for checking what reached the
// disk (and for playing another workstation). On the engine the test run names (TestEngine.h):
// the embedded file, or a database of its own on the test server, named by gai.conf in the folder.
// Statements given to exec() must suit both engines: quote table and column names ("UsersU").
class TempDatabase {
public:
    TempDatabase()
    {
        if (testengine::isPostgres()) {
            m_server = std::make_unique<testengine::ServerDatabase>();
            QFile conf(QDir(m_dir.path()).filePath(db::engineConfigFileName()));
            if (!conf.open(QIODevice::WriteOnly) || conf.write(m_server->config().toUtf8()) < 0)
                qFatal("cannot write %s", qPrintable(conf.fileName()));
        }
        m_session = newWorkstation();
        m_session->connection(QStringLiteral("GAI"));
        static int counter = 0;
        m_otherName = QStringLiteral("other-%1").arg(++counter);
        if (m_server) {
            testengine::connectToServer(m_otherName, m_server->name());
            return;
        }
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_otherName);
        other.setDatabaseName(file());
        other.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
        other.open();
    }

    ~TempDatabase()
    {
        m_session.reset();
        QSqlDatabase::database(m_otherName, false).close();
        QSqlDatabase::removeDatabase(m_otherName);
        m_server.reset();
    }

    // A session of another workstation: alias "GAI" registered on the same folder, so it
    // reaches the same database through a connection of its own.
    std::unique_ptr<db::Session> newWorkstation() const
    {
        auto session = std::make_unique<db::Session>();
        db::registerAlias(*session, QStringLiteral("GAI"), m_dir.path(), QStringLiteral("PARADOX"));
        return session;
    }

    db::Session& session() { return *m_session; }
    // The server database's name; empty on the embedded engine.
    QString serverDatabase() const { return m_server ? m_server->name() : QString(); }
    QString folder() const { return m_dir.path(); }
    QString file() const { return m_dir.filePath(db::Session::embeddedFileName()); }

    // Runs a statement on the second connection; returns every row, fields joined by '|'.
    // Runs a statement on a connection of its own; one that a restart of the test server took is
    // opened again first.
    QStringList exec(const QString& sql, const QVariantList& values = {}) const
    {
        QSqlDatabase other = QSqlDatabase::database(m_otherName, false);
        if (m_server && !QSqlQuery(other).exec(QStringLiteral("SELECT 1"))) {
            other.close();
            other.open();
        }
        QSqlQuery q(other);
        // PostgreSQL prepares no DDL: statements without values run directly.
        if (values.isEmpty()) {
            if (!q.exec(sql))
                qFatal("exec failed: %s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
        } else {
            if (!q.prepare(sql))
                qFatal("prepare failed: %s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
            for (int i = 0; i < values.size(); ++i)
                q.bindValue(i, values.at(i));
            if (!q.exec())
                qFatal("exec failed: %s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
        }
        QStringList rows;
        while (q.next()) {
            QStringList fields;
            for (int i = 0; i < q.record().count(); ++i)
                fields.append(q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
            rows.append(fields.join(u'|'));
        }
        return rows;
    }

    void addUser(const QString& name, const QString& pass, const QString& group,
                 const QString& access = QStringLiteral("0"), const QString& tries = QStringLiteral("0"),
                 const QString& best = QStringLiteral("0")) const
    {
        exec(QStringLiteral("INSERT INTO \"UsersU\" (\"NameU\", \"PassU\", \"GroupU\", \"DostupU\", \"TriesU\", "
                            "\"BestU\") VALUES (?,?,?,?,?,?)"),
             {name, pass, group, access, tries, best});
    }

    void addQuestion(const QString& text, const QStringList& answers, const QString& right) const
    {
        exec(QStringLiteral("INSERT INTO \"Questions\" (\"Question\", \"Answer1\", \"Answer2\", \"Answer3\", "
                            "\"Answer4\", \"RightAnswer\") VALUES (?,?,?,?,?,?)"),
             {text, answers.value(0), answers.value(1), answers.value(2), answers.value(3), right});
    }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<testengine::ServerDatabase> m_server;
    std::unique_ptr<db::Session> m_session;
    QString m_otherName;
};
