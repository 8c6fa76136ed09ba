#include "db/Session.h"

#include "db/EngineConfig.h"
#include "db/Errors.h"
#include "db/LibPq.h"
#include "db/Reconnect.h"
#include "db/Schema.h"
#include "db/SchemaSql.h"
#include "db/SqlToolkit.h"
#include "db/SqliteCalls.h"

#include <QAtomicInteger>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <atomic>
#include <sqlite3.h>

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

Text fileContext(const QString& file)
{
    return Text(QT_TRANSLATE_NOOP("db", "File: %1"), {QDir::toNativeSeparators(file)});
}

Text databaseContext(const Text& description)
{
    return Text(QT_TRANSLATE_NOOP("db", "Database: %1"), {description});
}

// What an existing file holds: nothing at all (its creation was cut short, say by the program
// being killed before its first commit: creating the tables loses nothing), every exam table,
// or only some of them.
enum class Contents { Nothing, AllTables, SomeTables };

Contents contentsOf(QSqlDatabase& db, const QString& file)
{
    QSqlQuery q = sql::exec(db, u"SELECT COUNT(*) FROM sqlite_master"_s, {}, fileContext(file));
    const bool nothing = q.next() && q.value(0).toLongLong() == 0;
    q.finish();
    if (nothing)
        return Contents::Nothing;
    return schema::missingTables(db, Dialect::Sqlite).isEmpty() ? Contents::AllTables : Contents::SomeTables;
}

