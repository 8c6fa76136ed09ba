// gai-admin backup and restore on the embedded database: a copy taken while another program keeps
// writing is a sound snapshot holding every acknowledged change; a restore refuses anything but a
// sound database of this program, and a database some program holds open.
#include "AdminRun.h"
#include "Fixtures.h"
#include "db/Query.h"
#include "db/Session.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

using Rows = QMap<qint64, QStringList>; // key -> the other columns
using Tables = QMap<QString, Rows>;

// One change the crash-test writer reported; `acknowledged` once its post returned.
struct Change {
    // A change is "add", "delete" or anything else; apply() treats anything else as a row written
    // over the one with the same key.
    QString kind;
    QString table;
    // Stays 0 for an add until its ACK line brings the key the engine gave the row; other kinds
    // carry their key from the start.
    qint64 key = 0;
    // The row without its key, as text in table order, so that it can be compared directly with
    // what readFile() returns.
    QStringList columns;
    bool acknowledged = false;
};

// The writer's report, in order; a change begun and not acknowledged comes last.
QList<Change> parseReport(const QByteArray& output)
{
    QList<Change> changes;
    // The writer may be killed in the middle of a line, so whatever follows the last line break is
    // dropped. With no line break at all, lastIndexOf() gives -1, left(0) is empty and the result
    // has no changes.
    const QByteArray complete = output.left(output.lastIndexOf('\n') + 1);
    for (const QByteArray& raw : complete.split('\n')) {
        // value() gives an empty string for a field that is not there, so the empty piece after
        // the last line break matches neither BEGIN nor ACK and is passed over.
        const QStringList f = QString::fromUtf8(raw).split(u'\t');
        if (f.value(0) == u"BEGIN"_s) {
            Change c;
            c.kind = f.value(1);
            c.table = f.value(2);
            const bool add = c.kind == u"add"_s;
            // An add has no key yet and its columns start at field 3. Other kinds name the key in
            // field 3, which moves the columns to field 4.
            c.key = add ? 0 : f.value(3).toLongLong();
            // Six columns of the row; an exam's report goes on with its attempt (not compared here).
            c.columns = f.mid(add ? 3 : 4, 6);
            changes.append(c);
        } else if (f.value(0) == u"ACK"_s && !changes.isEmpty()) {
            // An ACK names no change: it belongs to the latest BEGIN, which works because the
            // writer finishes one change before it begins the next.
            changes.last().acknowledged = true;
            if (changes.last().kind == u"add"_s)
                changes.last().key = f.value(1).toLongLong();
        }
    }
    return changes;
}

// An insert into the map replaces the row under that key, so an add and an edit take the same
// path. Deleting a key that is absent does nothing.
void apply(Tables& tables, const Change& c)
{
    if (c.kind == u"delete"_s)
        tables[c.table].remove(c.key);
    else
        tables[c.table].insert(c.key, c.columns);
}

QStringList integrityOf(QSqlDatabase& db)
{
    QSqlQuery q(db);
    QStringList result;
    if (!q.exec(u"PRAGMA integrity_check"_s))
        return {q.lastError().text()};
    while (q.next())
        result << q.value(0).toString();
    return result;
}

// Both tables of an embedded file, after its integrity check (which must pass).
Tables readFile(const QString& file)
{
    Tables tables;
    const QString name = u"backup-check"_s;
    {
        // The database handle and the queries on it live in this inner block because they must be
        // gone before removeDatabase(); otherwise Qt warns that the connection is still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, name);
        db.setDatabaseName(file);
        // Read-only, so that looking at a file cannot change it, and a missing file is an error
        // instead of a new empty database.
        db.setConnectOptions(u"QSQLITE_OPEN_READONLY"_s);
        // A helper that returns a value cannot use QVERIFY, so a failure here ends the whole test
        // program through qFatal.
        if (!db.open())
            qFatal("cannot open %s", qPrintable(file));
        const QStringList integrity = integrityOf(db);
        if (integrity != QStringList{u"ok"_s})
            qFatal("integrity check of %s: %s", qPrintable(file), qPrintable(integrity.join(u'\n')));
        // The ticket bank with its pictures' bytes as hex, so that no byte is lost in a text.
        const QList<std::pair<QString, QString>> selects{{u"UsersU"_s, u"*"_s},
                                                         {u"Questions"_s, u"*"_s},
                                                         {u"TicketQuestions"_s, u"*"_s},
                                                         {u"TicketPictures"_s, u"ID, Digest, hex(Bytes)"_s}};
        for (const auto& [table, columns] : selects) {
            QSqlQuery q(u"SELECT %1 FROM \"%2\" ORDER BY 1"_s.arg(columns, table), db);
            // The entry is created even when the table has no rows, so two results compare equal
            // only if both list the same tables.
            Rows& rows = tables[table];
            while (q.next()) {
                QStringList columns;
                // Column 0 is the key and goes into the map's key instead. A NULL becomes a null
                // string, which compares equal to an empty one, so these comparisons do not tell
                // NULL from empty text.
                for (int c = 1; c < q.record().count(); ++c)
                    columns << q.value(c).toString();
                rows.insert(q.value(0).toLongLong(), columns);
            }
        }
    }
    QSqlDatabase::removeDatabase(name);
    return tables;
}

