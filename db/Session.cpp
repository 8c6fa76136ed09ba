#include "db/Session.h"

#include "db/Errors.h"
#include "db/Schema.h"

#include <QAtomicInteger>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace db {

namespace {

const QString kPath = u"PATH"_s;
const QString kDefaultDriver = u"DEFAULT DRIVER"_s;
const QString kParadox = u"PARADOX"_s;

// Status reported when the SQL driver the embedded engine needs is not installed.
constexpr int kStatusDriverMissing = 0x0001;

int startDefaultEngine()
{
    return QSqlDatabase::isDriverAvailable(u"QSQLITE"_s) ? 0 : kStatusDriverMissing;
}

QString engineText(const QSqlError& error)
{
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.driverText().trimmed();
    return text;
}

void exec(QSqlDatabase& db, const QString& sql, const QString& file)
{
    QSqlQuery q(db);
    if (!q.exec(sql))
        throw DatabaseError(u"%1\nFile: %2"_s.arg(engineText(q.lastError()), QDir::toNativeSeparators(file)));
}

QString createTableSql(const schema::Table& table)
{
    QStringList columns;
    for (const schema::Column& c : table.columns) {
        QString def = u"\"%1\" "_s.arg(c.name);
        def += c.type == schema::ColumnType::Integer ? u"INTEGER PRIMARY KEY"_s : u"TEXT"_s;
        if (c.hasDefault)
            def += u" DEFAULT '%1'"_s.arg(QString(c.defaultValue).replace(u"'"_s, u"''"_s));
        columns.append(def);
    }
    return u"CREATE TABLE IF NOT EXISTS \"%1\" (%2)"_s.arg(table.name, columns.join(u", "_s));
}

// Opens (and, when missing, creates) the embedded database file of an alias folder.
void openEmbedded(const QString& connectionName, const QString& folder)
{
    const QString file = QDir(folder).filePath(Session::embeddedFileName());
    const QFileInfo info(file);
    if (info.isDir())
        throw DatabaseError(u"The database file is a folder: %1"_s.arg(QDir::toNativeSeparators(file)));
    if (!QFileInfo(folder).isDir())
        throw DatabaseError(u"The database folder does not exist: %1"_s.arg(QDir::toNativeSeparators(folder)));
    const bool existed = info.exists();

    QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, connectionName);
    db.setDatabaseName(file);
    // Another program on the same file makes a writer wait, not fail at once.
    db.setConnectOptions(u"QSQLITE_BUSY_TIMEOUT=10000"_s);
    if (!db.open())
        throw DatabaseError(u"%1\nFile: %2"_s.arg(engineText(db.lastError()), QDir::toNativeSeparators(file)));
    try {
        // A returned post is on disk: write-ahead log, synced at every commit.
        exec(db, u"PRAGMA journal_mode=WAL"_s, file);
        exec(db, u"PRAGMA synchronous=FULL"_s, file);
        if (!existed) {
            if (!db.transaction())
                throw DatabaseError(engineText(db.lastError()));
            for (const schema::Table* table : schema::tables()) {
                exec(db, createTableSql(*table), file);
                for (const QString& column : table->indexedColumns)
                    exec(db, u"CREATE INDEX IF NOT EXISTS \"%1_%2\" ON \"%1\" (\"%2\")"_s.arg(table->name, column),
                         file);
            }
            if (!db.commit())
                throw DatabaseError(engineText(db.lastError()));
        }
    } catch (...) {
        db.close();
        QSqlDatabase::removeDatabase(connectionName);
        if (!existed) {
            QFile::remove(file);
            QFile::remove(file + u"-wal"_s);
            QFile::remove(file + u"-shm"_s);
        }
        throw;
    }
}

QString nextSessionId()
{
    static QAtomicInteger<int> counter;
    return QString::number(counter.fetchAndAddRelaxed(1) + 1);
}

} // namespace

