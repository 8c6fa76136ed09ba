/*
 * Builds the EngineConfig of an alias from its settings section and turns a finished config into
 * text for libpq and for messages. readEngineConfig loads the folder's settings and passes them to
 * engineConfig, which runs a Reader made for that one call. The Reader takes the entries one by
 * one in file order, and only then makes the checks that need the whole section. Every refusal
 * leaves by an exception tied to a line, so a caller gets a complete config or none.
 */
#include "db/EngineConfig.h"

#include "db/Errors.h"

#include <QDir>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace db {

namespace {

// Upper case, because readEntry compares the upper-cased key. A new key needs a branch in
// readEntry as well: listed only here, it would be accepted and then ignored.
const QStringList kKeys{u"DRIVER"_s,   u"SERVICE"_s, u"HOST"_s,         u"PORT"_s,
                        u"DATABASE"_s, u"USER"_s,    u"LOCK_TIMEOUT"_s, u"STATEMENT_TIMEOUT"_s};

// Waits longer than this are no protection against a frozen window; a day bounds a statement.
constexpr int kMaxLockTimeout = 600;
// Both limits are in seconds and inclusive: 86400 is accepted, 86401 is refused.
constexpr int kMaxStatementTimeout = 86400;

// The engine's settings of one alias, from the section of that name.
class Reader {
public:
    Reader(SettingsFile file, QString alias) : m_file(std::move(file)), m_alias(std::move(alias)) {}

    EngineConfig read()
    {
        const QList<SettingsFile::Section> sections = m_file.sectionsNamed(m_alias);
        // No section of this name gives the defaults: the embedded driver and an empty file, even
        // when the settings file has other sections.
        if (sections.isEmpty())
            return {};
        for (const SettingsFile::Entry& entry : sections.constFirst().entries) {
            // Kept for fail(), which reports the entry being read.
            m_line = entry.line;
            readEntry(entry.key, entry.value);
        }
        // Checked after the entries, so a bad entry in the first section is reported before the
        // repeated section is.
        if (sections.size() > 1)
            m_file.fail(sections.at(1).line, u"section [%1] appears a second time"_s.arg(m_alias));
        if (m_driverLine == 0)
            m_file.fail(sections.constFirst().line,
                        u"section [%1] names no DRIVER (PARADOX or POSTGRESQL)"_s.arg(m_alias));
        // HOST and PORT may come in either order, so their counts are compared only here. Two
        // ports with three servers are refused, and so are two ports without HOST, where hosts()
        // is empty.
        if (m_config.ports.size() > 1 && m_config.ports.size() != m_config.hosts().size())
            m_file.fail(
                m_portLine,
                u"PORT lists %1 ports for %2 servers in HOST: give one port for all of them or one for each"_s.arg(
                    QString::number(m_config.ports.size()), QString::number(m_config.hosts().size())));
        // One port serves every server and moves to `port`. After this a non-empty `ports` means
        // one port for each host, which description() and portText() build on.
        if (m_config.ports.size() == 1) {
            m_config.port = m_config.ports.constFirst();
            m_config.ports.clear();
        }
        // DRIVER may stand below the connection keys, so this waits for the end of the section.
        // The line reported is that of the first connection key.
        if (m_config.driver == EngineConfig::Driver::Embedded && m_connectionLine != 0)
            m_file.fail(m_connectionLine, u"connection settings need DRIVER=POSTGRESQL"_s);
        m_config.file = m_file.path();
        return m_config;
    }

private:
    [[noreturn]] void fail(const QString& what) const { m_file.fail(m_line, what); }

    // Gives the value as whole seconds from 1 to `most`. Text such as "30s" and numbers too large
    // for int fail the conversion. Zero is refused too; PostgreSQL would take it as no limit.
    int seconds(const QString& key, const QString& value, int most) const
    {
        bool ok = false;
        const int number = value.toInt(&ok);
        if (!ok || number < 1 || number > most)
            fail(u"%1 must be a number of seconds from 1 to %2, not %3"_s.arg(key, QString::number(most), value));
        return number;
    }

