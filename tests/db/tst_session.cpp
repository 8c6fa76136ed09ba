/*
 * Takes sessions through registering an alias, connecting through it and creating or opening the
 * tables behind it. The alias tests inspect the session's own state, and the later ones make it
 * connect, since the database comes into being on first use. TempDatabase supplies a database on
 * the engine under test, while seedFile and openUsers set up an existing embedded file and a query
 * on it. Tests that hold for one engine only ask testengine::isPostgres() first and then skip or
 * branch.
 */
#include "TempDatabase.h"
#include "db/Errors.h"
#include "db/Query.h"
#include "db/Session.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <thread>
#include <vector>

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
        // The suffix with the dot segment leads through this folder and back, so it has to exist
        // for that path to be a real one.
        QDir(dir.path()).mkdir(u"sub"_s);
        Session session;
        db::registerAlias(session, u"GAI"_s, dir.path() + suffix, u"PARADOX"_s);
        // Asked for in lower case although registered in capitals, so the lookup has to ignore
        // case.
        const QMap<QString, QString> params = session.aliasParams(u"gai"_s);
        // QMap returns its keys sorted, so the order here is alphabetical and says nothing about
        // the order in which the parameters were added.
        QCOMPARE(params.keys(), (QStringList{u"DEFAULT DRIVER"_s, u"PATH"_s}));
        // The same result is expected from all three suffixes: one native separator at the end,
        // not doubled when the caller already gave one, and the dot segment resolved.
        QCOMPARE(params.value(u"PATH"_s), QDir::toNativeSeparators(dir.path()) + QDir::separator());
        QCOMPARE(params.value(u"DEFAULT DRIVER"_s), u"PARADOX"_s);
        // The session itself must be back in all modes after registering, while the alias stays
        // marked as belonging to this session only.
        QCOMPARE(session.configMode(), Session::AllModes);
        QCOMPARE(session.aliasMode(u"GAI"_s), Session::ConfigModes(Session::SessionOnly));
    }

    // The inner block destroys the first session before the second is made, so the alias could
    // only reappear if it had been stored somewhere outside the session.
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
        // Registered as GAI and tried again as gai: the names clash regardless of case, and the
        // message repeats the spelling of the second call.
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
        // This first registration is what makes the name in the first data row a taken one. In the
        // other row it has no part in the failure, which comes from the driver.
        db::registerAlias(session, u"GAI"_s, dir.path(), u"PARADOX"_s);
        try {
            db::registerAlias(session, name, dir.path(), driver);
            QFAIL("registration succeeded");
        } catch (const db::DatabaseError& e) {
            QCOMPARE(e.message(), message);
        }
        // Both failures happen inside registerAlias, so a mode changed for the registration must
        // be restored on the exception path too. The unknown driver must also leave no
        // half-registered alias behind.
        QCOMPARE(session.configMode(), Session::AllModes);
        QCOMPARE(session.hasAlias(u"OTHER"_s), false);
    }

    void nothingMoreWhenTheEngineCannotStart()
    {
        int starts = 0;
        // The session is given the function that starts the engine, and its result is a code. The
        // non-zero 0x2c counts as a failure and shows up in the message as four hexadecimal
        // digits, $002C.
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
        // One attempt only: after the failed start the registration stops, without trying again or
        // adding the alias.
        QCOMPARE(starts, 1);
        QVERIFY(!session.engineStarted());
        QVERIFY(!session.hasAlias(u"GAI"_s));
        QCOMPARE(session.configMode(), Session::AllModes);
    }

    void newDatabaseHasBothTablesWithDefaults()
    {
        TempDatabase db;
        const bool server = testengine::isPostgres();
        // The table name is bound as a value and compared with its case kept, so on the server it
        // matches only if the table was created under a quoted mixed-case name. Both queries
        // return the columns in their declared order.
        const QString columns =
            server
                ? u"SELECT column_name FROM information_schema.columns WHERE table_name = ? ORDER BY ordinal_position"_s
                : u"SELECT name FROM pragma_table_info(?) ORDER BY cid"_s;
        QCOMPARE(db.exec(columns, {u"UsersU"_s}),
                 (QStringList{u"ID"_s, u"NameU"_s, u"PassU"_s, u"GroupU"_s, u"DostupU"_s, u"TriesU"_s, u"BestU"_s}));
        QCOMPARE(db.exec(columns, {u"Questions"_s}), (QStringList{u"ID"_s, u"Question"_s, u"Answer1"_s, u"Answer2"_s,
                                                                  u"Answer3"_s, u"Answer4"_s, u"RightAnswer"_s}));

        db.exec(u"INSERT INTO \"UsersU\" (\"NameU\") VALUES ('new')"_s);
        // Only NameU was given, so the key comes from the engine and the three zeros from column
        // defaults. Each row comes back as one string with its columns joined by a bar.
        QCOMPARE(db.exec(u"SELECT \"ID\", \"DostupU\", \"TriesU\", \"BestU\" FROM \"UsersU\""_s),
                 QStringList{u"1|0|0|0"_s});

        if (server) {
            // The server holds the sizes the dataset cuts text to, so other programs keep to them too.
            QCOMPARE(db.exec(u"SELECT column_name || ':' || COALESCE(character_maximum_length::text, data_type) || "
                             "':' || is_identity FROM information_schema.columns WHERE table_name = 'UsersU' "
                             "ORDER BY ordinal_position"_s),
                     (QStringList{u"ID:bigint:YES"_s, u"NameU:30:NO"_s, u"PassU:128:NO"_s, u"GroupU:10:NO"_s,
                                  u"DostupU:10:NO"_s, u"TriesU:10:NO"_s, u"BestU:10:NO"_s}));
            // DISTINCT folds five columns into one result, so a single 255 proves that they all
            // share it. RightAnswer is not among them, because the pattern has to match from the
            // start of the name.
            QCOMPARE(
                db.exec(
                    u"SELECT DISTINCT character_maximum_length FROM information_schema.columns "
                    "WHERE table_name = 'Questions' AND (column_name LIKE 'Answer%' OR column_name = 'Question')"_s),
                QStringList{u"255"_s});
            // The pattern is anchored at the end of the definition, so the index must cover NameU
            // alone and not a longer list of columns.
            QCOMPARE(db.exec(u"SELECT indexdef LIKE '%(\"NameU\")' FROM pg_indexes WHERE indexname = 'UsersU_NameU'"_s),
                     QStringList{u"true"_s});
            return;
        }
        QCOMPARE(db.exec(u"SELECT pk FROM pragma_table_info('UsersU') WHERE name = 'ID'"_s), QStringList{u"1"_s});
        QCOMPARE(db.exec(u"SELECT name FROM pragma_index_info('UsersU_NameU')"_s), QStringList{u"NameU"_s});
        // A returned post is on disk.
        QCOMPARE(db.exec(u"PRAGMA journal_mode"_s), QStringList{u"wal"_s});
        // The synchronous setting belongs to a single connection and is not stored in the file as
        // WAL mode is, so it has to be read through the session's own connection.
        QSqlQuery sync(db.session().connection(u"GAI"_s).database());
        QVERIFY(sync.exec(u"PRAGMA synchronous"_s) && sync.next());
        QCOMPARE(sync.value(0).toInt(), 2); // FULL
    }

    void missingServerTablesAreCreated()
    {
        if (!testengine::isPostgres())
            QSKIP("the embedded engine never creates a table in an existing file (existingFileIsUsedAsItIs)");
        TempDatabase db;
        db.addUser(u"anna"_s, u"h"_s, u"3"_s);
        db.exec(u"DROP TABLE \"Questions\""_s);
        // The next use has to connect anew, and connecting is when missing tables are created. The
        // user added before shows afterwards that the table still present was left as it was.
        db.session().closeConnections();

        db::Query q;
        q.setSession(&db.session());
        q.addSql(u"SELECT * FROM \":GAI:Questions.DB\""_s);
        q.open();
        QCOMPARE(q.recordCount(), 0);
        QCOMPARE(db.exec(u"SELECT \"NameU\" FROM \"UsersU\""_s), QStringList{u"anna"_s});
    }

    // Workstations starting together on an empty server database create the tables once; none
    // fails on the others' half-made tables.
    void workstationsStartingTogetherCreateTheTablesOnce()
    {
        if (!testengine::isPostgres())
            QSKIP("one embedded file is created by one program");
        TempDatabase db;
        db.exec(u"DROP TABLE \"Questions\""_s);
        db.exec(u"DROP TABLE \"UsersU\""_s);
        db.session().closeConnections();

        constexpr int kWorkstations = 6;
        // Works as a starting gate. Each thread counts down once its session is ready and then
        // spins until the count reaches 0, so the six connect calls begin as close together as
        // possible and really compete.
        std::atomic<int> waiting{kWorkstations};
        // Sized before the threads start, and each thread writes only its own element, so no lock
        // is needed. The main thread reads them after the joins.
        std::vector<QString> errors(kWorkstations);
        std::vector<std::thread> threads;
        for (int i = 0; i < kWorkstations; ++i) {
            threads.emplace_back([&, i] {
                // Made inside the thread because a Qt SQL connection may only be used by the
                // thread that created it.
                auto session = db.newWorkstation();
                --waiting;
                while (waiting.load() > 0)
                    std::this_thread::yield();
                // An exception that left the thread function would end the whole program, so its
                // message is carried out through errors and checked on the main thread.
                try {
                    session->connection(u"GAI"_s);
                } catch (const db::Error& e) {
                    errors[i] = e.message();
                }
            });
        }
        for (std::thread& t : threads)
            t.join();
        for (const QString& error : errors)
            QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(
            db.exec(u"SELECT table_name FROM information_schema.tables WHERE table_name IN ('UsersU', 'Questions') "
                    "ORDER BY 1"_s),
            (QStringList{u"Questions"_s, u"UsersU"_s}));
    }

    void existingFileIsUsedAsItIs()
    {
        if (testengine::isPostgres())
            QSKIP("an embedded file only (missingServerTablesAreCreated)");
        QTemporaryDir dir;
        seedFile(dir, u"BestU TEXT"_s);
        Session session;
        db::Query q;
        openUsers(session, q, dir);
        q.open();
        // Field 0 is the key and field 1 is NameU, so this is the row written by seedFile, read
        // from the file as it was found.
        QCOMPARE(q.fieldText(1), u"old"_s);
        q.close();
        q.clearSql();
        q.addSql(u"SELECT * FROM \":GAI:Questions.DB\""_s);
        QVERIFY_THROWS_EXCEPTION(db::DatabaseError, q.open());
        QVERIFY_THROWS_EXCEPTION(db::DatabaseError, q.open()); // still missing: never created
    }

    // A quoted name the file's table lacks is an error, never read as a text literal.
    void columnMissingFromAnExistingFileIsAnError()
    {
        if (testengine::isPostgres())
            QSKIP("an embedded file only");
        QTemporaryDir dir;
        // An empty last column leaves BestU out of the table, while the dataset still asks for it
        // by name.
        seedFile(dir, {});
        Session session;
        db::Query q;
        openUsers(session, q, dir);
        try {
            q.open();
            // SQLite can take a double-quoted name that matches no column as a text. The query
            // would then open and field 6, the seventh column, would read BestU in every row.
            QFAIL(qPrintable(u"opened; BestU reads '%1'"_s.arg(q.fieldText(6))));
        } catch (const db::DatabaseError& e) {
            QVERIFY2(e.message().contains(u"no such column"_s), qPrintable(e.message()));
        }
        QCOMPARE(q.state(), db::Query::State::Inactive);
    }

    void unusableFoldersAreClearErrors()
    {
        QTemporaryDir dir;
        Session session;
        // Registering does not look at the folder, so the missing one is reported only when the
        // connection is asked for. It must not be created on the way either.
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

private:
    // An embedded file made by another program: only a user table, with one row, whose last
    // column is `lastColumn` (none when empty).
    static void seedFile(const QTemporaryDir& dir, const QString& lastColumn)
    {
        {
            // This handle has to be gone before removeDatabase is called below, since Qt warns
            // about a connection still in use and leaves it unusable. The extra block ends its
            // life in time.
            QSqlDatabase raw = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"seed"_s);
            raw.setDatabaseName(dir.filePath(Session::embeddedFileName()));
            QVERIFY(raw.open());
            QString columns =
                u"ID INTEGER PRIMARY KEY, NameU TEXT, PassU TEXT, GroupU TEXT, DostupU TEXT, TriesU TEXT"_s;
            if (!lastColumn.isEmpty())
                columns += u", "_s + lastColumn;
            QVERIFY(QSqlQuery(raw).exec(u"CREATE TABLE UsersU (%1)"_s.arg(columns)));
            QVERIFY(QSqlQuery(raw).exec(u"INSERT INTO UsersU (NameU) VALUES ('old')"_s));
            raw.close();
        }
        QSqlDatabase::removeDatabase(u"seed"_s);
    }

    // Only prepares the query. Calling open() is left to the test, because one of them expects it
    // to fail.
    static void openUsers(Session& session, db::Query& q, const QTemporaryDir& dir)
    {
        db::registerAlias(session, u"GAI"_s, dir.path(), u"PARADOX"_s);
        q.setSession(&session);
        q.addSql(u"SELECT * FROM \":GAI:UsersU.DB\""_s);
    }
};

GAI_ENGINE_TEST_MAIN(TestSession)
#include "tst_session.moc"
