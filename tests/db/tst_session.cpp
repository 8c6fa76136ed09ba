#include "TempDatabase.h"
#include "db/Errors.h"
#include "db/Query.h"
#include "db/Session.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using db::Session;

class TestSession : public QObject {
    Q_OBJECT

private slots:
    void aliasPathEndsInTheSeparator_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::newRow("without separator") << QString();
        QTest::newRow("with separator") << u"/"_s;
        QTest::newRow("with dot segment") << u"/sub/.."_s;
    }

    void aliasPathEndsInTheSeparator()
    {
        QFETCH(QString, suffix);
        QTemporaryDir dir;
        QDir(dir.path()).mkdir(u"sub"_s);
        Session session;
        db::registerAlias(session, u"GAI"_s, dir.path() + suffix, u"PARADOX"_s);
        const QMap<QString, QString> params = session.aliasParams(u"gai"_s);
        QCOMPARE(params.keys(), (QStringList{u"DEFAULT DRIVER"_s, u"PATH"_s}));
        QCOMPARE(params.value(u"PATH"_s), QDir::toNativeSeparators(dir.path()) + QDir::separator());
        QCOMPARE(params.value(u"DEFAULT DRIVER"_s), u"PARADOX"_s);
        QCOMPARE(session.configMode(), Session::AllModes);
        QCOMPARE(session.aliasMode(u"GAI"_s), Session::ConfigModes(Session::SessionOnly));
    }

    void nothingIsPersisted()
    {
        QTemporaryDir dir;
        {
            Session session;
            db::registerAlias(session, u"GAI"_s, dir.path(), u"PARADOX"_s);
            QVERIFY(session.hasAlias(u"GAI"_s));
            // Registering alone writes nothing; the database file appears on first use.
            QVERIFY(QDir(dir.path()).isEmpty());
        }
        Session later;
        QVERIFY(!later.hasAlias(u"GAI"_s));
    }

    void modeIsSetBackWhenAddingFails_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("driver");
        QTest::addColumn<QString>("message");
        QTest::newRow("taken name") << u"gai"_s << u"PARADOX"_s << u"Alias gai already exists."_s;
        QTest::newRow("unknown driver") << u"OTHER"_s << u"DBASE"_s << u"Unknown database driver: DBASE"_s;
    }

    void modeIsSetBackWhenAddingFails()
    {
        QFETCH(QString, name);
        QFETCH(QString, driver);
        QFETCH(QString, message);
        QTemporaryDir dir;
        Session session;
        db::registerAlias(session, u"GAI"_s, dir.path(), u"PARADOX"_s);
        try {
            db::registerAlias(session, name, dir.path(), driver);
            QFAIL("registration succeeded");
        } catch (const db::DatabaseError& e) {
            QCOMPARE(e.message(), message);
        }
        QCOMPARE(session.configMode(), Session::AllModes);
        QCOMPARE(session.hasAlias(u"OTHER"_s), false);
    }

    void nothingMoreWhenTheEngineCannotStart()
    {
        int starts = 0;
        Session session([&] {
            ++starts;
            return 0x2c;
        });
        try {
            db::registerAlias(session, u"GAI"_s, QDir::tempPath(), u"PARADOX"_s);
            QFAIL("registration succeeded");
        } catch (const db::DatabaseError& e) {
            QCOMPARE(e.message(),
                     u"An error occurred while attempting to initialize the Borland Database Engine (error $002C)"_s);
        }
        QCOMPARE(starts, 1);
        QVERIFY(!session.engineStarted());
        QVERIFY(!session.hasAlias(u"GAI"_s));
        QCOMPARE(session.configMode(), Session::AllModes);
    }

    void newFileHasBothTablesWithDefaultsAndDurableSettings()
    {
        TempDatabase db;
        QVERIFY(QFile::exists(db.file()));
        QCOMPARE(db.exec(u"SELECT name FROM pragma_table_info('UsersU') ORDER BY cid"_s),
                 (QStringList{u"ID"_s, u"NameU"_s, u"PassU"_s, u"GroupU"_s, u"DostupU"_s, u"TriesU"_s, u"BestU"_s}));
        QCOMPARE(db.exec(u"SELECT name FROM pragma_table_info('Questions') ORDER BY cid"_s),
                 (QStringList{u"ID"_s, u"Question"_s, u"Answer1"_s, u"Answer2"_s, u"Answer3"_s, u"Answer4"_s,
                              u"RightAnswer"_s}));
        QCOMPARE(db.exec(u"SELECT pk FROM pragma_table_info('UsersU') WHERE name = 'ID'"_s), QStringList{u"1"_s});
        QCOMPARE(db.exec(u"SELECT name FROM pragma_index_info('UsersU_NameU')"_s), QStringList{u"NameU"_s});
        QCOMPARE(db.exec(u"PRAGMA journal_mode"_s), QStringList{u"wal"_s});

        db.exec(u"INSERT INTO UsersU (NameU) VALUES ('new')"_s);
        QCOMPARE(db.exec(u"SELECT ID, DostupU, TriesU, BestU FROM UsersU"_s), QStringList{u"1|0|0|0"_s});

        QSqlQuery sync(db.session().connection(u"GAI"_s).database());
        QVERIFY(sync.exec(u"PRAGMA synchronous"_s) && sync.next());
        QCOMPARE(sync.value(0).toInt(), 2); // FULL
    }

    void existingFileIsUsedAsItIs()
    {
        QTemporaryDir dir;
        {
            QSqlDatabase raw = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"seed"_s);
            raw.setDatabaseName(dir.filePath(Session::embeddedFileName()));
            QVERIFY(raw.open());
            QSqlQuery(raw).exec(u"CREATE TABLE UsersU (ID INTEGER PRIMARY KEY, NameU TEXT, PassU TEXT, GroupU TEXT, "
                                "DostupU TEXT, TriesU TEXT, BestU TEXT)"_s);
            QSqlQuery(raw).exec(u"INSERT INTO UsersU (NameU) VALUES ('old')"_s);
            raw.close();
        }
        QSqlDatabase::removeDatabase(u"seed"_s);

        Session session;
        db::registerAlias(session, u"GAI"_s, dir.path(), u"PARADOX"_s);
        db::Query q;
        q.setSession(&session);
        q.addSql(u"SELECT * FROM \":GAI:UsersU.DB\""_s);
        q.open();
        QCOMPARE(q.fieldText(1), u"old"_s);
        q.close();
        q.clearSql();
        q.addSql(u"SELECT * FROM \":GAI:Questions.DB\""_s);
        QVERIFY_THROWS_EXCEPTION(db::DatabaseError, q.open());
        QVERIFY_THROWS_EXCEPTION(db::DatabaseError, q.open()); // still missing: never created
    }

    void unusableFoldersAreClearErrors()
    {
        QTemporaryDir dir;
        Session session;
        db::registerAlias(session, u"GAI"_s, dir.filePath(u"missing"_s), u"PARADOX"_s);
        try {
            session.connection(u"GAI"_s);
            QFAIL("connection opened");
        } catch (const db::DatabaseError& e) {
            QVERIFY2(e.message().contains(u"does not exist"_s), qPrintable(e.message()));
        }
        QVERIFY(!QFile::exists(dir.filePath(u"missing"_s)));
        QVERIFY_THROWS_EXCEPTION(db::DatabaseError, session.connection(u"NOALIAS"_s));
    }
};

QTEST_GUILESS_MAIN(TestSession)
#include "tst_session.moc"
