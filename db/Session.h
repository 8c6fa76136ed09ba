#pragma once

#include "db/Dialect.h"
#include "db/Text.h"

#include <QFlags>
#include <QMap>
#include <QString>
#include <functional>
#include <memory>

class QSqlDatabase;

namespace db {

// What a connection goes through while the program runs: how often it was opened again and how
// many operations on it were taken up again after a loss. Made by the session with the connection
// and shared by every copy of it.
struct ConnectionState;

// An open connection of a session to the database an alias names.
struct Connection {
    QString name; // Qt's connection name, unique per session and alias
    Dialect dialect = Dialect::Sqlite;
    Text description; // where it points, for messages
    std::shared_ptr<ConnectionState> state;
    QSqlDatabase database() const;

    // The server connection is known to be gone: the server restarted or ended the session, or
    // the network dropped it. Known only after a statement failed on it; never so for the
    // embedded engine.
    bool lost() const;
    // Opens a lost server connection again with the settings it was first opened with; does
    // nothing while it is open. Fails with ServerUnreachableError naming `what` when the server
    // does not answer within the time (Reconnect.h), and with ConnectionLostError inside a
    // transaction, which the server rolled back. Operations go through withReconnect (Reconnect.h).
    void reopen(const Text& what) const;
    // How many times the connection was opened again: statements prepared on it before are gone.
    int reopenCount() const;
    // Notes that an operation on this connection was taken up again after a loss (withReconnect
    // does): a read repeated on the connection opened again, a write checked and written now, the
    // recording of an exam tried once more. retryCount() tells how many there were, for figures
    // of a run.
    void noteRetry() const;
    int retryCount() const;
    // "Database: <description>", the line a message adds to say which database it is about.
    Text context() const;
    // The message shown when `what` failed because the server cannot be reached.
    Text unreachableMessage(const Text& what) const;
};

// The set of database aliases of the running program, and the connections opened through them.
// Registration follows the engine's sequence: switch the configuration to session-only (which
// starts the engine), add the alias, switch back to all modes. Nothing is ever written to a
// persistent configuration: aliases live only as long as the session.
class Session {
public:
    enum ConfigModeFlag { Virtual = 0x1, Persistent = 0x2, SessionOnly = 0x4 };
    Q_DECLARE_FLAGS(ConfigModes, ConfigModeFlag)
    static constexpr ConfigModes AllModes = ConfigModes(Virtual | Persistent | SessionOnly);

    // Starts the engine; returns 0, or the engine's status when it cannot start.
    using EngineStarter = std::function<int()>;

    // The starter exists for tests; the default one checks that the SQL drivers are present.
    explicit Session(EngineStarter starter = {});
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // The program's one session.
    static Session& instance();

    ConfigModes configMode() const { return m_mode; }
    // The first call starts the engine and fails with the engine's status when it cannot.
    void setConfigMode(ConfigModes mode);
    bool engineStarted() const { return m_started; }

    // Adds an alias with exactly the parameters "PATH" and "DEFAULT DRIVER". Fails for a name
    // already taken, an empty path, or a driver the session does not know.
    void addStandardAlias(const QString& name, const QString& path, const QString& defaultDriver);
    bool hasAlias(const QString& name) const;
    QMap<QString, QString> aliasParams(const QString& name) const;
    // The configuration mode in force when the alias was added.
    ConfigModes aliasMode(const QString& name) const;

    // The connection of an alias, opened on first use. For driver "PARADOX" that is the
    // embedded file gai.sqlite in the alias folder, created with both tables when missing.
    const Connection& connection(const QString& alias);
    // Closes every connection of this session; the aliases stay.
    void closeConnections();

    static QString embeddedFileName();

private:
    struct Alias {
        QMap<QString, QString> params;
        ConfigModes mode;
    };
    QString findAliasKey(const QString& name) const;

    EngineStarter m_starter;
    ConfigModes m_mode = AllModes;
    bool m_started = false;
    QMap<QString, Alias> m_aliases; // keyed by the name in upper case
    QMap<QString, Connection> m_connections;
    QString m_id;
};

// The program's registration of an alias on a folder: session-only mode, add the alias,
// all modes back — even when adding fails; nothing after a failed first step.
void registerAlias(Session& session, const QString& name, const QString& folder, const QString& driver);

// The alias every program of an office works on ("GAI"), registered on the program's folder.
const QString& officeAlias();

// Registers the office's alias on `folder` in `session` as the exam program does (driver "PARADOX":
// the embedded file, unless gai.conf there names a server) and opens its connection.
const Connection& openOfficeDatabase(Session& session, const QString& folder);

// The embedded database file of an alias folder with symbolic links followed, also when the last
// one points to a file that does not exist yet. An installed program's folder holds a link to the
// database kept elsewhere: the rights that matter, and the place of the engine's log files, are
// those of the real file's folder.
QString embeddedFile(const QString& aliasFolder);

// The folder written as a directory path that ends in the separator.
QString folderWithSeparator(const QString& folder);

} // namespace db

Q_DECLARE_OPERATORS_FOR_FLAGS(db::Session::ConfigModes)
