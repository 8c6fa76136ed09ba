#pragma once

#include "db/Session.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <memory>

// A fresh exam database in a temporary folder, registered as alias "GAI" of its own session,
// plus an independent second connection to the same file for checking what reached the disk
// (and for playing another workstation).
class TempDatabase {
public:
    TempDatabase() : m_session(std::make_unique<db::Session>())
    {
        db::registerAlias(*m_session, QStringLiteral("GAI"), m_dir.path(), QStringLiteral("PARADOX"));
        m_session->connection(QStringLiteral("GAI"));
        static int counter = 0;
        m_otherName = QStringLiteral("other-%1").arg(++counter);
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
    }

    db::Session& session() { return *m_session; }
    QString folder() const { return m_dir.path(); }
    QString file() const { return m_dir.filePath(db::Session::embeddedFileName()); }

    // Runs a statement on the second connection; returns every row, fields joined by '|'.
    QStringList exec(const QString& sql, const QVariantList& values = {}) const
    {
        QSqlQuery q(QSqlDatabase::database(m_otherName, false));
        if (!q.prepare(sql))
            qFatal("prepare failed: %s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
        for (int i = 0; i < values.size(); ++i)
            q.bindValue(i, values.at(i));
        if (!q.exec())
            qFatal("exec failed: %s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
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
        exec(QStringLiteral("INSERT INTO UsersU (NameU, PassU, GroupU, DostupU, TriesU, BestU) VALUES (?,?,?,?,?,?)"),
             {name, pass, group, access, tries, best});
    }

    void addQuestion(const QString& text, const QStringList& answers, const QString& right) const
    {
        exec(QStringLiteral("INSERT INTO Questions (Question, Answer1, Answer2, Answer3, Answer4, RightAnswer) "
                            "VALUES (?,?,?,?,?,?)"),
             {text, answers.value(0), answers.value(1), answers.value(2), answers.value(3), right});
    }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<db::Session> m_session;
    QString m_otherName;
};
