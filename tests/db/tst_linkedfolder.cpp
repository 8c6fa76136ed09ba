// An installed program's folder is not where its data lives: it holds symbolic links gai.sqlite
// and gai.conf to the real files elsewhere. The program must behave as if the files were in its
// folder, while the engine's log files go beside the real database.
#include "Fixtures.h"
#include "db/Errors.h"
#include "db/Query.h"
#include "db/Session.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The layout of an installed system, in a temporary folder: program/ holds the links, data/
// the database and config/ the (here absent) gai.conf.
struct Installed {
    QTemporaryDir top;
    QString program = top.filePath(u"program"_s);
    QString data = top.filePath(u"data"_s);
    QString config = top.filePath(u"config"_s);

    Installed()
    {
        QDir(top.path()).mkpath(u"program"_s);
        QDir(top.path()).mkpath(u"data"_s);
        QDir(top.path()).mkpath(u"config"_s);
        QFile::link(QDir(data).filePath(u"gai.sqlite"_s), QDir(program).filePath(u"gai.sqlite"_s));
        QFile::link(QDir(config).filePath(u"gai.conf"_s), QDir(program).filePath(u"gai.conf"_s));
    }

    QString realFile() const { return QDir(data).filePath(u"gai.sqlite"_s); }
};

qlonglong countUsers(const QString& file)
{
    qlonglong n = -1;
    {
        QSqlDatabase c = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"check"_s);
        c.setDatabaseName(file);
        if (c.open()) {
            QSqlQuery q(u"SELECT COUNT(*) FROM UsersU"_s, c);
            if (q.next())
                n = q.value(0).toLongLong();
        }
    }
    QSqlDatabase::removeDatabase(u"check"_s);
    return n;
}

void addUser(db::Session& session, const QString& login)
{
    db::Query q;
    q.setSession(&session);
    q.setRequestLive(true);
    q.addSql(fixtures::kUsers);
    q.open();
    q.append();
    q.setFieldText(u"NameU"_s, login);
    q.post();
}

} // namespace

class TestLinkedFolder : public QObject {
    Q_OBJECT

private slots:
    // A missing database is created at the link's target, the link stays a link, and while the
    // program has it open the write-ahead log and shared memory sit beside the real file.
    void missingDatabaseIsCreatedThroughTheLink()
    {
        Installed installed;
        {
            db::Session session;
            db::registerAlias(session, u"GAI"_s, installed.program, u"PARADOX"_s);
            session.connection(u"GAI"_s);
            addUser(session, u"admin"_s);
            QVERIFY(QFileInfo(installed.realFile()).isFile());
            QVERIFY(QFileInfo::exists(installed.realFile() + u"-wal"_s));
            QVERIFY(QFileInfo::exists(installed.realFile() + u"-shm"_s));
            QCOMPARE(QDir(installed.program).entryList(QDir::Files | QDir::System | QDir::Hidden, QDir::Name),
                     (QStringList{u"gai.conf"_s, u"gai.sqlite"_s}));
        }
        QVERIFY(QFileInfo(QDir(installed.program).filePath(u"gai.sqlite"_s)).isSymLink());
        QCOMPARE(countUsers(installed.realFile()), 1);
    }

    // An existing database behind the link is used as it is, by two sessions at once.
    void existingDatabaseIsUsedThroughTheLink()
    {
        Installed installed;
        {
            db::Session first;
            db::registerAlias(first, u"GAI"_s, installed.data, u"PARADOX"_s);
            addUser(first, u"one"_s);
        }
        db::Session through;
        db::registerAlias(through, u"GAI"_s, installed.program, u"PARADOX"_s);
        addUser(through, u"two"_s);
        QCOMPARE(countUsers(installed.realFile()), 2);
    }

    // A link to a folder that is not there is reported with the real folder, and nothing is
    // made anywhere.
    void targetFolderMissingIsReported()
    {
        Installed installed;
        QVERIFY(QDir(installed.data).removeRecursively());
        db::Session session;
        db::registerAlias(session, u"GAI"_s, installed.program, u"PARADOX"_s);
        try {
            session.connection(u"GAI"_s);
            QFAIL("opened a database in a folder that does not exist");
        } catch (const db::DatabaseError& e) {
            QCOMPARE(e.message(),
                     u"The database folder does not exist: %1"_s.arg(QDir::toNativeSeparators(installed.data)));
        }
        QVERIFY(!QFileInfo::exists(installed.data));
        QVERIFY(QFileInfo(QDir(installed.program).filePath(u"gai.sqlite"_s)).isSymLink());
    }

    // A dangling gai.conf link reads as no gai.conf (the embedded engine); one that points to a
    // real file is read.
    void configLink_data()
    {
        QTest::addColumn<bool>("configExists");
        QTest::newRow("dangling") << false;
        QTest::newRow("to a file") << true;
    }

    void configLink()
    {
        QFETCH(bool, configExists);
        Installed installed;
        if (configExists) {
            QFile conf(QDir(installed.config).filePath(u"gai.conf"_s));
            QVERIFY(conf.open(QIODevice::WriteOnly));
            conf.write("[GAI]\nDRIVER=NONSENSE\n");
        }
        db::Session session;
        try {
            db::registerAlias(session, u"GAI"_s, installed.program, u"PARADOX"_s);
            session.connection(u"GAI"_s);
            QVERIFY(!configExists);
            QVERIFY(QFileInfo(installed.realFile()).isFile());
        } catch (const db::DatabaseError& e) {
            QVERIFY2(configExists, qPrintable(e.message()));
            QVERIFY2(e.message().contains(u"NONSENSE"_s), qPrintable(e.message()));
            QVERIFY(!QFileInfo::exists(installed.realFile()));
        }
    }
};

QTEST_GUILESS_MAIN(TestLinkedFolder)
#include "tst_linkedfolder.moc"