// A file that is missing or cannot be opened gives an empty digest. Equal digests before and after
// therefore also cover a file that was absent and stayed absent.
QByteArray digest(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256)
                                       : QByteArray();
}

// Runs statements on a file of their own (created when missing).
void execOn(const QString& file, const QStringList& statements)
{
    {
        // Scoped like the connection in readFile(), and under another name. Closing it before the
        // function returns matters here, since restore refuses a database that is still open.
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"fixture"_s);
        db.setDatabaseName(file);
        if (!db.open())
            qFatal("cannot open %s", qPrintable(file));
        // The statements run in order, outside any explicit transaction, and the first one that
        // fails ends the test program.
        for (const QString& sql : statements) {
            QSqlQuery q(db);
            if (!q.exec(sql))
                qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
        }
    }
    QSqlDatabase::removeDatabase(u"fixture"_s);
}

// A program folder whose database holds one user and one question, placed in a ticket with a
// picture.
struct ProgramFolder {
    // Removes the folder with everything in it when the object goes out of scope.
    QTemporaryDir dir;
    QString database() const { return dir.filePath(u"gai.sqlite"_s); }

    // Lets the program's own session create the database, then fills it. The session is local, so
    // the file is no longer held open once the constructor ends; a restore in a test would be
    // refused otherwise.
    ProgramFolder()
    {
        db::Session session;
        db::registerAlias(session, u"GAI"_s, dir.path(), u"PARADOX"_s);
        session.connection(u"GAI"_s);
        QSqlDatabase db = session.connection(u"GAI"_s).database();
        QSqlQuery q(db);
        q.exec(u"INSERT INTO UsersU (NameU, PassU, GroupU) VALUES ('admin', 'x', '1')"_s);
        q.exec(u"INSERT INTO Questions (Question, RightAnswer) VALUES ('Что?', '2')"_s);
        q.prepare(u"INSERT INTO TicketPictures (Digest, Bytes) VALUES ('d1', ?)"_s);
        // The length is given because the bytes contain a zero, at which a plain C string would
        // end. They are bound as a parameter and come back from readFile() as the 20 hex digits
        // 89504E470D0A1A0A00FF.
        q.bindValue(0, QByteArray("\x89PNG\r\n\x1a\n\x00\xff", 10));
        q.exec();
        // Answer3 and Answer4 are left out and stay NULL, while Answer5 is filled and is the right
        // one, so a copy that lost the gap or the fifth answer would show. PictureID 1 points at
        // the picture inserted just before.
        q.exec(u"INSERT INTO TicketQuestions (Ticket, Number, Question, Answer1, Answer2, Answer5, RightAnswer, "
               "PictureID, Comment) VALUES (1, 1, 'Куда?', 'налево', 'направо', 'пятый', 5, 1, 'пояснение')"_s);
    }
};

} // namespace

// Each test builds its own temporary folders and reaches the command through run(), then judges
// the result by reading the files directly rather than by trusting the command's own report.
class TestBackup : public QObject {
    Q_OBJECT

    QString m_out;
    QString m_err;