QSqlDatabase Connection::database() const
{
    return QSqlDatabase::database(name, false);
}

Session::Session(EngineStarter starter)
    : m_starter(starter ? std::move(starter) : EngineStarter(startDefaultEngine)), m_id(nextSessionId())
{
}

Session::~Session()
{
    closeConnections();
}

Session& Session::instance()
{
    static Session session;
    return session;
}

void Session::setConfigMode(ConfigModes mode)
{
    if (!m_started) {
        const int status = m_starter();
        if (status != 0)
            throw DatabaseError(
                u"An error occurred while attempting to initialize the Borland Database Engine (error $%1)"_s.arg(
                    QString::number(status, 16).toUpper().rightJustified(4, u'0')));
        m_started = true;
    }
    m_mode = mode;
}

QString Session::findAliasKey(const QString& name) const
{
    const QString key = name.toUpper();
    return m_aliases.contains(key) ? key : QString();
}

void Session::addStandardAlias(const QString& name, const QString& path, const QString& defaultDriver)
{
    if (!m_started)
        setConfigMode(m_mode);
    if (name.trimmed().isEmpty())
        throw DatabaseError(u"An alias needs a name."_s);
    if (!findAliasKey(name).isEmpty())
        throw DatabaseError(u"Alias %1 already exists."_s.arg(name));
    if (path.isEmpty())
        throw DatabaseError(u"Alias %1 needs a PATH."_s.arg(name));
    if (defaultDriver.compare(kParadox, Qt::CaseInsensitive) != 0)
        throw DatabaseError(u"Unknown database driver: %1"_s.arg(defaultDriver));
    m_aliases.insert(name.toUpper(), Alias{{{kPath, path}, {kDefaultDriver, defaultDriver}}, m_mode});
}

bool Session::hasAlias(const QString& name) const
{
    return !findAliasKey(name).isEmpty();
}

QMap<QString, QString> Session::aliasParams(const QString& name) const
{
    const QString key = findAliasKey(name);
    return key.isEmpty() ? QMap<QString, QString>() : m_aliases.value(key).params;
}

Session::ConfigModes Session::aliasMode(const QString& name) const
{
    const QString key = findAliasKey(name);
    return key.isEmpty() ? ConfigModes() : m_aliases.value(key).mode;
}

const Connection& Session::connection(const QString& alias)
{
    const QString key = findAliasKey(alias);
    if (key.isEmpty())
        throw DatabaseError(u"Unknown database: %1"_s.arg(alias));
    auto found = m_connections.constFind(key);
    if (found != m_connections.cend())
        return *found;

    const Alias& a = m_aliases[key];
    Connection c;
    c.name = u"gai-session%1-%2"_s.arg(m_id, key);
    c.dialect = Dialect::Sqlite;
    const QString folder = a.params.value(kPath);
    c.description = QDir::toNativeSeparators(QDir(folder).filePath(embeddedFileName()));
    openEmbedded(c.name, folder);
    return *m_connections.insert(key, c);
}

void Session::closeConnections()
{
    for (const Connection& c : std::as_const(m_connections)) {
        {
            QSqlDatabase db = QSqlDatabase::database(c.name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(c.name);
    }
    m_connections.clear();
}

QString Session::embeddedFileName()
{
    return u"gai.sqlite"_s;
}

void registerAlias(Session& session, const QString& name, const QString& folder, const QString& driver)
{
    session.setConfigMode(Session::SessionOnly);
    try {
        session.addStandardAlias(name, folderWithSeparator(folder), driver);
    } catch (...) {
        session.setConfigMode(Session::AllModes);
        throw;
    }
    session.setConfigMode(Session::AllModes);
}

QString folderWithSeparator(const QString& folder)
{
    QString path = QDir::toNativeSeparators(QDir::cleanPath(QDir(folder).absolutePath()));
    const QChar separator = QDir::separator();
    if (!path.endsWith(separator))
        path += separator;
    return path;
}

} // namespace db
