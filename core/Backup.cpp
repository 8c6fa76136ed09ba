#include "core/Backup.h"

#include "core/Language.h"
#include "db/EngineConfig.h"
#include "db/Schema.h"
#include "db/Session.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <memory>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace core {

namespace {

// Waiting for another program's write to end before the copy can be read.
constexpr int kBusyTimeoutMs = 10000;

// A connection of SQLite's own C interface, which the online backup needs.
class SqliteFile {
public:
    SqliteFile(const QString& path, int flags, int busyTimeoutMs) : m_path(path)
    {
        const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, flags, nullptr);
        if (rc != SQLITE_OK) {
            // A failed open still hands out a connection, and no destructor runs after a throw
            // from here: it is closed before the error leaves.
            const OperationError failure(
                Tr::tr("cannot open %1: %2").arg(QDir::toNativeSeparators(m_path), engineText()));
            sqlite3_close(m_db);
            m_db = nullptr;
            throw failure;
        }
        sqlite3_busy_timeout(m_db, busyTimeoutMs);
    }
    ~SqliteFile() { sqlite3_close(m_db); }
    SqliteFile(const SqliteFile&) = delete;
    SqliteFile& operator=(const SqliteFile&) = delete;

    sqlite3* handle() const { return m_db; }
    QString path() const { return m_path; }

    // The engine's own words for the last error on this connection.
    QString engineText() const { return m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : Tr::tr("out of memory"); }
    int errorCode() const { return m_db ? sqlite3_errcode(m_db) : SQLITE_NOMEM; }

    [[noreturn]] void fail(const QString& what) const
    {
        throw OperationError(u"%1 %2: %3"_s.arg(what, QDir::toNativeSeparators(m_path), engineText()));
    }

    // The first column of every row a statement without parameters returns.
    QStringList column(const QString& sql) const
    {
        sqlite3_stmt* statement = nullptr;
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v2(m_db, text.constData(), int(text.size()), &statement, nullptr) != SQLITE_OK)
            fail(Tr::tr("cannot read"));
        QStringList values;
        int rc = SQLITE_ROW;
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW)
            values.append(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))));
        sqlite3_finalize(statement);
        if (rc != SQLITE_DONE)
            fail(Tr::tr("cannot read"));
        return values;
    }

    // Returns the engine's primary result code; fails on anything but success and `accepted`.
    int exec(const QString& sql, std::initializer_list<int> accepted = {}) const
    {
        const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) & 0xff;
        if (rc != SQLITE_OK && std::find(accepted.begin(), accepted.end(), rc) == accepted.end())
            fail(Tr::tr("cannot change"));
        return rc;
    }

private:
    QString m_path;
    sqlite3* m_db = nullptr;
};

// Copies every page of `from` into `to` as one consistent snapshot: a single step reads the
// whole source in one read transaction, which writers in write-ahead-log mode never block.
void copyDatabase(const SqliteFile& from, const SqliteFile& to)
{
    sqlite3_backup* backup = sqlite3_backup_init(to.handle(), "main", from.handle(), "main");
    if (!backup)
        to.fail(Tr::tr("cannot write"));
    int rc = SQLITE_OK;
    do {
        rc = sqlite3_backup_step(backup, -1);
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
            sqlite3_sleep(50);
    } while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE) {
        if (to.errorCode() != SQLITE_OK)
            to.fail(Tr::tr("cannot write"));
        from.fail(Tr::tr("cannot read"));
    }
}

// The engine's verdict on a whole file: empty when sound, else what it found (a few lines).
QString integrityProblems(const SqliteFile& file)
{
    const QStringList result = file.column(u"PRAGMA integrity_check(5)"_s);
    return result == QStringList{u"ok"_s} ? QString() : result.join(u"; "_s);
}

// Why a database is not one of this program (each table with each of its columns), or empty.
QString foreignness(const SqliteFile& file)
{
    QStringList missing;
    for (const db::schema::Table* table : db::schema::tables()) {
        const QStringList present = file.column(u"SELECT name FROM pragma_table_info('%1')"_s.arg(table->name));
        if (present.isEmpty()) {
            missing.append(Tr::tr("the table %1").arg(table->name));
            continue;
        }
        for (const db::schema::Column& column : table->columns) {
            if (!present.contains(column.name, Qt::CaseInsensitive))
                missing.append(Tr::tr("the column %1.%2").arg(table->name, column.name));
        }
    }
    return missing.join(u", "_s);
}