    // Returns the exit status and leaves the texts in m_out and m_err, which hold the latest run
    // only; a test must look at them before it runs the next command.
    int run(const QString& folder, const QStringList& arguments)
    {
        const AdminRun r = runAdmin(folder, arguments);
        m_out = r.out;
        m_err = r.err;
        return r.status;
    }

private slots:
    // The crash-test writer keeps posting while the backup runs. The copy must equal the
    // writer's database after some prefix of its changes, a prefix that holds every change
    // acknowledged before the backup began.
    void backupWhileAnotherProgramWrites()
    {
        QTemporaryDir dir;
        QProcess writer;
        writer.setProgram(QString::fromUtf8(GAI_CRASH_WRITER));
        writer.setArguments({dir.path(), u"4711"_s});
        writer.start();
        QVERIFY(writer.waitForStarted(10000));
        QByteArray output;
        // Waits for 40 acknowledged changes, in steps of at most 200 ms. The check of the state
        // ends the loop if the writer stops early, and the QVERIFY below then fails.
        while (output.count("ACK") < 40 && writer.state() == QProcess::Running) {
            writer.waitForReadyRead(200);
            output += writer.readAllStandardOutput();
        }
        int acknowledgedBefore = 0;
        // This count is a lower bound: acknowledgements still in the pipe when the backup starts
        // are not in it. The search for a matching prefix may accept more changes than this, but
        // not fewer.
        for (const Change& c : parseReport(output))
            acknowledgedBefore += c.acknowledged ? 1 : 0;
        QVERIFY(acknowledgedBefore >= 40);

        const QString copy = dir.filePath(u"copy.sqlite"_s);
        // The status is only stored here; it is checked after the writer has been stopped.
        const int status = run(dir.path(), {u"backup"_s, copy});

        // The writer must still be writing after the copy, or it proved nothing.
        const int acksAtCopy = int(output.count("ACK"));
        while (output.count("ACK") < acksAtCopy + 20 && writer.state() == QProcess::Running) {
            writer.waitForReadyRead(200);
            output += writer.readAllStandardOutput();
        }
        QVERIFY2(writer.state() == QProcess::Running, writer.readAllStandardError().constData());
        writer.kill();
        writer.waitForFinished();
        // Takes what was left in the pipe when the writer was killed. It may end in half a line,
        // which parseReport() drops.
        output += writer.readAllStandardOutput();

        QVERIFY2(status == admin::kOk, qPrintable(m_err));
        QVERIFY2(m_out.contains(u"integrity check: ok"_s), qPrintable(m_out));
        // The copy has to be complete in one file: neither a write-ahead log beside it nor the
        // partial file may remain.
        QVERIFY(!QFileInfo::exists(copy + u"-wal"_s));
        QVERIFY(!QFileInfo::exists(copy + u".partial"_s));
        // Masks out the two bits for other users and expects neither, since the copy holds the
        // users' table.
        QCOMPARE(QFile::permissions(copy) & (QFile::ReadOther | QFile::WriteOther), QFile::Permissions());

        const Tables inCopy = readFile(copy);
        const QList<Change> changes = parseReport(output);
        Tables state;
        // Creates the empty entry that readFile() also creates for a table without rows. Without
        // it, a state in which this table was never touched could not equal the copy.
        state[u"UsersU"_s];
        state[u"Questions"_s];
        // The writer changes no ticket.
        state[u"TicketQuestions"_s] = inCopy.value(u"TicketQuestions"_s);
        state[u"TicketPictures"_s] = inCopy.value(u"TicketPictures"_s);
        std::optional<qsizetype> match;
        // At the comparison, state holds the first n changes, and change n is applied afterwards.
        // The bound is inclusive, so N changes give N + 1 states, from the empty tables to the
        // whole report. With 40 acknowledged beforehand, a match at n = 39 or less does not count.
        for (qsizetype n = 0; n <= changes.size() && !match; ++n) {
            if (n >= acknowledgedBefore && state == inCopy)
                match = n;
            if (n < changes.size())
                apply(state, changes.at(n));
        }
        QVERIFY2(match.has_value(),
                 "the copy is not the database after any prefix that holds the acknowledged changes");
        // Rules out a match between two empty databases.
        QVERIFY(inCopy.value(u"UsersU"_s).size() + inCopy.value(u"Questions"_s).size() > 0);
    }

