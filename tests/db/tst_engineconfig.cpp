/*
 * Checks how gai.conf in an alias's folder becomes an EngineConfig, and what a db::Session does
 * with the result. The table-driven tests write a row's bytes to gai.conf in a fresh temporary
 * folder, call db::readEngineConfig and compare either the settings it returns or the full text of
 * its error. The later tests go through db::registerAlias and Session::connection, to show when an
 * error comes out and whether the embedded file gets created. Each run has its own folder, so no
 * test depends on files left by another.
 */
#include "DatasetHelpers.h"
#include "Files.h"
#include "db/EngineConfig.h"
#include "db/Errors.h"
#include "db/Session.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

using namespace Qt::StringLiterals;
using db::EngineConfig;
using testhelpers::errorOf;

namespace {

// Flattens the connection settings into one line, so that a single comparison covers them all and
// a failure prints the whole picture. The list of ports is added only when it is not empty. The
// file path and the timeouts are left out, because the tests compare them separately.
QString describe(const EngineConfig& c)
{
    // This form of arg() takes only strings, hence QString::number, and fills all the places in
    // one pass, so a value that itself contains %1 is not expanded again.
    return u"%1 service=%2 host=%3 port=%4 database=%5 user=%6"_s.arg(
               c.driver == EngineConfig::Driver::Postgres ? u"postgres"_s : u"embedded"_s, c.service, c.host,
               QString::number(c.port), c.database, c.user) +
           (c.ports.isEmpty() ? QString() : u" ports="_s + c.portText());
}

} // namespace

// Qt Test runs the private slots as tests. A slot whose name ends in _data fills the table for the
// slot of the same name without that ending, which then runs once for each row.
class TestEngineConfig : public QObject {
    Q_OBJECT

private slots:
    // The expected texts are in the format of describe(): a setting the file does not give shows
    // as an empty string, and a port not given as 0.
    void readsTheAliasSection_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("fromFile"); // the file chose the engine