QString countsOf(const SqliteFile& file)
{
    const int users = file.column(u"SELECT COUNT(*) FROM UsersU"_s).value(0).toInt();
    const int questions = file.column(u"SELECT COUNT(*) FROM Questions"_s).value(0).toInt();
    return Tr::tr("%1, %2").arg(Tr::tr("%n user(s)", nullptr, users), Tr::tr("%n question(s)", nullptr, questions));
}

// The embedded database of the folder's alias. The server's database is the server's to copy:
// a copy taken by this tool would miss what the server's own tools keep (roles, rights).
QString embeddedFile(const QString& folder, const QString& command)
{
    const db::EngineConfig config = db::readEngineConfig(folder, db::officeAlias());
    if (config.driver == db::EngineConfig::Driver::Postgres)
        throw OperationError(
            Tr::tr("the database of %1 is on a PostgreSQL server (%2): gai-admin %3 copies only the embedded "
                   "database. Use the server's tools instead: pg_dump -Fc -f gai.dump DATABASE to back it up, "
                   "pg_restore --clean -d DATABASE gai.dump to restore it. Nothing was done.")
                .arg(QDir::toNativeSeparators(folder), config.description().translated(), command));
    return QDir(folder).filePath(db::Session::embeddedFileName());
}

// A finished copy is sealed as one file of its own (no write-ahead log beside it) and then
// checked as the restore would check it.
void sealAndCheck(const SqliteFile& copy)
{
    copy.exec(u"PRAGMA journal_mode=DELETE"_s);
    const QString problems = integrityProblems(copy);
    if (!problems.isEmpty())
        throw OperationError(
            Tr::tr("the copy %1 failed the integrity check: %2").arg(QDir::toNativeSeparators(copy.path()), problems));
}

} // namespace