    void restorePutsTheCopyBackAndKeepsTheReplacedFile()
    {
        ProgramFolder folder;
        QTemporaryDir elsewhere;
        const QString copy = elsewhere.filePath(u"monday.sqlite"_s);
        QCOMPARE(run(folder.dir.path(), {u"backup"_s, copy}), admin::kOk);
        // Makes the live database differ from the copy in three tables, so that the restore has
        // something to undo and the kept file can be told from the copy.
        execOn(folder.database(),
               {u"DELETE FROM Questions"_s, u"DELETE FROM TicketQuestions"_s, u"UPDATE UsersU SET BestU = '20'"_s});
        const Tables changed = readFile(folder.database());

        // While a program holds the database open: refused, nothing changed.
        {
            // The session lives in this block only. Its end closes the database, which the
            // successful restore further down depends on.
            db::Session program;
            db::registerAlias(program, u"GAI"_s, folder.dir.path(), u"PARADOX"_s);
            program.connection(u"GAI"_s);
            QCOMPARE(run(folder.dir.path(), {u"restore"_s, copy}), admin::kFailed);
            QVERIFY2(m_err.contains(u"is open in a program"_s), qPrintable(m_err));
        }
        QCOMPARE(readFile(folder.database()), changed);

        QVERIFY2(run(folder.dir.path(), {u"restore"_s, copy}) == admin::kOk, qPrintable(m_err));
        QCOMPARE(readFile(folder.database()), readFile(copy));
        QCOMPARE(readFile(folder.database()).value(u"Questions"_s).size(), 1);
        // The ticket bank came back with its picture's bytes.
        QCOMPARE(changed.value(u"TicketQuestions"_s).size(), 0);
        // Row 1 without its key starts with Ticket and Number, so mid(2, 8) runs from Question
        // through the five answers and RightAnswer to PictureID. The two empty strings are the
        // answers left NULL.
        QCOMPARE(
            readFile(folder.database()).value(u"TicketQuestions"_s).value(1).mid(2, 8),
            (QStringList{u"Куда?"_s, u"налево"_s, u"направо"_s, QString(), QString(), u"пятый"_s, u"5"_s, u"1"_s}));
        QCOMPARE(readFile(folder.database()).value(u"TicketPictures"_s).value(1),
                 (QStringList{u"d1"_s, u"89504E470D0A1A0A00FF"_s}));
        const QStringList kept = QDir(folder.dir.path()).entryList({u"gai.sqlite.replaced-*"_s}, QDir::Files);
        QCOMPARE(kept.size(), 1);
        QVERIFY2(m_out.contains(kept.constFirst()), qPrintable(m_out));
        // The file set aside holds the state from just before the restore, changes included, so a
        // restore made by mistake can be taken back.
        QCOMPARE(readFile(folder.dir.filePath(kept.constFirst())), changed);

        // The program opens the restored database as its own and writes to it.
        db::Session program;
        db::registerAlias(program, u"GAI"_s, folder.dir.path(), u"PARADOX"_s);
        // Declared after the session it uses, and therefore destroyed before it.
        db::Query users;
        users.setSession(&program);
        users.setRequestLive(true);
        users.addSql(fixtures::kUsers);
        users.open();
        QCOMPARE(users.recordCount(), 1);
        users.append();
        users.setFieldText(u"NameU"_s, u"ivan"_s);
        users.post();
    }

    // The database being restored over may be beyond the engine's reading, or gone.
    void restoreOverADamagedOrMissingDatabase_data()
    {
        // "live" says what happens to the database after the backup was taken, "groupFolder"
        // whether the folder's group may read, write and enter it.
        QTest::addColumn<QString>("live");
        QTest::addColumn<bool>("groupFolder");
        QTest::newRow("damaged header") << u"damaged"_s << false;
        QTest::newRow("missing, folder of its owner") << u"missing"_s << false;
        QTest::newRow("missing, folder of a group") << u"missing"_s << true;
    }

