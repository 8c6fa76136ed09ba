// A database folder in a bad state gives a clear error, never a crash, and is left exactly as it
// was: no byte of the file changed, no file created beside it or anywhere else.
//
// The folder is opened by gai_open_probe, a process of its own that does what the program does
// first (register the alias, read both tables), so a crash shows as one. File permissions do not
// bind root, so when the test runs as root the probe runs as the unprivileged user "nobody"
// (setpriv), on a folder handed to that user.

#include "db/Session.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace {

constexpr QFile::Permissions kReadOnly = QFile::ReadOwner | QFile::ReadUser | QFile::ReadGroup | QFile::ReadOther;
constexpr QFile::Permissions kReadOnlyFolder =
    kReadOnly | QFile::ExeOwner | QFile::ExeUser | QFile::ExeGroup | QFile::ExeOther;
constexpr QFile::Permissions kWritableFolder = kReadOnlyFolder | QFile::WriteOwner | QFile::WriteUser;

enum class Setup {
    Healthy,
    NotADatabase,
    Truncated,
    Directory,
    ReadOnlyFile,
    LacksQuestions,
    LacksUsers,
    ReadOnlyFolder,
    MissingInReadOnlyFolder,
};

bool runningAsRoot()
{
#ifdef Q_OS_UNIX
    return geteuid() == 0;
#else
    return false;
#endif
}

// Everything under a folder: path -> permissions and content digest (or "<dir>").
QMap<QString, QString> snapshot(const QString& root)
{
    QMap<QString, QString> state;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        const QString permissions = QString::number(int(info.permissions()), 16);
        if (info.isDir()) {
            state.insert(info.filePath(), permissions + u" <dir>"_s);
            continue;
        }
        QFile f(info.filePath());
        // The file may be unreadable to the test only if it is unreadable to root: not here.
        const QByteArray digest = f.open(QIODevice::ReadOnly)
                                      ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex()
                                      : QByteArray("<unreadable>");
        state.insert(info.filePath(),
                     permissions + u' ' + QString::number(info.size()) + u' ' + QString::fromLatin1(digest));
    }
    return state;
}

// A database as the program leaves it: both tables, some rows, every change in the main file.
void createDatabase(const QString& folder, const QStringList& tables = {u"UsersU"_s, u"Questions"_s})
{
    {
        db::Session session;
        db::registerAlias(session, u"GAI"_s, folder, u"PARADOX"_s);
        session.connection(u"GAI"_s);
    }
    const QString name = u"fixture"_s;
    {
        QSqlDatabase raw = QSqlDatabase::addDatabase(u"QSQLITE"_s, name);
        raw.setDatabaseName(QDir(folder).filePath(db::Session::embeddedFileName()));
        QVERIFY(raw.open());
        QSqlQuery q(raw);
        QVERIFY(q.exec(u"INSERT INTO UsersU (NameU, PassU, GroupU) VALUES ('админ', 'x', '1')"_s));
        // Enough rows that the table lies in many pages, so a cut file loses some of them.
        QVERIFY(q.exec(u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                       "INSERT INTO Questions (Question, Answer1, RightAnswer) "
                       "SELECT printf('Вопрос %d %s', i, hex(randomblob(60))), 'ответ', '1' FROM n"_s));
        for (const QString& table : {u"UsersU"_s, u"Questions"_s}) {
            if (!tables.contains(table))
                QVERIFY(q.exec(u"DROP TABLE \"%1\""_s.arg(table)));
        }
        // Back to a plain journal, as a file made by another tool would be; the program must
        // not switch it while it cannot use it.
        if (tables.size() < 2)
            QVERIFY(q.exec(u"PRAGMA journal_mode=DELETE"_s));
        q.finish();
        raw.close();
    }
    QSqlDatabase::removeDatabase(name);
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

} // namespace