BackupTaken backupDatabase(const QString& folder, const QString& target)
{
    const QString database = embeddedFile(folder, u"backup"_s);
    if (!QFileInfo::exists(database))
        throw OperationError(Tr::tr("there is no database to back up: %1").arg(QDir::toNativeSeparators(database)));
    if (QFileInfo(target).exists() || QFileInfo(target).isSymLink())
        throw OperationError(Tr::tr("%1 exists already; name a new file").arg(QDir::toNativeSeparators(target)));

    // Written under a name of its own and renamed when sound, so FILE never names half a copy.
    const QString partial = target + u".partial"_s;
    QFile::remove(partial);
    QString counts;
    try {
        const SqliteFile source(database, SQLITE_OPEN_READWRITE, kBusyTimeoutMs);
        const SqliteFile copy(partial, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, kBusyTimeoutMs);
        copyDatabase(source, copy);
        sealAndCheck(copy);
        counts = countsOf(copy);
    } catch (...) {
        QFile::remove(partial);
        throw;
    }
    // It holds password hashes: not for everyone to read.
    QFile::setPermissions(partial, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    if (!QFile::rename(partial, target)) {
        QFile::remove(partial);
        throw OperationError(Tr::tr("cannot write %1").arg(QDir::toNativeSeparators(target)));
    }
    return {QDir::toNativeSeparators(database), counts};
}

BackupRestored restoreDatabase(const QString& folder, const QString& source)
{
    embeddedFile(folder, u"restore"_s);
    if (!QFileInfo(source).isFile())
        throw OperationError(Tr::tr("there is no file %1").arg(QDir::toNativeSeparators(source)));

    // The copy is judged before the database is touched.
    const SqliteFile copy(source, SQLITE_OPEN_READONLY, kBusyTimeoutMs);
    QString problems;
    try {
        problems = integrityProblems(copy);
    } catch (const OperationError& e) {
        problems = e.translated();
    }
    if (!problems.isEmpty())
        throw OperationError(Tr::tr("%1 is damaged or not a database: %2. The database was not changed.")
                                 .arg(QDir::toNativeSeparators(source), problems));
    const QString foreign = foreignness(copy);
    if (!foreign.isEmpty())
        throw OperationError(
            Tr::tr("%1 is not a database of the exam program: it lacks %2. The database was not changed.")
                .arg(QDir::toNativeSeparators(source), foreign));

    // The real file, where an installed program's folder holds only a link to it: the replaced
    // copy is kept beside the real file, among the data.
    QString database = db::embeddedFile(folder);
    if (QFileInfo::exists(database))
        database = QFileInfo(database).canonicalFilePath();
    const bool existed = QFileInfo::exists(database);
    const QString stamp = QDateTime::currentDateTime().toString(u"yyyyMMdd-HHmmss"_s);
    QString kept = database + u".replaced-"_s + stamp;
    for (int n = 2; QFileInfo::exists(kept) || QFileInfo(kept).isSymLink(); ++n)
        kept = database + u".replaced-"_s + stamp + u'-' + QString::number(n);

    // Exclusive locking in write-ahead-log mode needs every other connection gone: a program
    // that merely holds the database open makes it fail at once. Held until the end, it also
    // keeps programs from opening the database meanwhile.
    auto lock = [&database] {
        auto file = std::make_unique<SqliteFile>(database, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, 0);
        file->exec(u"PRAGMA locking_mode=EXCLUSIVE"_s);
        const int rc = file->exec(u"BEGIN EXCLUSIVE"_s, {SQLITE_BUSY, SQLITE_NOTADB});
        if (rc == SQLITE_BUSY)
            throw OperationError(
                Tr::tr("the database %1 is open in a program (gai-exam or gai-admin): close every program that uses "
                       "it, then restore again. The database was not changed.")
                    .arg(QDir::toNativeSeparators(database)));
        if (rc == SQLITE_NOTADB)
            return std::unique_ptr<SqliteFile>();
        file->exec(u"COMMIT"_s);
        return file;
    };
    std::unique_ptr<SqliteFile> live = lock();
    if (!live) {
        // The engine cannot read the database at all (its header is damaged), so no program can
        // be using it. Its bytes are kept; the file itself is emptied rather than replaced, so it
        // keeps its owner and rights; its log files belong to what was there and go.
        if (!QFile::copy(database, kept))
            throw OperationError(Tr::tr("cannot keep the damaged database %1 as %2. The database was not changed.")
                                     .arg(QDir::toNativeSeparators(database), QDir::toNativeSeparators(kept)));
        QFile::setPermissions(kept, QFile::permissions(database));
        QFile emptied(database);
        if (!emptied.resize(0))
            throw OperationError(Tr::tr("cannot empty the damaged database %1: %2")
                                     .arg(QDir::toNativeSeparators(database), emptied.errorString()));
        QFile::remove(database + u"-wal"_s);
        QFile::remove(database + u"-shm"_s);
        live = lock();
        if (!live)
            throw OperationError(Tr::tr("cannot open %1 after emptying it").arg(QDir::toNativeSeparators(database)));
    } else if (existed) {
        try {
            const SqliteFile replaced(kept, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, 0);
            copyDatabase(*live, replaced);
            replaced.exec(u"PRAGMA journal_mode=DELETE"_s);
        } catch (const OperationError&) {
            // Pages the engine cannot read through are kept as the bytes they are; the lock
            // held keeps every writer out meanwhile.
            QFile::remove(kept);
            if (!QFile::copy(database, kept))
                throw OperationError(Tr::tr("cannot keep the database %1 as %2. The database was not changed.")
                                         .arg(QDir::toNativeSeparators(database), QDir::toNativeSeparators(kept)));
        }
        QFile::setPermissions(kept, QFile::permissions(database));
    } else {
        // SQLite makes a new file writable by its maker only. Where the folder is its group's to
        // write, as on an installed system, the group must be able to write the database too.
        const QFile::Permissions folder = QFile::permissions(QFileInfo(database).absolutePath());
        QFile::Permissions rights = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;
        if (folder & QFile::WriteGroup)
            rights |= QFile::ReadGroup | QFile::WriteGroup;
        QFile::setPermissions(database, rights);
        kept.clear();
    }

    copyDatabase(copy, *live);
    const QString after = integrityProblems(*live);
    if (!after.isEmpty())
        throw OperationError(Tr::tr("the restored database %1 failed the integrity check: %2")
                                 .arg(QDir::toNativeSeparators(database), after));
    return {QDir::toNativeSeparators(database), countsOf(*live),
            kept.isEmpty() ? QString() : QDir::toNativeSeparators(kept)};
}

} // namespace core