// By default the engine reads a double-quoted name it does not know as a text literal, so a
// column missing from an existing file would be read as its own name in every row. Turned
// off, it is an error like any other missing column.
void refuseQuotedLiterals(const QSqlDatabase& db)
{
    if (sqlite3* sqlite = sqlite::handleOf(db)) {
        sqlite3_db_config(sqlite, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
        sqlite3_db_config(sqlite, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    }
}

// Opens (and, when missing, creates) the embedded database file of an alias folder.
void openEmbedded(const QString& connectionName, const QString& aliasFolder, const EngineConfig& config)
{
    const QString inAliasFolder = QDir(aliasFolder).filePath(Session::embeddedFileName());
    const QString file = embeddedFile(aliasFolder);
    const QFileInfo info(file);
    if (info.isDir())
        throw DatabaseError(
            Text(QT_TRANSLATE_NOOP("db", "The database file is a folder: %1"), {QDir::toNativeSeparators(file)}));
    const QString folder = file == inAliasFolder ? aliasFolder : info.absolutePath();
    const QFileInfo folderInfo(folder);
    if (!folderInfo.isDir())
        throw DatabaseError(Text(QT_TRANSLATE_NOOP("db", "The database folder does not exist: %1"),
                                 {QDir::toNativeSeparators(folder)}));
    // Refused up front: the engine would open such a file for reading only, so a sign-in would
    // work and the exam result then fail; and it would leave its log files in the folder.
    if (!folderInfo.isWritable())
        throw DatabaseError(
            Text(QT_TRANSLATE_NOOP("db", "The database folder is read-only: %1"), {QDir::toNativeSeparators(folder)}));
    const bool existed = info.exists();
    if (existed && !info.isWritable())
        throw DatabaseError(
            Text(QT_TRANSLATE_NOOP("db", "The database file is read-only: %1"), {QDir::toNativeSeparators(file)}));

    QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, connectionName);
    db.setDatabaseName(file);
    // Another program writing the same file makes a writer wait, not fail at once; but only for a
    // few seconds, so a window never freezes behind it.
    db.setConnectOptions(u"QSQLITE_BUSY_TIMEOUT=%1"_s.arg(config.lockTimeoutSeconds * 1000));
    try {
        if (!db.open())
            throw DatabaseError(Text::joined({sql::engineText(db.lastError()), fileContext(file)}, u"\n"_s));
        refuseQuotedLiterals(db);
        const Contents contents = existed ? contentsOf(db, file) : Contents::Nothing;
        // A returned post is on disk: write-ahead log, synced at every commit. A file lacking a
        // table fails at that table's first use and stays as it was until then: switching its
        // journal would already write to it.
        if (contents != Contents::SomeTables)
            sql::exec(db, u"PRAGMA journal_mode=WAL"_s, {}, fileContext(file));
        sql::exec(db, u"PRAGMA synchronous=FULL"_s, {}, fileContext(file));
        // A file from before the exam records gets their tables here; one lacking an exam table is
        // left alone (above).
        if (contents != Contents::SomeTables)
            schema::createMissingTables(db, Dialect::Sqlite, fileContext(file));
    } catch (...) {
        db.close();
        db = QSqlDatabase(); // the last handle must be gone before the connection is removed
        QSqlDatabase::removeDatabase(connectionName);
        if (!existed) {
            QFile::remove(file);
            QFile::remove(file + u"-wal"_s);
            QFile::remove(file + u"-shm"_s);
        }
        throw;
    }
}

// A value for a libpq connection string: in single quotes, with backslashes and quotes escaped.
QString conninfoValue(const QString& value)
{
    return u"'%1'"_s.arg(QString(value).replace(u"\\"_s, u"\\\\"_s).replace(u"'"_s, u"\\'"_s));
}

// The settings beyond host, port, database and user. A server that does not answer fails a
// connection after a few seconds (per server listed), and a connection whose server vanished
// without a word (a cut cable, a crashed machine) is found dead by TCP keepalives and the user
// timeout within about five seconds instead of the system's default of hours; libpq ignores those
// on unix sockets, where the system reports a vanished server at once. A row or table another
// connection holds (an open transaction, a long administrative statement) makes a statement wait a
// few seconds at most, and no statement of the program runs for long: the server ends either with
// an error the program reports as a locked record, instead of a window frozen for as long as the
// other side takes. Given as server options, they hold again on every reconnect.
QStringList connectOptions(const EngineConfig& config)
{
    QStringList options{u"connect_timeout=%1"_s.arg(reconnect::kConnectTimeoutSeconds),
                        u"keepalives=1"_s,
                        u"keepalives_idle=3"_s,
                        u"keepalives_interval=1"_s,
                        u"keepalives_count=2"_s,
                        u"tcp_user_timeout=5000"_s};
    options.append(u"options='-c lock_timeout=%1s -c statement_timeout=%2s'"_s.arg(config.lockTimeoutSeconds)
                       .arg(config.statementTimeoutSeconds));
    if (!config.service.isEmpty())
        options.append(u"service=%1"_s.arg(conninfoValue(config.service)));
    // Several ports, one per server, are libpq's to read: Qt's driver takes one number.
    if (!config.ports.isEmpty())
        options.append(u"port=%1"_s.arg(conninfoValue(config.portText())));
    // Of several servers only the primary takes the exam records; after a failover a reconnect
    // skips the old one (down, or come back as a standby) and finds the promoted one.
    if (config.hosts().size() > 1)
        options.append(u"target_session_attrs=read-write"_s);
    return options;
}

// The whole libpq connection string, for asking whether the server answers at all.
QByteArray conninfo(const EngineConfig& config)
{
    QStringList parts = connectOptions(config);
    if (!config.host.isEmpty())
        parts.append(u"host=%1"_s.arg(conninfoValue(config.host)));
    if (config.port != 0)
        parts.append(u"port=%1"_s.arg(config.port));
    if (!config.database.isEmpty())
        parts.append(u"dbname=%1"_s.arg(conninfoValue(config.database)));
    if (!config.user.isEmpty())
        parts.append(u"user=%1"_s.arg(conninfoValue(config.user)));
    return parts.join(u' ').toUtf8();
}

Text unreachableText(const Text& what, const Text& description)
{
    return Text(QT_TRANSLATE_NOOP("db", "%1 failed: the database server cannot be reached (%2).\nNothing was lost. "
                                        "The program can be used again as soon as the server is back: then repeat "
                                        "the operation."),
                {what, description});
}

Text openingTheDatabase()
{
    return Text(QT_TRANSLATE_NOOP("db", "Opening the database"));
}

PGconn* serverHandle(const QSqlDatabase& db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    // The driver names the type by its typedef or by the struct behind it, as its Qt build has it.
    if (!handle.isValid() ||
        (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0))
        return nullptr;
    return *static_cast<PGconn* const*>(handle.constData());
}

// Whether a server connection is gone: closed at our end, or ended by the server. A server that
// ended the session sends its reason and closes; libpq may have read only the reason yet. Reading
// what is pending (without waiting) finds the close.
bool serverConnectionLost(const QSqlDatabase& db)
{
    if (!db.isOpen())
        return true;
    PGconn* handle = serverHandle(db);
    if (!handle || libpq::status(handle) == CONNECTION_BAD)
        return true;
    return !libpq::consumeInput(handle) || libpq::status(handle) == CONNECTION_BAD;
}

// The tries of opening a server connection: a restarting server refuses connections for a moment,
// so a few tries, all within the time a user is told to wait at most (Reconnect.h).
class ConnectTries {
public:
    // Whether another try can still end within the time; if so, after a pause.
    bool another()
    {
        if (m_deadline.remainingTime() < reconnect::kConnectTimeoutSeconds * 1000)
            return false;
        QThread::msleep(reconnect::kPauseMs);
        return true;
    }

private:
    QDeadlineTimer m_deadline{reconnect::kDeadlineMs};
};

// Opens the server database gai.conf names and creates the tables it lacks, so a new server
// database needs no preparation beyond the rights to create them.
void openPostgres(const QString& connectionName, const EngineConfig& config, const Text& description)
{
    if (!QSqlDatabase::isDriverAvailable(u"QPSQL"_s))
        throw DatabaseError(
            Text::joined({Text(QT_TRANSLATE_NOOP("db", "The PostgreSQL driver (QPSQL) is not installed.")),
                          databaseContext(description)},
                         u"\n"_s));
    Text error;
    bool unreachable = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QPSQL"_s, connectionName);
        db.setHostName(config.host);
        if (config.port != 0)
            db.setPort(config.port);
        db.setDatabaseName(config.database);
        db.setUserName(config.user);
        db.setConnectOptions(connectOptions(config).join(u';'));
        // A server restarting (an update, a failover) refuses connections for a moment, or takes
        // one and ends it before the tables are checked. Either is a server away, tried again
        // for a few seconds as a lost connection is, then reported as away: never as an error of
        // the database.
        ConnectTries tries;
        bool triedAgainAtOnce = false;
        for (;;) {
            if (db.open()) {
                try {
                    schema::createMissingTables(db, Dialect::Postgres, databaseContext(description));
                    error = Text();
                    break;
                } catch (const DatabaseError& e) {
                    unreachable = serverConnectionLost(db);
                    error = unreachable ? unreachableText(openingTheDatabase(), description) : e.text();
                }
            } else {
                sql::logFailure(u"connect"_s, db.lastError());
                // One that answers and refuses (an unknown user or database) is shown in its own words.
                const PGPing ping = libpq::ping(conninfo(config).constData());
                // A server that was starting up a moment ago may accept by now: its refusal is not
                // its last word until the next try is refused too.
                if (ping == PQPING_OK && !triedAgainAtOnce) {
                    triedAgainAtOnce = true;
                    continue;
                }
                unreachable = ping == PQPING_NO_RESPONSE || ping == PQPING_REJECT;
                error = unreachable
                            ? unreachableText(openingTheDatabase(), description)
                            : Text::joined({sql::engineText(db.lastError()), databaseContext(description)}, u"\n"_s);
            }
            db.close();
            if (!unreachable || !tries.another())
                break;
        }
    }
    if (!error.isEmpty()) {
        QSqlDatabase::removeDatabase(connectionName);
        if (unreachable)
            throw ServerUnreachableError(error);
        throw DatabaseError(error);
    }
}

