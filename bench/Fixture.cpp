/*
 * Builds and opens the benchmark databases, one folder for each row count. ensureFixture()
 * compares the stored stamp with one computed from the contents version, the row count and the
 * program's present schema, and rebuilds the folder when they differ. FixtureSession then opens a
 * finished folder, and loginOf() reads it through a connection of its own. Passwords repeat by
 * key, so passwordOf() and the stored hashes must follow the same cycle.
 */
#include "Fixture.h"

#include "RawSqlite.h"
#include "RussianText.h"
#include "db/Passwords.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QVector>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace bench {

namespace {

// Raise when the generated contents change, so stale fixtures are made again.
constexpr int kContentsVersion = 1;
// Distinct passwords; hashing a million of them at the program's strength would take days.
constexpr int kPasswords = 8;

std::string utf8(const QString& text)
{
    return text.toStdString();
}

// The schema the program creates for a new file, as the engine stores it.
QString schemaOf(const QString& file)
{
    RawDatabase db(file.toStdString());
    // An index SQLite makes by itself has no SQL text, and without coalesce its whole line would
    // be NULL. The ordering keeps the result independent of creation order.
    RawStatement s(db.handle(), "SELECT type || ' ' || name || ': ' || coalesce(sql, '') FROM sqlite_master "
                                "ORDER BY type, name");
    QStringList lines;
    while (s.step())
        lines.append(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s.handle(), 0))));
    return lines.join(u'\n');
}

// Creates an empty database the way the program does.
void createEmpty(const QString& folder)
{
    db::Session session;
    db::registerAlias(session, u"GAI"_s, folder, u"PARADOX"_s);
    session.connection(u"GAI"_s);
}

// Made once per process from a throwaway database, so a schema change in the program makes old
// stamps differ without raising kContentsVersion.
QString currentSchema()
{
    static const QString schema = [] {
        QTemporaryDir dir;
        createEmpty(dir.path());
        return schemaOf(QDir(dir.path()).filePath(db::Session::embeddedFileName()));
    }();
    return schema;
}

QString stampOf(qint64 rows)
{
    // For 1000 rows the text begins "contents 1, rows 1000". The schema goes in last, so a percent
    // sign within it can't be taken for a placeholder.
    return u"contents %1, rows %2\n%3"_s.arg(kContentsVersion).arg(rows).arg(currentSchema());
}

QString stampFile(const QString& folder)
{
    return QDir(folder).filePath(u"fixture.stamp"_s);
}

void fill(const QString& file, qint64 rows)
{
    // Hashed at the program's own strength, so verifying costs what it costs at a real sign-in.
    db::passwords::setStrength(db::passwords::Strength::Interactive);
    QVector<std::string> hashes;
    for (int i = 0; i < kPasswords; ++i)
        hashes.append(utf8(db::passwords::hash(passwordOf(i))));

    RawDatabase db(file.toStdString());
    // Skips waiting for the disk; a load cut short stays in the .part folder, which the next build
    // deletes.
    db.exec("PRAGMA synchronous=OFF");
    db.exec("BEGIN");
    // Both loops draw on this one object in turn; reordering them can change the rows, and then
    // kContentsVersion must go up.
    RussianText text(20240501u);
    {
        RawStatement insert(db.handle(), "INSERT INTO Questions (ID, Question, Answer1, Answer2, Answer3, Answer4, "
                                         "RightAnswer) VALUES (?,?,?,?,?,?,?)");
        for (qint64 id = 1; id <= rows; ++id) {
            const QuestionRow q = text.question();
            insert.bind(1, id);
            insert.bind(2, utf8(q.question));
            for (int a = 0; a < 4; ++a)
                insert.bind(3 + a, utf8(q.answers.at(a)));
            insert.bind(7, utf8(q.right));
            insert.step();
            insert.reset();
        }
    }
    {
        RawStatement insert(db.handle(), "INSERT INTO UsersU (ID, NameU, PassU, GroupU, DostupU, TriesU, BestU) "
                                         "VALUES (?,?,?,?,?,?,?)");
        for (qint64 id = 1; id <= rows; ++id) {
            const UserRow u = text.user(id);
            insert.bind(1, id);
            insert.bind(2, utf8(u.name));
            // User 9 gets hash 1, made from the same text as passwordOf(9), since both take the
            // key modulo 8.
            insert.bind(3, hashes.at(int(id % kPasswords)));
            insert.bind(4, utf8(u.group));
            insert.bind(5, utf8(u.access));
            insert.bind(6, utf8(u.tries));
            insert.bind(7, utf8(u.best));
            insert.step();
            insert.reset();
        }
    }
    db.exec("COMMIT");
    // Moves any write-ahead log into the main file and empties the log before the folder is
    // renamed.
    db.exec("PRAGMA wal_checkpoint(TRUNCATE)");
}

} // namespace

QString dataRoot()
{
    const QString root = qEnvironmentVariable("GAI_BENCH_DATA");
    if (root.isEmpty())
        throw std::runtime_error("GAI_BENCH_DATA is not set: name the folder that holds the benchmark databases");
    return root;
}

QString fixtureFolder(qint64 rows)
{
    return QDir(dataRoot()).filePath(u"rows-%1"_s.arg(rows));
}

QString passwordOf(qint64 id)
{
    return u"пароль%1"_s.arg(id % kPasswords);
}

bool ensureFixture(qint64 rows)
{
    const QString folder = fixtureFolder(rows);
    QFile stamp(stampFile(folder));
    if (stamp.open(QIODevice::ReadOnly) && QString::fromUtf8(stamp.readAll()) == stampOf(rows))
        return false;
    stamp.close();

    // Both folders must be gone: the rename below needs a free name, and an interrupted build may
    // have left a .part folder.
    QDir(folder).removeRecursively();
    const QString part = folder + u".part"_s;
    QDir(part).removeRecursively();
    if (!QDir().mkpath(part))
        throw std::runtime_error("cannot create " + part.toStdString());
    createEmpty(part);
    fill(QDir(part).filePath(db::Session::embeddedFileName()), rows);
    // The stamp follows the rows and the rename comes last, so a failure before it leaves no
    // folder under the final name.
    QFile out(stampFile(part));
    if (!out.open(QIODevice::WriteOnly) || out.write(stampOf(rows).toUtf8()) < 0)
        throw std::runtime_error("cannot write " + stampFile(part).toStdString());
    out.close();
    if (!QDir().rename(part, folder))
        throw std::runtime_error("cannot rename " + part.toStdString());
    return true;
}

QString loginOf(const FixtureSession& fixture, qint64 id)
{
    RawDatabase db(fixture.file().toStdString());
    RawStatement s(db.handle(), "SELECT \"NameU\" FROM \"UsersU\" WHERE \"ID\" = ?");
    s.bind(1, id);
    if (!s.step())
        throw std::runtime_error("no fixture user " + std::to_string(id));
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s.handle(), 0)));
}

FixtureSession::FixtureSession(qint64 rows) : m_folder(fixtureFolder(rows)), m_session(std::make_unique<db::Session>())
{
    // Only the stamp's presence is checked; comparing it with the current schema is left to
    // ensureFixture().
    if (!QFile::exists(stampFile(m_folder)))
        throw std::runtime_error("no fixture in " + m_folder.toStdString() + ": run gai-bench-fixtures first");
    db::registerAlias(*m_session, u"GAI"_s, m_folder, u"PARADOX"_s);
    m_session->connection(u"GAI"_s);
}

FixtureSession::~FixtureSession() = default;

QString FixtureSession::file() const
{
    return QDir(m_folder).filePath(db::Session::embeddedFileName());
}

} // namespace bench
