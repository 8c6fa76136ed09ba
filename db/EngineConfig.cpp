/*
 * Turns the settings section named after an alias into an EngineConfig, and a config back into
 * text for the port list and for messages. Reader takes the entries in file order: readEntry
 * checks each one alone and stores it, while rules that involve several keys wait until the loop
 * in read() has ended, because keys may come in any order. Line numbers are remembered along the
 * way so that a late failure can still name its line. An alias without a section gets the default
 * config, the embedded engine.
 */
#include "db/EngineConfig.h"

#include "db/Errors.h"

#include <QDir>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace db {

namespace {

// In upper case, as readEntry converts a key before looking it up. A new key needs an entry here
// and a branch in readEntry; without the branch its value would be accepted and dropped.
const QStringList kKeys{u"DRIVER"_s,   u"SERVICE"_s, u"HOST"_s,         u"PORT"_s,
                        u"DATABASE"_s, u"USER"_s,    u"LOCK_TIMEOUT"_s, u"STATEMENT_TIMEOUT"_s};

// Waits longer than this are no protection against a frozen window; a day bounds a statement.
constexpr int kMaxLockTimeout = 600;
constexpr int kMaxStatementTimeout = 86400;

// The engine's settings of one alias, from the section of that name.
class Reader {
public:
    // A Reader serves one read(): m_given and m_config fill up as it goes, and a second pass would
    // report the first key as set twice.
    Reader(SettingsFile file, QString alias) : m_file(std::move(file)), m_alias(std::move(alias)) {}

    EngineConfig read()
    {
        const QList<SettingsFile::Section> sections = m_file.sectionsNamed(m_alias);
        // The config's `file` stays empty here, which tells that no section chose the engine.
        if (sections.isEmpty())
            return {};
        for (const SettingsFile::Entry& entry : sections.constFirst().entries) {
            m_line = entry.line;
            readEntry(entry.key, entry.value);
        }
        if (sections.size() > 1)
            m_file.fail(sections.at(1).line,
                        Text(QT_TRANSLATE_NOOP("db", "section [%1] appears a second time"), {m_alias}));
        // 0 stands for "not seen" in the line members, so this catches a section without DRIVER
        // wherever its other keys stand.
        if (m_driverLine == 0)
            m_file.fail(
                sections.constFirst().line,
                Text(QT_TRANSLATE_NOOP("db", "section [%1] names no DRIVER (PARADOX or POSTGRESQL)"), {m_alias}));
        // HOST=a,b with PORT=5432,5433 passes, 2 against 2; three ports for two servers fail, and
        // so do two ports without HOST, 2 against 0. A single port fits any number of servers.
        if (m_config.ports.size() > 1 && m_config.ports.size() != m_config.hosts().size())
            m_file.fail(m_portLine,
                        Text(QT_TRANSLATE_NOOP("db", "PORT lists %1 ports for %2 servers in HOST: give one "
                                                     "port for all of them or one for each"),
                             {QString::number(m_config.ports.size()), QString::number(m_config.hosts().size())}));
        // A single port moves to `port`. From here on `ports` is either empty or holds one port
        // for each server, which portText and description build on.
        if (m_config.ports.size() == 1) {
            m_config.port = m_config.ports.constFirst();
            m_config.ports.clear();
        }
        // Checked last because DRIVER may stand below the connection settings; the failure names
        // the first of them.
        if (m_config.driver == EngineConfig::Driver::Embedded && m_connectionLine != 0)
            m_file.fail(m_connectionLine, Text(QT_TRANSLATE_NOOP("db", "connection settings need DRIVER=POSTGRESQL")));
        m_config.file = m_file.path();
        return m_config;
    }

private:
    [[noreturn]] void fail(const Text& what) const { m_file.fail(m_line, what); }

    // Both limits are inclusive: for LOCK_TIMEOUT 1 and 600 pass, 0 and 601 fail. Text that is no
    // number, or too large for an int, clears ok.
    int seconds(const QString& key, const QString& value, int most) const
    {
        bool ok = false;
        const int number = value.toInt(&ok);
        if (!ok || number < 1 || number > most)
            fail(Text(QT_TRANSLATE_NOOP("db", "%1 must be a number of seconds from 1 to %2, not %3"),
                      {key, QString::number(most), value}));
        return number;
    }