QString nextSessionId()
{
    static QAtomicInteger<int> counter;
    return QString::number(counter.fetchAndAddRelaxed(1) + 1);
}

} // namespace

struct ConnectionState {
    std::atomic<int> reopens = 0;
    std::atomic<int> retries = 0;
};

QSqlDatabase Connection::database() const
{
    return QSqlDatabase::database(name, false);
}

bool Connection::lost() const
{
    return dialect == Dialect::Postgres && serverConnectionLost(database());
}

void Connection::reopen(const Text& what) const
{
    if (!lost())
        return;
    // Opened again, the connection would run the rest of a transaction the server rolled back
    // outside of it: the transaction's owner must start over instead.
    if (sql::inTransaction(database()))
        throw ConnectionLostError(unreachableMessage(what));
    QSqlDatabase db = database();
    ConnectTries tries;
    for (;;) {
        db.close();
        if (db.open())
            break;
        sql::logFailure(u"reconnect"_s, db.lastError());
        if (!tries.another()) {
            db.close();
            throw ServerUnreachableError(unreachableMessage(what));
        }
    }
    if (state)
        state->reopens += 1;
}

int Connection::reopenCount() const
{
    return state ? state->reopens.load() : 0;
}

void Connection::noteRetry() const
{
    if (state)
        state->retries += 1;
}