class TestHostileFiles : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_asRoot = runningAsRoot();
        if (m_asRoot) {
            m_setpriv = QStandardPaths::findExecutable(u"setpriv"_s);
            if (m_setpriv.isEmpty())
                QSKIP("running as root without setpriv: permissions cannot be made to bind");
            qInfo("running as root: the probe runs as user nobody, where permissions bind");
        }
    }

    void folderIsLeftAsItWas_data()
    {
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<QString>("expected"); // "OK", or a text the error message contains
        QTest::newRow("healthy") << Setup::Healthy << u"OK"_s;
        QTest::newRow("not a database") << Setup::NotADatabase << u"file is not a database\\nFile: "_s;
        QTest::newRow("truncated") << Setup::Truncated << u"database disk image is malformed"_s;
        QTest::newRow("a directory") << Setup::Directory << u"The database file is a folder: "_s;
        QTest::newRow("read-only file") << Setup::ReadOnlyFile << u"The database file is read-only: "_s;
        QTest::newRow("lacks the questions") << Setup::LacksQuestions << u"no such table: Questions"_s;
        QTest::newRow("lacks the users") << Setup::LacksUsers << u"no such table: UsersU"_s;
        QTest::newRow("read-only folder") << Setup::ReadOnlyFolder << u"The database folder is read-only: "_s;
        QTest::newRow("missing, read-only folder")
            << Setup::MissingInReadOnlyFolder << u"The database folder is read-only: "_s;
    }

    void folderIsLeftAsItWas()
    {
        QFETCH(Setup, setup);
        QFETCH(QString, expected);

        QTemporaryDir top;
        QVERIFY(top.isValid());
        const QString folder = top.filePath(u"exam"_s);
        const QString file = QDir(folder).filePath(db::Session::embeddedFileName());
        QVERIFY(QDir().mkdir(folder));

        switch (setup) {
        case Setup::Healthy:
        case Setup::ReadOnlyFile:
        case Setup::ReadOnlyFolder:
            createDatabase(folder);
            break;
        case Setup::NotADatabase: {
            QByteArray bytes = "Вопросы к экзамену, версия 2\n"_ba.repeated(40);
            bytes.append(QByteArray(3000, '\xA7'));
            writeFile(file, bytes);
            break;
        }
        case Setup::Truncated: {
            createDatabase(folder);
            QFile f(file);
            QVERIFY(f.resize(f.size() * 6 / 10 + 123));
            break;
        }
        case Setup::Directory:
            QVERIFY(QDir(folder).mkdir(db::Session::embeddedFileName()));
            writeFile(QDir(file).filePath(u"inside.txt"_s), "не база"_ba);
            break;
        case Setup::LacksQuestions:
            createDatabase(folder, {u"UsersU"_s});
            break;
        case Setup::LacksUsers:
            createDatabase(folder, {u"Questions"_s});
            break;
        case Setup::MissingInReadOnlyFolder:
            break;
        }
        if (QTest::currentTestFailed())
            return;

        // Hand the tree to the user the probe runs as, then take away what the case takes away.
        QVERIFY(QFile::setPermissions(top.path(), kReadOnlyFolder | QFile::WriteOwner));
        if (m_asRoot)
            QVERIFY(handOver(top.path()));
        if (setup == Setup::ReadOnlyFile)
            QVERIFY(QFile::setPermissions(file, kReadOnly));
        if (setup == Setup::ReadOnlyFolder || setup == Setup::MissingInReadOnlyFolder)
            QVERIFY(QFile::setPermissions(folder, kReadOnlyFolder));
        const auto restore = qScopeGuard([&] { QFile::setPermissions(folder, kWritableFolder); });

        const QMap<QString, QString> before = snapshot(top.path());
        QProcess probe;
        probe.setWorkingDirectory(top.path());
        const QString program = QString::fromUtf8(GAI_OPEN_PROBE);
        if (m_asRoot)
            probe.start(m_setpriv,
                        {u"--reuid=nobody"_s, u"--regid=nogroup"_s, u"--clear-groups"_s, u"--"_s, program, folder});
        else
            probe.start(program, {folder});
        QVERIFY(probe.waitForFinished(60000));
        const QString out = QString::fromUtf8(probe.readAllStandardOutput()).trimmed();
        const QString err = QString::fromUtf8(probe.readAllStandardError()).trimmed();
        QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
        QVERIFY2(err.isEmpty(), qPrintable(err));
        if (expected == u"OK"_s) {
            QCOMPARE(out, u"OK"_s);
            QCOMPARE(probe.exitCode(), 0);
            return;
        }
        QCOMPARE(probe.exitCode(), 1);
        QVERIFY2(out.startsWith(u"ERROR\t"_s) && out.contains(expected), qPrintable(out));
        QCOMPARE(snapshot(top.path()), before);
    }

private:
    // Gives the tree to "nobody", so that only the permissions the case sets decide what it may do.
    static bool handOver(const QString& root)
    {
        QProcess chown;
        chown.start(u"chown"_s, {u"-R"_s, u"nobody:nogroup"_s, root});
        return chown.waitForFinished() && chown.exitStatus() == QProcess::NormalExit && chown.exitCode() == 0;
    }

    bool m_asRoot = false;
    QString m_setpriv;
};

QTEST_GUILESS_MAIN(TestHostileFiles)
#include "tst_hostile_files.moc"
