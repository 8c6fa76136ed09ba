/*
 * Takes a lock on a connection of its own and keeps it by leaving the transaction open. The
 * constructor opens the connection, begins the transaction and, on the server, locks the chosen
 * row or table; release() rolls back. A shorter lock wait applies only to settings read after
 * setLockTimeout().
 */
#include "LockHolder.h"

#include "db/Settings.h"
#include "db/SqlToolkit.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

// The connection must be open already, as the lookup does not open it. A database error ends the
// whole test program.
void run(const QString& connection, const QString& sql, const QVariantList& values = {})
{
    try {
        QSqlQuery q = db::sql::exec(QSqlDatabase::database(connection, false), sql, values);
        while (q.next()) {
        }
    } catch (const db::Error& e) {
        qFatal("lock holder: %s: %s", qPrintable(sql), qPrintable(e.message()));
    }
}

} // namespace

LockHolder::LockHolder(const TempDatabase& database, Hold hold, const QString& login)
{
    // A number per holder keeps connection names distinct, so several holders can be alive at
    // once.
    static int counter = 0;
    m_name = u"lock-holder-%1"_s.arg(++counter);
    if (testengine::isPostgres()) {
        testengine::connectToServer(m_name, database.serverDatabase());
        run(m_name, u"BEGIN"_s);
        m_open = true;
        switch (hold) {
        case Hold::Row:
            run(m_name, u"SELECT \"ID\" FROM \"UsersU\" WHERE \"NameU\" = ? FOR UPDATE"_s, {login});
            break;
        case Hold::TableWrite:
            run(m_name, u"LOCK TABLE \"UsersU\" IN EXCLUSIVE MODE"_s);
            break;
        case Hold::TableAll:
            run(m_name, u"LOCK TABLE \"UsersU\" IN ACCESS EXCLUSIVE MODE"_s);
            break;
        case Hold::Questions:
            run(m_name, u"LOCK TABLE \"Questions\" IN EXCLUSIVE MODE"_s);
            break;
        }
        return;
    }
    // From here on the remaining kinds of hold are alike: one write lock on the whole file, with
    // the login unused.
    if (hold == Hold::TableAll)
        qFatal("lock holder: the embedded engine never keeps readers out");
    QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, m_name);
    db.setDatabaseName(database.file());
    if (!db.open())
        qFatal("lock holder: %s", qPrintable(db.lastError().text()));
    run(m_name, u"BEGIN IMMEDIATE"_s);
    m_open = true;
}

LockHolder::~LockHolder()
{
    release();
    // The temporary handle is gone when this statement ends, so none is left when the connection
    // is removed by name.
    QSqlDatabase::database(m_name, false).close();
    QSqlDatabase::removeDatabase(m_name);
}

void LockHolder::release()
{
    // The destructor calls this too, so a second call must do nothing.
    if (!m_open)
        return;
    run(m_name, u"ROLLBACK"_s);
    m_open = false;
}

void setLockTimeout(const TempDatabase& database, int seconds, const QString& more)
{
    QFile conf(QDir(database.folder()).filePath(db::settingsFileName()));
    // The server's gai.conf is there already, naming the test's database; the embedded engine gets one.
    const bool exists = conf.exists();
    if (!conf.open(QIODevice::Append))
        qFatal("cannot write %s", qPrintable(conf.fileName()));
    // Only a new file needs the section header; otherwise the lines go after the existing ones.
    QString text = exists ? QString() : u"[GAI]\nDRIVER=PARADOX\n"_s;
    text += u"LOCK_TIMEOUT=%1\n"_s.arg(seconds) + more;
    if (conf.write(text.toUtf8()) < 0)
        qFatal("cannot write %s", qPrintable(conf.fileName()));
    // Read when the database was made: the workstations opened from now on read it again.
    db::forgetSettings();
}
