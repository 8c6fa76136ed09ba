// A database folder in a bad state gives a clear error, never a crash, and is left exactly as it
// was: no byte of the file changed, no file created beside it or anywhere else.
//
// Each folder is opened in a process of its own, so a crash shows as one: by gai_open_probe, which
// does what the program does first with its folder (register the alias, read both tables), and
// by gai_program_probe, the program itself with its windows, which must show the error in its
// error display. File permissions do not bind root, so when the test runs as root the probes run
// as the unprivileged user "nobody" (setpriv), on a folder handed to that user.

#include "Files.h"
#include "db/Passwords.h"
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
        // Hashed with the limits the probes use, so signing in writes nothing.
        QVERIFY(q.prepare(u"INSERT INTO UsersU (NameU, PassU, GroupU, DostupU) VALUES ('admin', ?, '1', '-1')"_s));
        q.addBindValue(db::passwords::hash(u"x"_s));
        QVERIFY(q.exec());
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

} // namespace

class TestHostileFiles : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        db::passwords::setStrength(db::passwords::Strength::Minimum);
        m_asRoot = runningAsRoot();
        if (m_asRoot) {
            m_setpriv = QStandardPaths::findExecutable(u"setpriv"_s);
            if (m_setpriv.isEmpty())
                QSKIP("running as root without setpriv: permissions cannot be made to bind");
            qInfo("running as root: the probes run as user nobody, where permissions bind");
        }
    }

    void theDatabaseLayerRefuses_data() { cases(); }

    void theDatabaseLayerRefuses()
    {
        QFETCH(Setup, setup);
        QFETCH(QString, expected);
        QTemporaryDir top;
        const QString folder = prepare(top, setup);
        if (QTest::currentTestFailed())
            return;
        const auto restore = qScopeGuard([&] { QFile::setPermissions(folder, kWritableFolder); });

        const QMap<QString, QString> before = snapshot(top.path());
        const Probe probe = run(QString::fromUtf8(GAI_OPEN_PROBE), top.path(), folder);
        QCOMPARE(probe.exitStatus, QProcess::NormalExit);
        QVERIFY2(probe.err.isEmpty(), qPrintable(probe.err));
        if (expected.isEmpty()) {
            QCOMPARE(probe.out, u"OK"_s);
            QCOMPARE(probe.exitCode, 0);
            return;
        }
        QCOMPARE(probe.exitCode, 1);
        QVERIFY2(probe.out.startsWith(u"ERROR\t"_s) && probe.out.contains(expected), qPrintable(probe.out));
        QCOMPARE(snapshot(top.path()), before);
    }

    void theProgramShowsTheError_data() { cases(); }

    // The program started on the folder: the error reaches the error display (at the sign-in, or
    // for a missing question table when the exam opens), the program goes on and ends normally.
    void theProgramShowsTheError()
    {
        QFETCH(Setup, setup);
        QFETCH(QString, shown);
        QTemporaryDir top;
        const QString folder = prepare(top, setup);
        if (QTest::currentTestFailed())
            return;
        const auto restore = qScopeGuard([&] { QFile::setPermissions(folder, kWritableFolder); });

        const QMap<QString, QString> before = snapshot(top.path());
        const Probe probe = run(QString::fromUtf8(GAI_PROGRAM_PROBE), top.path(), folder);
        QCOMPARE(probe.exitStatus, QProcess::NormalExit);
        QCOMPARE(probe.exitCode, 0);
        QStringList lines = probe.out.split(u'\n');
        QCOMPARE(lines.takeLast(), u"ENDED 0"_s);
        if (shown.isEmpty()) {
            QCOMPARE(lines, QStringList());
            return;
        }
        QVERIFY2(lines.size() == 1, qPrintable(lines.join(u'\n')));
        QVERIFY2(lines.at(0).startsWith(u"error: "_s) && lines.at(0).contains(shown), qPrintable(lines.at(0)));
        QVERIFY2(lines.at(0).endsWith(u'.'), "the error display ends the message with a full stop");
        QCOMPARE(snapshot(top.path()), before);
    }

