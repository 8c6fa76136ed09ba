/*
 * Gives a test one exam database reached in two ways: through a session that finds it by its alias
 * folder, and through a separate Qt connection under a generated name. The constructor settles the
 * engine first; on PostgreSQL it creates the server database and writes the settings file before
 * any session exists. The helpers that add or read rows all go through exec() on the second
 * connection, so a test sees what the session has committed rather than what it still holds.
 */
#include "TempDatabase.h"

#include "db/Settings.h"
#include "db/SqlToolkit.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

using namespace Qt::StringLiterals;

TempDatabase::TempDatabase()
{
    if (testengine::isPostgres()) {
        m_server = std::make_unique<testengine::ServerDatabase>();
        // The file object lives only in this block; leaving it flushes and closes the settings, so
        // the session made below finds them complete.
        QFile conf(QDir(m_dir.path()).filePath(db::settingsFileName()));
        if (!conf.open(QIODevice::WriteOnly) || conf.write(m_server->config().toUtf8()) < 0)
            qFatal("cannot write %s", qPrintable(conf.fileName()));
    }
    m_session = newWorkstation();
    m_session->connection(u"GAI"_s);
    static int counter = 0;
    // Qt keeps connections in a table for the whole process, and adding a name again replaces the
    // old entry. The counter keeps two fixtures alive at once apart, as other-1 and other-2.
    m_otherName = u"other-%1"_s.arg(++counter);
    if (m_server) {
        testengine::connectToServer(m_otherName, m_server->name());
        return;
    }
    QSqlDatabase other = QSqlDatabase::addDatabase(u"QSQLITE"_s, m_otherName);
    other.setDatabaseName(file());
    // A statement waits up to 10 seconds for a lock the session holds before it fails as busy.
    other.setConnectOptions(u"QSQLITE_BUSY_TIMEOUT=10000"_s);
    other.open();
}

TempDatabase::~TempDatabase()
{
    // Both connections must be gone before m_server drops the database. The folder goes last,
    // because m_dir is the first member declared.
    m_session.reset();
    QSqlDatabase::database(m_otherName, false).close();
    QSqlDatabase::removeDatabase(m_otherName);
    m_server.reset();
}

std::unique_ptr<db::Session> TempDatabase::newWorkstation() const
{
    auto session = std::make_unique<db::Session>();
    db::registerAlias(*session, u"GAI"_s, m_dir.path(), u"PARADOX"_s);
    return session;
}

QSqlDatabase TempDatabase::secondConnection() const
{
    return QSqlDatabase::database(m_otherName, false);
}

QStringList TempDatabase::exec(const QString& sql, const QVariantList& values) const
{
    // A connection that a restart of the test server took is opened again first.
    QSqlDatabase other = QSqlDatabase::database(m_otherName, false);
    // The probe runs before the caller's statement, so that statement is sent once even when the
    // connection had to be reopened.
    if (m_server && !QSqlQuery(other).exec(u"SELECT 1"_s)) {
        other.close();
        other.open();
    }
    QStringList rows;
    try {
        QSqlQuery q = db::sql::exec(other, sql, values);
        // A statement without a result set leaves the list empty. A row of 'a', NULL and an empty
        // text reads "a|<null>|".
        while (q.next()) {
            QStringList fields;
            for (int i = 0; i < q.record().count(); ++i)
                fields.append(q.value(i).isNull() ? u"<null>"_s : q.value(i).toString());
            rows.append(fields.join(u'|'));
        }
    } catch (const db::Error& e) {
        qFatal("exec failed: %s: %s", qPrintable(sql), qPrintable(e.message()));
    }
    return rows;
}

void TempDatabase::addUser(const QString& name, const QString& pass, const QString& group, const QString& access,
                           const QString& tries, const QString& best) const
{
    exec(u"INSERT INTO \"UsersU\" (\"NameU\", \"PassU\", \"GroupU\", \"DostupU\", \"TriesU\", \"BestU\") "
         "VALUES (?,?,?,?,?,?)"_s,
         {name, pass, group, access, tries, best});
}

void TempDatabase::addQuestion(const QString& text, const QStringList& answers, const QString& right) const
{
    exec(u"INSERT INTO \"Questions\" (\"Question\", \"Answer1\", \"Answer2\", \"Answer3\", \"Answer4\", "
         "\"RightAnswer\") VALUES (?,?,?,?,?,?)"_s,
         {text, answers.value(0), answers.value(1), answers.value(2), answers.value(3), right});
}

// The recursive query counts inside the engine: prefix "Q" with 3 and 5 adds Q3, Q4 and Q5. Its
// first row does not depend on `last`, so a `last` below `first` still adds one question.
void TempDatabase::addNumberedQuestions(const QString& prefix, int first, int last, const QStringList& answers) const
{
    // The bounds are numbers of the test's own; the texts are bound. The casts give the bound
    // values a type on an engine that types parameters by their use.
    exec(u"WITH RECURSIVE n(x) AS (SELECT %1 UNION ALL SELECT x + 1 FROM n WHERE x < %2) "
         "INSERT INTO \"Questions\" (\"Question\", \"Answer1\", \"Answer2\", \"Answer3\", \"Answer4\", "
         "\"RightAnswer\") SELECT CAST(? AS TEXT) || x, CAST(? AS TEXT), CAST(? AS TEXT), CAST(? AS TEXT), "
         "CAST(? AS TEXT), '1' FROM n"_s.arg(first)
             .arg(last),
         {prefix, answers.value(0), answers.value(1), answers.value(2), answers.value(3)});
}

QStringList TempDatabase::namesAndGroups() const
{
    return exec(u"SELECT \"NameU\", \"GroupU\" FROM \"UsersU\" ORDER BY \"ID\""_s);
}

QString TempDatabase::storedPassword(const QString& name) const
{
    // value(0) turns an empty result into "", while a stored NULL comes back as "<null>".
    return exec(u"SELECT \"PassU\" FROM \"UsersU\" WHERE \"NameU\" = ?"_s, {name}).value(0);
}