int Connection::retryCount() const
{
    return state ? state->retries.load() : 0;
}

Text Connection::context() const
{
    return databaseContext(description);
}

Text Connection::unreachableMessage(const Text& what) const
{
    return unreachableText(what, description);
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
        throw DatabaseError(Text(QT_TRANSLATE_NOOP("db", "An alias needs a name.")));
    if (!findAliasKey(name).isEmpty())
        throw DatabaseError(Text(QT_TRANSLATE_NOOP("db", "Alias %1 already exists."), {name}));
    if (path.isEmpty())
        throw DatabaseError(Text(QT_TRANSLATE_NOOP("db", "Alias %1 needs a PATH."), {name}));
    if (defaultDriver.compare(kParadox, Qt::CaseInsensitive) != 0)
        throw DatabaseError(Text(QT_TRANSLATE_NOOP("db", "Unknown database driver: %1"), {defaultDriver}));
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
        throw DatabaseError(Text(QT_TRANSLATE_NOOP("db", "Unknown database: %1"), {alias}));
    auto found = m_connections.constFind(key);
    if (found != m_connections.cend())
        return *found;

    const Alias& a = m_aliases[key];
    Connection c;
    c.name = u"gai-session%1-%2"_s.arg(m_id, key);
    c.state = std::make_shared<ConnectionState>();
    const QString folder = a.params.value(kPath);
    const EngineConfig config = readEngineConfig(folder, key);
    if (config.driver == EngineConfig::Driver::Postgres) {
        c.dialect = Dialect::Postgres;
        c.description = config.description();
        openPostgres(c.name, config, c.description);
    } else {
        c.dialect = Dialect::Sqlite;
        c.description = QDir::toNativeSeparators(QDir(folder).filePath(embeddedFileName()));
        openEmbedded(c.name, folder, config);
    }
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
    // A damaged gai.conf is reported at start; the alias stays, and every use of it reports it again.
    readEngineConfig(folder, name);
}

const QString& officeAlias()
{
    static const QString name = u"GAI"_s;
    return name;
}

const Connection& openOfficeDatabase(Session& session, const QString& folder)
{
    registerAlias(session, officeAlias(), folder, u"PARADOX"_s);
    return session.connection(officeAlias());
}

QString embeddedFile(const QString& aliasFolder)
{
    QString path = QDir(aliasFolder).filePath(Session::embeddedFileName());
    for (int depth = 0; depth < 40 && QFileInfo(path).isSymLink(); ++depth)
        path = QFileInfo(path).symLinkTarget();
    return path;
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