    void readEntry(const QString& written, const QString& value)
    {
        const QString key = written.toUpper();
        // Comes before the check for known keys so that a password gets its own explanation; the
        // message does not repeat the value.
        if (key == u"PASSWORD"_s)
            fail(u"passwords do not belong in this file: keep them in libpq's password file (.pgpass) or "
                 "service file"_s);
        if (!kKeys.contains(key))
            fail(u"unknown setting %1 (known: %2)"_s.arg(written, kKeys.join(u", "_s)));
        // Works on the upper-cased key, so "Host" after "HOST" counts as a repeat.
        if (m_given.contains(key))
            fail(u"%1 is set a second time"_s.arg(key));
        m_given.append(key);
        if (value.isEmpty())
            fail(u"%1 has no value"_s.arg(key));

        if (key == u"DRIVER"_s) {
            m_driverLine = m_line;
            if (value.compare(u"POSTGRESQL"_s, Qt::CaseInsensitive) == 0)
                m_config.driver = EngineConfig::Driver::Postgres;
            else if (value.compare(u"PARADOX"_s, Qt::CaseInsensitive) == 0)
                m_config.driver = EngineConfig::Driver::Embedded;
            else
                fail(u"unknown driver %1 (known: PARADOX, POSTGRESQL)"_s.arg(value));
            return;
        }
        // Returns before m_connectionLine is set, which is what lets the embedded driver have a
        // LOCK_TIMEOUT.
        if (key == u"LOCK_TIMEOUT"_s) {
            m_config.lockTimeoutSeconds = seconds(key, value, kMaxLockTimeout);
            return;
        }
        // Every key that gets this far belongs to a server, STATEMENT_TIMEOUT included. Only the
        // first such line is kept.
        if (m_connectionLine == 0)
            m_connectionLine = m_line;
        if (key == u"SERVICE"_s) {
            m_config.service = value;
        } else if (key == u"HOST"_s) {
            // Blanks around the names are dropped before joining: "db1, db2" is stored as
            // "db1,db2", so hosts() can split without trimming. "db1,,db2" and a trailing comma
            // are refused.
            QStringList hosts = value.split(u',');
            for (QString& host : hosts) {
                host = host.trimmed();
                if (host.isEmpty())
                    fail(u"HOST lists an empty server: write the servers separated by commas"_s);
            }
            m_config.host = hosts.join(u',');
        } else if (key == u"PORT"_s) {
            m_portLine = m_line;
            // The order is kept, since ports pair with hosts by position. An empty piece, as in
            // "5432,", fails the conversion and is refused.
            for (const QString& text : value.split(u',')) {
                bool ok = false;
                const int port = text.trimmed().toInt(&ok);
                if (!ok || port < 1 || port > 65535)
                    fail(u"PORT must be a number from 1 to 65535, not %1"_s.arg(text.trimmed()));
                m_config.ports.append(port);
            }
        } else if (key == u"DATABASE"_s) {
            m_config.database = value;
        } else if (key == u"USER"_s) {
            m_config.user = value;
        } else if (key == u"STATEMENT_TIMEOUT"_s) {
            m_config.statementTimeoutSeconds = seconds(key, value, kMaxStatementTimeout);
        }
    }

    SettingsFile m_file;
    QString m_alias;
    EngineConfig m_config;
    // In the line fields below, 0 means that no such entry has been read yet.
    int m_line = 0;
    int m_driverLine = 0;
    int m_connectionLine = 0;
    int m_portLine = 0;
    QStringList m_given;
};

} // namespace

QStringList EngineConfig::hosts() const
{
    // Splitting an empty string would give one empty entry, which would count as a server in the
    // check of ports against hosts.
    return host.isEmpty() ? QStringList() : host.split(u',');
}

QString EngineConfig::portText() const
{
    QStringList texts;
    for (int p : ports)
        texts.append(QString::number(p));
    // The single port is used only when there is no list: ports 5432 and 5433 give "5432,5433",
    // port 5432 alone gives "5432", and neither gives an empty text.
    if (texts.isEmpty() && port != 0)
        texts.append(QString::number(port));
    return texts.join(u',');
}

QString EngineConfig::description() const
{
    if (driver == Driver::Embedded)
        return u"embedded database"_s;
    QStringList parts;
    if (!service.isEmpty())
        parts.append(u"service %1"_s.arg(service));
    if (!database.isEmpty())
        parts.append(u"database %1"_s.arg(database));
    if (!ports.isEmpty()) {
        QStringList servers;
        const QStringList names = hosts();
        for (qsizetype i = 0; i < names.size() && i < ports.size(); ++i)
            servers.append(u"%1:%2"_s.arg(names.at(i)).arg(ports.at(i)));
        parts.append(u"on %1"_s.arg(servers.join(u", "_s)));
    } else if (!host.isEmpty() || port != 0) {
        // A shared port is written once, after the last server: "on db1, db2:5432". With a port
        // but no host it reads "on the default host:5432".
        parts.append(u"on %1%2"_s.arg(host.isEmpty() ? u"the default host"_s : hosts().join(u", "_s),
                                      port != 0 ? u":%1"_s.arg(port) : QString()));
    }
    if (!user.isEmpty())
        parts.append(u"as %1"_s.arg(user));
    QString text = u"PostgreSQL"_s;
    if (!parts.isEmpty())
        text += u' ' + parts.join(u' ');
    if (!file.isEmpty())
        text += u" (%1)"_s.arg(QDir::toNativeSeparators(file));
    return text;
}

EngineConfig engineConfig(const SettingsFile& file, const QString& alias)
{
    return Reader(file, alias).read();
}

EngineConfig readEngineConfig(const QString& folder, const QString& alias)
{
    return engineConfig(readSettings(folder), alias);
}

} // namespace db