private:
    struct Probe {
        QProcess::ExitStatus exitStatus = QProcess::CrashExit;
        int exitCode = -1;
        QString out;
        QString err;
    };

    static void cases()
    {
        QTest::addColumn<Setup>("setup");
        // A text the error message contains (the database layer's words, then the window's); empty:
        // no error.
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("shown");
        QTest::newRow("healthy") << Setup::Healthy << QString() << QString();
        QTest::newRow("not a database") << Setup::NotADatabase << u"file is not a database\\nFile: "_s
                                        << u"file is not a database\\nФайл: "_s;
        QTest::newRow("truncated") << Setup::Truncated << u"database disk image is malformed"_s
                                   << u"database disk image is malformed"_s;
        QTest::newRow("a directory") << Setup::Directory << u"The database file is a folder: "_s
                                     << u"Файл базы данных — это папка: "_s;
        QTest::newRow("read-only file") << Setup::ReadOnlyFile << u"The database file is read-only: "_s
                                        << u"Файл базы данных доступен только для чтения: "_s;
        QTest::newRow("lacks the questions")
            << Setup::LacksQuestions << u"no such table: Questions"_s << u"no such table: Questions"_s;
        QTest::newRow("lacks the users") << Setup::LacksUsers << u"no such table: UsersU"_s
                                         << u"no such table: UsersU"_s;
        QTest::newRow("read-only folder") << Setup::ReadOnlyFolder << u"The database folder is read-only: "_s
                                          << u"Папка базы данных доступна только для чтения: "_s;
        QTest::newRow("missing, read-only folder")
            << Setup::MissingInReadOnlyFolder << u"The database folder is read-only: "_s
            << u"Папка базы данных доступна только для чтения: "_s;
    }

    // The folder "exam" inside `top` in the state the case names, handed to the user the probes
    // run as, with the permissions the case takes away.
    QString prepare(const QTemporaryDir& top, Setup setup)
    {
        const QString folder = top.filePath(u"exam"_s);
        const QString file = QDir(folder).filePath(db::Session::embeddedFileName());
        if (!top.isValid() || !QDir().mkdir(folder)) {
            QTest::qFail("cannot make the folder", __FILE__, __LINE__);
            return folder;
        }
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
            f.resize(f.size() * 6 / 10 + 123);
            break;
        }
        case Setup::Directory:
            QDir(folder).mkdir(db::Session::embeddedFileName());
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
        QFile::setPermissions(top.path(), kReadOnlyFolder | QFile::WriteOwner);
        if (m_asRoot && !handOver(top.path()))
            QTest::qFail("cannot hand the folder to nobody", __FILE__, __LINE__);
        if (setup == Setup::ReadOnlyFile)
            QFile::setPermissions(file, kReadOnly);
        if (setup == Setup::ReadOnlyFolder || setup == Setup::MissingInReadOnlyFolder)
            QFile::setPermissions(folder, kReadOnlyFolder);
        return folder;
    }

    Probe run(const QString& program, const QString& workingDirectory, const QString& folder)
    {
        QProcess process;
        process.setWorkingDirectory(workingDirectory);
        if (m_asRoot)
            process.start(m_setpriv,
                          {u"--reuid=nobody"_s, u"--regid=nogroup"_s, u"--clear-groups"_s, u"--"_s, program, folder});
        else
            process.start(program, {folder});
        Probe probe;
        if (!process.waitForFinished(120000)) {
            process.kill();
            process.waitForFinished();
        }
        probe.exitStatus = process.exitStatus();
        probe.exitCode = process.exitCode();
        probe.out = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
        probe.err = QString::fromUtf8(process.readAllStandardError()).trimmed();
        return probe;
    }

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