    void restoreOverADamagedOrMissingDatabase()
    {
        QFETCH(QString, live);
        QFETCH(bool, groupFolder);
        ProgramFolder folder;
        QTemporaryDir elsewhere;
        const QString copy = elsewhere.filePath(u"copy.sqlite"_s);
        QCOMPARE(run(folder.dir.path(), {u"backup"_s, copy}), admin::kOk);
        // 24 bytes repeated 500 times give 12000 bytes without a database header, so the engine
        // cannot read them at all.
        const QByteArray garbage = QByteArray("not a database any more\n").repeated(500);
        if (live == u"damaged"_s) {
            // The file object ends with this block, which closes the file and writes out its
            // contents before the restore runs.
            QFile f(folder.database());
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(garbage);
        } else {
            QVERIFY(QFile::remove(folder.database()));
        }
        QFile::setPermissions(
            folder.dir.path(),
            QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                (groupFolder ? QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup : QFile::Permissions()));
        // Empty when the database was removed; only the damaged case compares it.
        const QFile::Permissions before = QFile::permissions(folder.database());

        QVERIFY2(run(folder.dir.path(), {u"restore"_s, copy}) == admin::kOk, qPrintable(m_err));
        QCOMPARE(readFile(folder.database()), readFile(copy));
        const QStringList kept = QDir(folder.dir.path()).entryList({u"gai.sqlite.replaced-*"_s}, QDir::Files);
        // A damaged file is set aside byte for byte and its permissions pass to the restored one.
        // With no file to take them from, group write access follows the folder, and other users
        // get no access in either kind of folder.
        if (live == u"damaged"_s) {
            QCOMPARE(kept.size(), 1);
            QFile f(folder.dir.filePath(kept.constFirst()));
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), garbage);
            QCOMPARE(QFile::permissions(folder.database()), before);
        } else {
            QCOMPARE(kept, QStringList());
            QCOMPARE(bool(QFile::permissions(folder.database()) & QFile::WriteGroup), groupFolder);
            QCOMPARE(QFile::permissions(folder.database()) & (QFile::ReadOther | QFile::WriteOther),
                     QFile::Permissions());
        }
    }

    void restoreRefusesWhatIsNotOurDatabase_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing") << u"missing"_s << u"there is no file"_s;
        QTest::newRow("text file") << u"text"_s << u"is damaged or not a database"_s;
        QTest::newRow("damaged pages") << u"damaged"_s << u"is damaged or not a database"_s;
        // SQLite takes a file of zero bytes for a database without tables, so the refusal speaks
        // of missing tables and not of damage.
        QTest::newRow("empty file") << u"empty"_s << u"it lacks the table UsersU, the table Questions"_s;
        QTest::newRow("another program's database") << u"foreign"_s << u"it lacks the table UsersU"_s;
        QTest::newRow("a table of that name, other columns")
            << u"lookalike"_s << u"it lacks the column UsersU.PassU, the column UsersU.GroupU"_s;
    }

    void restoreRefusesWhatIsNotOurDatabase()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        ProgramFolder folder;
        QTemporaryDir elsewhere;
        const QString candidate = elsewhere.filePath(u"candidate.sqlite"_s);
        // Both kinds create the file, but only "text" writes to it. The kind "missing" matches no
        // branch, so no candidate exists at all.
        if (kind == u"text"_s || kind == u"empty"_s) {
            QFile f(candidate);
            QVERIFY(f.open(QIODevice::WriteOnly));
            if (kind == u"text"_s)
                f.write(QByteArray("[GAI]\nDRIVER=PARADOX\n").repeated(300));
        } else if (kind == u"damaged"_s) {
            QCOMPARE(run(folder.dir.path(), {u"backup"_s, candidate}), admin::kOk);
            // The 20000 random bytes make sure that the file goes on well past its first 4096
            // bytes.
            execOn(candidate, {u"CREATE TABLE Filler (x)"_s, u"INSERT INTO Filler VALUES (randomblob(20000))"_s});
            // Every page after the first overwritten: the header stands, the tables do not.
            QFile f(candidate);
            QVERIFY(f.open(QIODevice::ReadWrite));
            const QByteArray bytes = f.readAll();
            f.seek(4096);
            // Writes exactly up to the old end, so the file keeps its length and only the content
            // of the later pages is lost.
            f.write(QByteArray(bytes.size() - 4096, '\x5a'));
        } else if (kind == u"foreign"_s) {
            execOn(candidate, {u"CREATE TABLE Invoices (ID INTEGER PRIMARY KEY, Total TEXT)"_s});
        } else if (kind == u"lookalike"_s) {
            // Both tables have the expected names, but UsersU comes without PassU and GroupU; a
            // check of table names alone would accept it.
            execOn(candidate, {u"CREATE TABLE UsersU (ID INTEGER PRIMARY KEY, NameU TEXT, DostupU TEXT, TriesU "
                               "TEXT, BestU TEXT)"_s,
                               u"CREATE TABLE Questions (ID INTEGER PRIMARY KEY, Question TEXT, Answer1 TEXT, "
                               "Answer2 TEXT, Answer3 TEXT, Answer4 TEXT, RightAnswer TEXT)"_s});
        }
        const QByteArray before = digest(folder.database());
        const QByteArray candidateBefore = digest(candidate);

        QCOMPARE(run(folder.dir.path(), {u"restore"_s, candidate}), admin::kFailed);
        QVERIFY2(m_err.contains(message), qPrintable(m_err));
        QCOMPARE(digest(folder.database()), before);
        QCOMPARE(digest(candidate), candidateBefore);
        // A refusal must come before the live database is set aside, so no replaced file may
        // appear.
        QCOMPARE(QDir(folder.dir.path()).entryList({u"gai.sqlite.replaced-*"_s}, QDir::Files), QStringList());
    }

    void argumentsAndPlacesRefused_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("backup without FILE")
            << QStringList{u"backup"_s} << admin::kBadArguments << u"backup needs exactly one FILE"_s;
        QTest::newRow("restore with two files")
            << QStringList{u"restore"_s, u"a"_s, u"b"_s} << admin::kBadArguments << u"restore needs exactly one FILE"_s;
        // The rows are built before any temporary folder exists, so "@" stands for it: "@existing"
        // becomes the path of the file "existing" in that folder.
        QTest::newRow("backup onto an existing file")
            << QStringList{u"backup"_s, u"@existing"_s} << admin::kFailed << u"exists already; name a new file"_s;
        QTest::newRow("backup into a missing folder")
            << QStringList{u"backup"_s, u"@missing/copy.sqlite"_s} << admin::kFailed << u"cannot open"_s;
    }

    void argumentsAndPlacesRefused()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, message);
        ProgramFolder folder;
        QTemporaryDir elsewhere;
        execOn(elsewhere.filePath(u"existing"_s), {u"CREATE TABLE Keep (x)"_s});
        const QByteArray existing = digest(elsewhere.filePath(u"existing"_s));
        for (QString& a : arguments)
            a.replace(u"@"_s, elsewhere.path() + u'/');
        const QByteArray before = digest(folder.database());

        QCOMPARE(run(folder.dir.path(), arguments), status);
        QVERIFY2(m_err.contains(message), qPrintable(m_err));
        QCOMPARE(digest(folder.database()), before);
        QCOMPARE(digest(elsewhere.filePath(u"existing"_s)), existing);
        // Nothing but the file made above may be there: no partial copy, and no "missing" folder
        // created on the way.
        QCOMPARE(QDir(elsewhere.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{u"existing"_s});
    }

    // The server's database is backed up with the server's tools: the commands say so and do
    // nothing, without even connecting.
    void serverDatabaseIsLeftToPgDump_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("backup") << u"backup"_s;
        QTest::newRow("restore") << u"restore"_s;
    }

    void serverDatabaseIsLeftToPgDump()
    {
        QFETCH(QString, command);
        QTemporaryDir folder;
        QFile conf(folder.filePath(u"gai.conf"_s));
        QVERIFY(conf.open(QIODevice::WriteOnly));
        // Names under .invalid do not resolve, so an attempt to connect would end in an error
        // other than the expected one.
        conf.write("[GAI]\nDRIVER=POSTGRESQL\nHOST=nowhere.invalid\nDATABASE=gai\n");
        // Closed here so that the settings are on disk before the command reads them.
        conf.close();
        const QString file = folder.filePath(u"copy.sqlite"_s);
        QCOMPARE(run(folder.path(), {command, file}), admin::kFailed);
        QVERIFY2(m_err.contains(u"pg_dump"_s) && m_err.contains(u"Nothing was done."_s), qPrintable(m_err));
        // The file named on the command line must not have been created either.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{u"gai.conf"_s});
    }
};

// Supplies a main() with an application object but without a GUI. The include after it brings in
// the code moc generates, which a class with Q_OBJECT in a .cpp file needs.
QTEST_GUILESS_MAIN(TestBackup)
#include "tst_backup.moc"