    void readEntry(const QString& written, const QString& value)
    {
        const QString key = written.toUpper();
        // Tested before the list of known keys, so that a password gets its own advice and not
        // "unknown setting". The message does not repeat the value.
        if (key == u"PASSWORD"_s)
            fail(
                Text(QT_TRANSLATE_NOOP("db", "passwords do not belong in this file: keep them in libpq's password file "
                                             "(.pgpass) or service file")));
        if (!kKeys.contains(key))
            fail(Text(QT_TRANSLATE_NOOP("db", "unknown setting %1 (known: %2)"), {written, kKeys.join(u", "_s)}));
        // Compared in upper case, so "host" and "HOST" are the same key given twice.
        if (m_given.contains(key))
            fail(Text(QT_TRANSLATE_NOOP("db", "%1 is set a second time"), {key}));
        m_given.append(key);
        if (value.isEmpty())
            fail(Text(QT_TRANSLATE_NOOP("db", "%1 has no value"), {key}));

        if (key == u"DRIVER"_s) {
            m_driverLine = m_line;
            if (value.compare(u"POSTGRESQL"_s, Qt::CaseInsensitive) == 0)
                m_config.driver = EngineConfig::Driver::Postgres;
            else if (value.compare(u"PARADOX"_s, Qt::CaseInsensitive) == 0)
                m_config.driver = EngineConfig::Driver::Embedded;
            else
                fail(Text(QT_TRANSLATE_NOOP("db", "unknown driver %1 (known: PARADOX, POSTGRESQL)"), {value}));
            return;
        }
        // Returns before m_connectionLine is set, because the embedded engine may have this
        // setting too.
        if (key == u"LOCK_TIMEOUT"_s) {
            m_config.lockTimeoutSeconds = seconds(key, value, kMaxLockTimeout);
            return;
        }
        // Whatever key gets this far is a connection setting; only the first one's line is kept.
        if (m_connectionLine == 0)
            m_connectionLine = m_line;
        if (key == u"SERVICE"_s) {
            m_config.service = value;
        } else if (key == u"HOST"_s) {
            // "db1, db2" is stored as "db1,db2", while "db1,,db2" has an empty middle part and
            // fails.
            QStringList hosts = value.split(u',');
            for (QString& host : hosts) {
                host = host.trimmed();
                if (host.isEmpty())
                    fail(Text(
                        QT_TRANSLATE_NOOP("db", "HOST lists an empty server: write the servers separated by commas")));
            }
            m_config.host = hosts.join(u',');
        } else if (key == u"PORT"_s) {
            m_portLine = m_line;
            // The order is kept, as ports are matched to servers by position. A trailing comma
            // leaves an empty last part, which toInt refuses.
            for (const QString& text : value.split(u',')) {
                bool ok = false;
                const int port = text.trimmed().toInt(&ok);
                if (!ok || port < 1 || port > 65535)
                    fail(Text(QT_TRANSLATE_NOOP("db", "PORT must be a number from 1 to 65535, not %1"),
                              {text.trimmed()}));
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
    int m_line = 0;
    int m_driverLine = 0;
    int m_connectionLine = 0;
    int m_portLine = 0;
    QStringList m_given;
};

} // namespace

QStringList EngineConfig::hosts() const
{
    // Splitting an empty string would give one empty name, and a missing HOST would then count as
    // one server.
    return host.isEmpty() ? QStringList() : host.split(u',');
}

QString EngineConfig::portText() const
{
    QStringList texts;
    for (int p : ports)
        texts.append(QString::number(p));
    // `ports` wins over `port`: {5432, 5433} gives "5432,5433". With neither set the text stays
    // empty.
    if (texts.isEmpty() && port != 0)
        texts.append(QString::number(port));
    return texts.join(u',');
}

Text EngineConfig::description() const
{
    if (driver == Driver::Embedded)
        return Text(QT_TRANSLATE_NOOP("db", "embedded database"));
    std::vector<Text> parts{u"PostgreSQL"_s};
    if (!service.isEmpty())
        parts.push_back(Text(QT_TRANSLATE_NOOP("db", "service %1"), {service}));
    if (!database.isEmpty())
        parts.push_back(Text(QT_TRANSLATE_NOOP("db", "database %1"), {database}));
    if (!ports.isEmpty()) {
        QStringList servers;
        const QStringList names = hosts();
        // Bounded by both lists, since a config that was not filled by Reader may hold lists of
        // different lengths.
        for (qsizetype i = 0; i < names.size() && i < ports.size(); ++i)
            servers.append(u"%1:%2"_s.arg(names.at(i)).arg(ports.at(i)));
        parts.push_back(Text(QT_TRANSLATE_NOOP("db", "on %1"), {servers.join(u", "_s)}));
    } else if (!host.isEmpty() || port != 0) {
        const Text where =
            host.isEmpty() ? Text(QT_TRANSLATE_NOOP("db", "the default host")) : Text(hosts().join(u", "_s));
        parts.push_back(Text(QT_TRANSLATE_NOOP("db", "on %1"),
                             {Text::joined({where, port != 0 ? QString::number(port) : QString()}, u":"_s)}));
    }
    if (!user.isEmpty())
        parts.push_back(Text(QT_TRANSLATE_NOOP("db", "as %1"), {user}));
    if (!file.isEmpty())
        parts.push_back(u"(%1)"_s.arg(QDir::toNativeSeparators(file)));
    return Text::joined(std::move(parts), u" "_s);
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