        QTest::newRow("service") << QByteArray("[GAI]\nDRIVER=POSTGRESQL\nSERVICE=gai\n")
                                 << u"postgres service=gai host= port=0 database= user="_s << true;
        // Section, keys and driver name match in any case and blanks around them are dropped, but
        // the values of HOST, DATABASE and USER must come back exactly as written.
        QTest::newRow("host, port, database, user; blanks, comments, any case")
            << QByteArray("; the office server\n\n[gai]\n  driver = PostgreSQL \n# where\nHost=db.office\n"
                          "port=5433\nDatabase=exam\nuser=ЭКЗАМЕН\n")
            << u"postgres service= host=db.office port=5433 database=exam user=ЭКЗАМЕН"_s << true;
        // The three bytes of the mark come before the bracket and must be skipped, or the first
        // line would not be seen as a header. A carriage return left on a line would show up at
        // the end of the host.
        QTest::newRow("windows line ends and byte order mark")
            << QByteArray("\xEF\xBB\xBF[GAI]\r\nDRIVER=POSTGRESQL\r\nHOST=/run/postgresql\r\n")
            << u"postgres service= host=/run/postgresql port=0 database= user="_s << true;
        // The blank after the comma is dropped. One port for several servers stays in port, and
        // ports remains empty.
        QTest::newRow("several servers, one port")
            << QByteArray("[GAI]\nDRIVER=POSTGRESQL\nHOST=db1.office, db2.office\nPORT=5433\n")
            << u"postgres service= host=db1.office,db2.office port=5433 database= user="_s << true;
        // With a port for each server the numbers go to ports and port stays 0. PORT stands before
        // HOST here, so the pairing cannot depend on the order of the lines.
        QTest::newRow("several servers, a port each")
            << QByteArray("[GAI]\nDRIVER=POSTGRESQL\nPORT=5432, 5433\nHOST=db1.office,/run/postgresql\n")
            << u"postgres service= host=db1.office,/run/postgresql port=0 database= user= ports=5432,5433"_s << true;
        QTest::newRow("embedded named explicitly")
            << QByteArray("[GAI]\nDRIVER=PARADOX\n") << u"embedded service= host= port=0 database= user="_s << true;
        // Settings of other sections are not judged: the same MYSQL under [GAI] is an error in the
        // table of bad files.
        QTest::newRow("only other sections") << QByteArray("[OTHER]\nDRIVER=MYSQL\nCOLOUR=red\n")
                                             << u"embedded service= host= port=0 database= user="_s << false;
        QTest::newRow("empty file") << QByteArray() << u"embedded service= host= port=0 database= user="_s << false;
    }

    void readsTheAliasSection()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, expected);
        QFETCH(bool, fromFile);
        QTemporaryDir dir;
        writeFile(dir.filePath(u"gai.conf"_s), content);
        const EngineConfig config = db::readEngineConfig(dir.path(), u"GAI"_s);
        QCOMPARE(describe(config), expected);
        // The file path is set only when the file has a section for the alias. It is what tells an
        // embedded engine that was asked for from one used by default.
        QCOMPARE(config.file.isEmpty(), !fromFile);
    }

    void readsTheTimeouts_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("lock");
        QTest::addColumn<int>("statement");

        // An empty content stands for no file at all in this table. The defaults are 5 seconds for
        // a lock and 30 for a statement.
        QTest::newRow("no file") << QByteArray() << 5 << 30;
        QTest::newRow("server, defaults") << QByteArray("[GAI]\nDRIVER=POSTGRESQL\n") << 5 << 30;
        QTest::newRow("server, both given")
            << QByteArray("[GAI]\nDRIVER=POSTGRESQL\nlock_timeout = 2\nSTATEMENT_TIMEOUT=120\n") << 2 << 120;
        // The lock timeout applies to the embedded engine too, and 600 is the highest value
        // accepted. It is read correctly although DRIVER comes after it.
        QTest::newRow("embedded, lock timeout") << QByteArray("[GAI]\nLOCK_TIMEOUT=600\nDRIVER=PARADOX\n") << 600 << 30;
        QTest::newRow("another alias's timeouts")
            << QByteArray("[OTHER]\nDRIVER=POSTGRESQL\nLOCK_TIMEOUT=1\n[GAI]\nDRIVER=POSTGRESQL\n") << 5 << 30;
    }

    void readsTheTimeouts()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, lock);
        QFETCH(int, statement);
        QTemporaryDir dir;
        // Unlike readsTheAliasSection, which writes an empty file for its empty row, this test
        // leaves the folder without gai.conf.
        if (!content.isEmpty())
            writeFile(dir.filePath(u"gai.conf"_s), content);
        const EngineConfig config = db::readEngineConfig(dir.path(), u"GAI"_s);
        QCOMPARE(config.lockTimeoutSeconds, lock);
        QCOMPARE(config.statementTimeoutSeconds, statement);
    }

    void noFileMeansTheEmbeddedDatabase()
    {
        QTemporaryDir dir;
        const EngineConfig config = db::readEngineConfig(dir.path(), u"GAI"_s);
        QCOMPARE(config.driver, EngineConfig::Driver::Embedded);
        QVERIFY(config.file.isEmpty());
    }

    // Each row gives the whole message after the file name, so both the wording and the line
    // blamed are fixed. Some faults show only once the section has been read, and these rows
    // settle which line is named then.
    void badFilesNameTheFileAndLine_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("error"); // after "<file>, "

        QTest::newRow("unknown driver") << QByteArray("[GAI]\nDRIVER=MYSQL\n")
                                        << u"line 2: unknown driver MYSQL (known: PARADOX, POSTGRESQL)"_s;
        QTest::newRow("not a setting") << QByteArray("[GAI]\nDRIVER=POSTGRESQL\nHOST db\n")
                                       << u"line 3: expected KEY=VALUE, a [section] or a comment, found \"HOST db\""_s;
        QTest::newRow("unknown key") << QByteArray("[GAI]\nDRIVER=POSTGRESQL\nSERVER=db\n")
                                     << u"line 3: unknown setting SERVER (known: DRIVER, SERVICE, HOST, PORT, "
                                        "DATABASE, USER, LOCK_TIMEOUT, STATEMENT_TIMEOUT)"_s;
        // The key is refused in any case, and the message does not repeat the value, so the
        // password is not shown.
        QTest::newRow("password")
            << QByteArray("[GAI]\nDRIVER=POSTGRESQL\nUSER=exam\nPassword=secret\n")
            << u"line 4: passwords do not belong in this file: keep them in libpq's password file (.pgpass) or "
               "service file"_s;
        QTest::newRow("port not a number") << QByteArray("[GAI]\nDRIVER=POSTGRESQL\nPORT=54x\n")
                                           << u"line 3: PORT must be a number from 1 to 65535, not 54x"_s;
        QTest::newRow("port out of range") << QByteArray("[GAI]\nDRIVER=POSTGRESQL\nPORT=70000\n")
                                           << u"line 3: PORT must be a number from 1 to 65535, not 70000"_s;
        // Every entry of the list is checked by itself: 5432 passes and 0 fails. Zero cannot be a
        // port here, since it stands for a port not given.
        QTest::newRow("a port of several out of range")
            << QByteArray("[GAI]\nDRIVER=POSTGRESQL\nHOST=a,b\nPORT=5432,0\n")
            << u"line 4: PORT must be a number from 1 to 65535, not 0"_s;
        QTest::newRow("ports and servers do not pair")
            << QByteArray("[GAI]\nDRIVER=POSTGRESQL\nPORT=5432,5433\nHOST=a,b,c\n")
            << u"line 3: PORT lists 2 ports for 3 servers in HOST: give one port for all of them or one for each"_s;
        QTest::newRow("an empty server in the list")
            << QByteArray("[GAI]\nDRIVER=POSTGRESQL\nHOST=a,,b\n")
            << u"line 3: HOST lists an empty server: write the servers separated by commas"_s;
        QTest::newRow("set twice") << QByteArray("[GAI]\nDRIVER=POSTGRESQL\nHOST=a\nhost=b\n")
                                   << u"line 4: HOST is set a second time"_s;
        QTest::newRow("empty value") << QByteArray("[GAI]\nDRIVER=\n") << u"line 2: DRIVER has no value"_s;
        QTest::newRow("setting before a section")
            << QByteArray("DRIVER=POSTGRESQL\n[GAI]\n") << u"line 1: a setting before the first [section]"_s;
        QTest::newRow("no driver") << QByteArray("# server\n[GAI]\nHOST=db\n")
                                   << u"line 2: section [GAI] names no DRIVER (PARADOX or POSTGRESQL)"_s;
        // HOST is acceptable or not depending on a DRIVER that follows it, and the message still
        // names the line of HOST.
        QTest::newRow("connection for the embedded engine") << QByteArray("[GAI]\nHOST=db\nDRIVER=PARADOX\n")
                                                            << u"line 2: connection settings need DRIVER=POSTGRESQL"_s;
        QTest::newRow("lock timeout not a number") << QByteArray("[GAI]\nDRIVER=POSTGRESQL\nLOCK_TIMEOUT=5s\n")
                                                   << u"line 3: LOCK_TIMEOUT must be a number of seconds from 1 to "
                                                      "600, not 5s"_s;
        QTest::newRow("no lock timeout") << QByteArray("[GAI]\nDRIVER=PARADOX\nLOCK_TIMEOUT=0\n")
                                         << u"line 3: LOCK_TIMEOUT must be a number of seconds from 1 to 600, not 0"_s;
        QTest::newRow("statement timeout out of range")
            << QByteArray("[GAI]\nDRIVER=POSTGRESQL\nSTATEMENT_TIMEOUT=86401\n")
            << u"line 3: STATEMENT_TIMEOUT must be a number of seconds from 1 to 86400, not 86401"_s;
        QTest::newRow("statement timeout for the embedded engine")
            << QByteArray("[GAI]\nDRIVER=PARADOX\nLOCK_TIMEOUT=2\nSTATEMENT_TIMEOUT=10\n")
            << u"line 4: connection settings need DRIVER=POSTGRESQL"_s;
        // [Gai] is the same section as [GAI] and is found even with another section between them,
        // so reading must go on after the alias's section ends.
        QTest::newRow("section twice") << QByteArray("[GAI]\nDRIVER=POSTGRESQL\n[OTHER]\n[Gai]\n")
                                       << u"line 4: section [GAI] appears a second time"_s;
        QTest::newRow("broken header") << QByteArray("[GAI\nDRIVER=POSTGRESQL\n")
                                       << u"line 1: a section header is written [NAME]"_s;
        // 0xDD opens a two-byte sequence in UTF-8, but 0xCA cannot continue one, so the line must
        // be refused rather than read with replacement characters.
        QTest::newRow("not UTF-8") << QByteArray("[GAI]\nDRIVER=POSTGRESQL\nUSER=\xDD\xCA\xC7\n")
                                   << u"line 3: the line is not UTF-8 text"_s;
    }

    void badFilesNameTheFileAndLine()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, error);
        QTemporaryDir dir;
        const QString file = dir.filePath(u"gai.conf"_s);
        writeFile(file, content);
        QCOMPARE(errorOf([&] { db::readEngineConfig(dir.path(), u"GAI"_s); }),
                 QDir::toNativeSeparators(file) + u", "_s + error);
    }

    void unreadableFileIsAnError()
    {
        QTemporaryDir dir;
        // A folder with the name of the file exists but cannot be read as one. It must not pass
        // for a missing file, which would quietly select the embedded engine.
        QVERIFY(QDir(dir.path()).mkdir(u"gai.conf"_s));
        QCOMPARE(errorOf([&] { db::readEngineConfig(dir.path(), u"GAI"_s); }),
                 u"Cannot read %1: it is not a file"_s.arg(QDir::toNativeSeparators(dir.filePath(u"gai.conf"_s))));
    }

    // The program registers the alias as always; a damaged gai.conf is reported at once, at
    // start, and again by every use of the alias (sign-in), and nothing falls back to the
    // embedded file.
    void damagedFileIsReportedAtStartAndAtEveryUse()
    {
        QTemporaryDir dir;
        writeFile(dir.filePath(u"gai.conf"_s), "[GAI]\nDRIVER=ORACLE\n");
        const QString expected = QDir::toNativeSeparators(dir.filePath(u"gai.conf"_s)) +
                                 u", line 2: unknown driver ORACLE (known: PARADOX, POSTGRESQL)"_s;
        db::Session session;
        QCOMPARE(errorOf([&] { db::registerAlias(session, u"GAI"_s, dir.path(), u"PARADOX"_s); }), expected);
        // The alias is registered although registerAlias threw, so later uses meet the same error
        // instead of an unknown alias.
        QVERIFY(session.hasAlias(u"GAI"_s));
        QCOMPARE(session.configMode(), db::Session::AllModes);
        QCOMPARE(errorOf([&] { session.connection(u"GAI"_s); }), expected);
        QCOMPARE(errorOf([&] { session.connection(u"GAI"_s); }), expected);
        QVERIFY(!QFile::exists(dir.filePath(db::Session::embeddedFileName())));
    }

    // A server that does not answer gets the message that says so, not libpq's words.
    void unreachableServerIsReportedNamingTheDatabase()
    {
        QTemporaryDir dir;
        // libpq takes a host that is an absolute path as the folder of a Unix socket. This one
        // does not exist, so the connection fails without any network.
        writeFile(dir.filePath(u"gai.conf"_s),
                  "[GAI]\nDRIVER=POSTGRESQL\nHOST=" + dir.filePath(u"no-server"_s).toUtf8() +
                      "\nPORT=5999\nDATABASE=gai\nUSER=exam\n");
        db::Session session;
        // The file is valid, so registering succeeds. The server is first needed in connection().
        db::registerAlias(session, u"GAI"_s, dir.path(), u"PARADOX"_s);
        // Stays empty if nothing is thrown, which makes the comparison below fail. An exception of
        // another type is not caught here and fails the test as well.
        QString message;
        try {
            session.connection(u"GAI"_s);
        } catch (const db::ServerUnreachableError& e) {
            message = e.message();
        }
        QCOMPARE(message, u"Opening the database failed: the database server cannot be reached (PostgreSQL database "
                          "gai on %1:5999 as exam (%2)).\nNothing was lost. The program can be used again as soon as "
                          "the server is back: then repeat the operation."_s.arg(
                              dir.filePath(u"no-server"_s), QDir::toNativeSeparators(dir.filePath(u"gai.conf"_s))));
        QVERIFY(!QFile::exists(dir.filePath(db::Session::embeddedFileName())));

        // The failed attempt leaves nothing behind: the next use tries again.
        QCOMPARE(errorOf([&] { session.connection(u"GAI"_s); }), message);
    }

    void explicitEmbeddedDriverUsesTheFile()
    {
        QTemporaryDir dir;
        writeFile(dir.filePath(u"gai.conf"_s), "[GAI]\nDRIVER=PARADOX\n");
        db::Session session;
        db::registerAlias(session, u"GAI"_s, dir.path(), u"PARADOX"_s);
        // PARADOX in the file selects the SQLite database, which connection() creates in the
        // alias's folder if it is not there.
        QCOMPARE(session.connection(u"GAI"_s).dialect, db::Dialect::Sqlite);
        QVERIFY(QFile::exists(dir.filePath(db::Session::embeddedFileName())));
    }
};

QTEST_GUILESS_MAIN(TestEngineConfig)
#include "tst_engineconfig.moc"
