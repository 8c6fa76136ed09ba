#pragma once

#include "TestEngine.h"
#include "db/Session.h"

#include <QDir>
#include <QSqlDatabase>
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
    TempDatabase();
    ~TempDatabase();
    TempDatabase(const TempDatabase&) = delete;
    TempDatabase& operator=(const TempDatabase&) = delete;

    // A session of another workstation: alias "GAI" registered on the same folder, so it
    // reaches the same database through a connection of its own.
    std::unique_ptr<db::Session> newWorkstation() const;

    db::Session& session() { return *m_session; }
    // The server database's name; empty on the embedded engine.
    QString serverDatabase() const { return m_server ? m_server->name() : QString(); }
    QString folder() const { return m_dir.path(); }
    QString file() const { return m_dir.filePath(db::Session::embeddedFileName()); }

    // The second connection itself, for a helper of the database layer that takes one.
    QSqlDatabase secondConnection() const;

    // Runs a statement on the second connection; returns every row, fields joined by '|'.
    QStringList exec(const QString& sql, const QVariantList& values = {}) const;

    void addUser(const QString& name, const QString& pass, const QString& group,
                 const QString& access = QStringLiteral("0"), const QString& tries = QStringLiteral("0"),
                 const QString& best = QStringLiteral("0")) const;

    void addQuestion(const QString& text, const QStringList& answers, const QString& right) const;

    // Questions "<prefix><n>" for n from `first` to `last`, each with the given options and
    // right answer "1", in one statement: tables far larger than a screen.
    void addNumberedQuestions(const QString& prefix, int first, int last, const QStringList& answers) const;

    // Every user as "NameU|GroupU", in table order.
    QStringList namesAndGroups() const;
    // The stored password of the user with this login ("" when there is none).
    QString storedPassword(const QString& name) const;

private:
    QTemporaryDir m_dir;
    std::unique_ptr<testengine::ServerDatabase> m_server;
    std::unique_ptr<db::Session> m_session;
    QString m_otherName;
};
