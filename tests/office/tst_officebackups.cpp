/*
 * Takes and restores copies of the embedded database through the desk's copies page, then compares
 * the files, the page's list and the data read back. A test prepares a folder, sets up scripted
 * message boxes and dialogs, and opens the desk last, since that reads the folder. Answers and
 * chosen files must be set before the click that needs them. On PostgreSQL the tests of the
 * embedded database are skipped and only the one for the server's page runs; on SQLite it is the
 * other way round.
 */
#include "OfficeHarness.h"
#include "Warnings.h"
#include "controls/Guard.h"
#include "core/BackupCopies.h"
#include "core/OfficeRights.h"
#include "db/Session.h"
#include "office/BackupsPage.h"
#include "office/JournalPage.h"
#include "office/OfficeWindow.h"
#include "office/Texts.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The group is given twice, as the user's own and to work out the areas; both must be the same for
// the rights to match the user.
office::SignedIn administrator()
{
    return {u"admin"_s, u"1"_s, core::officerights::areasOf(u"1"_s)};
}

// Statements on a connection of the test's own, closed again at once.
QStringList execOn(const QString& file, const QStringList& statements)
{
    // Collects the first column of each row returned; statements that return no rows, such as
    // DELETE, add nothing.
    QStringList rows;
    {
        // The connection and its queries live in this inner block because Qt wants them gone
        // before removeDatabase(); otherwise it warns that the connection is still in use, and
        // these tests fail on unexpected warnings. A connection left open could also stand in the
        // way of a restore.
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"beside"_s);
        db.setDatabaseName(file);
        if (!db.open())
            qFatal("cannot open %s", qPrintable(file));
        for (const QString& sql : statements) {
            QSqlQuery q(db);
            if (!q.exec(sql))
                qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
            while (q.next())
                rows.append(q.value(0).toString());
        }
    }
    QSqlDatabase::removeDatabase(u"beside"_s);
    return rows;
}

// Lets a test show that a refused restore left the database byte for byte as it was. A file that
// cannot be opened gives an empty digest.
QByteArray digest(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256)
                                       : QByteArray();
}

// The exam program's folder with its database: one user, one question.
struct ProgramFolder {
    // Removes the folder when it is destroyed, so tests declare the ProgramFolder before the Desk
    // that works in it.
    QTemporaryDir dir;
    QString database() const { return dir.filePath(u"gai.sqlite"_s); }

    ProgramFolder()
    {
        // The session lives just as long as the constructor, so the finished folder has no program
        // holding its database open; a restore would be refused otherwise.
        db::Session program;
        QSqlQuery q(db::openOfficeDatabase(program, dir.path()).database());
        // BestU is not given here and takes the table's default, which reads back as "0" after a
        // restore.
        q.exec(u"INSERT INTO UsersU (NameU, PassU, GroupU) VALUES ('admin', 'x', '1')"_s);
        q.exec(u"INSERT INTO Questions (Question, RightAnswer) VALUES ('Что?', '2')"_s);
    }
};

// The desk on a folder, as office::runDesk opens it, its copies page at hand.
struct Desk {
    explicit Desk(const QString& folder)
    {
        // The alias has to be registered before the window is built, because the window receives
        // this session to work with.
        db::registerAlias(session, db::officeAlias(), folder, u"PARADOX"_s);
        window = std::make_unique<office::OfficeWindow>(session, folder, administrator());
        page = window->backups();
    }
    ~Desk()
    {
        // The window goes first, while its pages still have their connections; these are closed
        // only afterwards.
        window.reset();
        session.closeConnections();
    }

    // A statement on the desk's own connection, as its pages read.
    QString read(const QString& sql)
    {
        // Asks the session for the connection at each call instead of keeping it, so it also works
        // after a restore has put another file in place. Gives the first value of the first row
        // and is fatal if there is none.
        QSqlQuery q(session.connection(db::officeAlias()).database());
        if (!q.exec(sql) || !q.next())
            qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
        return q.value(0).toString();
    }

    // Finds the button by its object name, such as "backupNow", and not by its caption.
    void click(const QString& name) { QTest::mouseClick(page->findChild<QPushButton*>(name), Qt::LeftButton); }

    // Declared before the window so that it is destroyed after it. The page pointer belongs to the
    // window and is valid only as long as that exists.
    db::Session session;
    std::unique_ptr<office::OfficeWindow> window;
    office::BackupsPage* page = nullptr;
};

} // namespace

// Copies of the embedded database from the desk, taken while the exam program writes and put back
// once no program has the database open, through the same backup and restore as gai-admin's.
class TestOfficeBackups : public QObject {
    Q_OBJECT

private slots:
    void init() { failOnUnexpectedWarnings(); }

    // The crash-test writer keeps posting while the desk takes its copy: the copy is sound, the
    // list shows it with its time and size, and the writer never had to stop.
    void copyNowWhileTheExamProgramWrites()
    {
        if (testengine::isPostgres())
            QSKIP("a copy of the embedded database");
        QTemporaryDir dir;
        QProcess writer;
        writer.setProgram(QString::fromUtf8(GAI_CRASH_WRITER));
        writer.setArguments({dir.path(), u"4711"_s});
        writer.start();
        QVERIFY(writer.waitForStarted(10000));
        QByteArray output;
        // Waits until 40 posts are acknowledged, so that the copy starts with the writer well
        // under way. Output is gathered and counted as a whole, since one ACK may arrive split
        // over two reads. The loop also ends if the writer stops, and cannot hang on a dead
        // process.
        while (output.count("ACK") < 40 && writer.state() == QProcess::Running) {
            writer.waitForReadyRead(200);
            output += writer.readAllStandardOutput();
        }

        ScriptedMessageBoxes boxes;
        ScriptedDialogs dialogs;
        Desk desk(dir.path());
        QCOMPARE(desk.page->copies()->rowCount(), 0);
        desk.click(u"backupNow"_s);
        const qsizetype acksAtCopy = output.count("ACK");
        // Twenty further acknowledgements must come after those read before the click; this shows
        // that the writer carried on and was not locked out by the copy.
        while (output.count("ACK") < acksAtCopy + 20 && writer.state() == QProcess::Running) {
            writer.waitForReadyRead(200);
            output += writer.readAllStandardOutput();
        }
        QVERIFY2(writer.state() == QProcess::Running, writer.readAllStandardError().constData());
        // The writer would go on posting by itself, so it is ended here, before the copy is
        // examined.
        writer.kill();
        writer.waitForFinished();

        QCOMPARE(boxes.shown, QStringList());
        QCOMPARE(dialogs.asked, QStringList());
        const QList<core::BackupCopy> copies = core::backupCopies(dir.path());
        QCOMPARE(copies.size(), 1);
        const QString copy = copies.constFirst().file;
        QCOMPARE(QFileInfo(copy).absolutePath(), QDir(dir.filePath(u"backups"_s)).absolutePath());
        // The page writes paths with the platform's separators, so the path is converted before
        // the search.
        QVERIFY2(desk.page->result()->text().contains(QDir::toNativeSeparators(copy)),
                 qPrintable(desk.page->result()->text()));
        QVERIFY(desk.page->result()->text().contains(u"проверка целостности пройдена"_s));
        QCOMPARE(execOn(copy, {u"PRAGMA integrity_check"_s}), QStringList{u"ok"_s});
        // A write-ahead log beside the copy would mean that the one file might not hold
        // everything.
        QVERIFY(!QFileInfo::exists(copy + u"-wal"_s));
        QCOMPARE(desk.page->copies()->rowCount(), 1);
        QCOMPARE(desk.page->copies()->item(0, 0)->text(), copies.constFirst().taken.toString(u"dd.MM.yyyy HH:mm:ss"_s));
        QCOMPARE(desk.page->copies()->item(0, 1)->text(), office::sizeText(QFileInfo(copy).size()));
        QCOMPARE(desk.page->copies()->item(0, 2)->text(), QFileInfo(copy).fileName());
    }

    // While the exam program holds the database open the restore is refused and nothing changes,
    // the desk working on as before; once it has closed, the copy comes back, the replaced database
    // is kept beside it and the desk reads the restored one.
    void restoreWaitsForTheExamProgram()
    {
        if (testengine::isPostgres())
            QSKIP("a copy of the embedded database");
        ProgramFolder folder;
        ScriptedMessageBoxes boxes;
        ScriptedDialogs dialogs;
        Desk desk(folder.dir.path());
        desk.click(u"backupNow"_s);
        QCOMPARE(boxes.shown, QStringList());
        // Makes the live database differ from the copy in two places: no question instead of one,
        // and BestU 20 instead of 0. The later checks tell by these values which of the two is
        // being read.
        execOn(folder.database(), {u"DELETE FROM Questions"_s, u"UPDATE UsersU SET BestU = '20'"_s});
        const QByteArray changed = digest(folder.database());

        // A second session on the same folder stands for the running exam program; it holds the
        // database open until exam.reset().
        auto exam = std::make_unique<db::Session>();
        db::openOfficeDatabase(*exam, folder.dir.path());
        // With a row selected the restore takes that copy. With none it asks for a file, as
        // restoreOfAFileNamed() uses it.
        desk.page->copies()->selectRow(0);
        boxes.answers = {true};
        desk.click(u"restore"_s);
        // The question and then the refusal: the open database is noticed after the person has
        // confirmed.
        QCOMPARE(boxes.shown.size(), 2);
        QVERIFY2(boxes.shown.at(0).startsWith(u"yes/no: Восстановить базу из копии"_s), qPrintable(boxes.shown.at(0)));
        QVERIFY2(boxes.shown.at(1).startsWith(u"error: "_s) && boxes.shown.at(1).contains(u"is open in a program"_s),
                 qPrintable(boxes.shown.at(1)));
        QCOMPARE(digest(folder.database()), changed);
        QCOMPARE(QDir(folder.dir.path()).entryList({u"gai.sqlite.replaced-*"_s}, QDir::Files), QStringList());
        // Still 0 questions, so the desk is reading the changed database and not the copy.
        QCOMPARE(desk.read(u"SELECT COUNT(*) FROM Questions"_s), u"0"_s);
        QVERIFY(controls::guarded([&] { desk.window->journal()->search(); }));

        exam.reset();
        // The messages of the refused attempt are still listed and would be counted again below.
        boxes.shown.clear();
        boxes.answers = {true};
        desk.page->copies()->selectRow(0);
        desk.click(u"restore"_s);
        QCOMPARE(boxes.shown.size(), 1);
        const QStringList kept = QDir(folder.dir.path()).entryList({u"gai.sqlite.replaced-*"_s}, QDir::Files);
        QCOMPARE(kept.size(), 1);
        QVERIFY2(desk.page->result()->text().contains(kept.constFirst()), qPrintable(desk.page->result()->text()));
        // One question and BestU 0 are the values from before the changes, so the desk now reads
        // the restored copy without being reopened.
        QCOMPARE(desk.read(u"SELECT COUNT(*) FROM Questions"_s), u"1"_s);
        QCOMPARE(desk.read(u"SELECT BestU FROM UsersU"_s), u"0"_s);
        // The file set aside has no questions: it is the database as it was just before the
        // restore, and its changes are not lost.
        QCOMPARE(execOn(folder.dir.filePath(kept.constFirst()), {u"SELECT COUNT(*) FROM Questions"_s}),
                 QStringList{u"0"_s});

        // The exam program opens the restored database as its own and writes to it.
        db::Session program;
        // The desk is still open here, so the restored file has to accept a second program beside
        // it.
        QSqlQuery add(db::openOfficeDatabase(program, folder.dir.path()).database());
        QVERIFY(add.exec(u"INSERT INTO UsersU (NameU, PassU, GroupU) VALUES ('ivanov', 'y', '3')"_s));
    }

    // What the restore is given is judged before anything changes, as gai-admin restore judges it.
    void restoreOfAFileNamed_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<QString>("error");
        // 21 bytes repeated 300 times make 6300, far more than the 100 bytes of an SQLite header,
        // so the file is turned down for what it holds and not for being short.
        QTest::newRow("a text file") << QByteArray("[GAI]\nDRIVER=PARADOX\n").repeated(300) << true
                                     << u"is damaged or not a database"_s;
        // SQLite takes an empty file for a database without tables, so this one opens and fails
        // only at the check for the tables.
        QTest::newRow("an empty file") << QByteArray() << true << u"it lacks the table UsersU"_s;
        // The contents do not matter here, as the restore ends with the person's no; the empty
        // error text is not compared.
        QTest::newRow("declined") << QByteArray("x") << false << QString();
    }
    void restoreOfAFileNamed()
    {
        if (testengine::isPostgres())
            QSKIP("a copy of the embedded database");
        QFETCH(QByteArray, contents);
        QFETCH(bool, confirmed);
        QFETCH(QString, error);
        ProgramFolder folder;
        QTemporaryDir elsewhere;
        const QString candidate = elsewhere.filePath(u"копия.sqlite"_s);
        QFile f(candidate);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(contents);
        // Closed before the restore reads it, so that the contents are on disk and not in the
        // buffer.
        f.close();
        ScriptedMessageBoxes boxes;
        ScriptedDialogs dialogs;
        Desk desk(folder.dir.path());
        const QByteArray before = digest(folder.database());
        // The new folder has no copies and no row is selected, so the restore asks for a file and
        // is given this one.
        dialogs.openedFile = candidate;
        boxes.answers = {confirmed};
        desk.click(u"restore"_s);
        QCOMPARE(dialogs.asked, QStringList{u"open: Восстановить базу из копии"_s});
        // Confirmed, there are the question and the error; declined, just the question.
        QCOMPARE(boxes.shown.size(), confirmed ? 2 : 1);
        if (confirmed)
            QVERIFY2(boxes.shown.at(1).contains(error), qPrintable(boxes.shown.at(1)));
        QCOMPARE(digest(folder.database()), before);
        QCOMPARE(QDir(folder.dir.path()).entryList({u"gai.sqlite.replaced-*"_s}, QDir::Files), QStringList());
        QCOMPARE(desk.read(u"SELECT COUNT(*) FROM Questions"_s), u"1"_s);
    }

    // The daily copies lie beside the real database file, which an installed program's folder only
    // links to; the list holds the files named as the daily backup names them, newest first.
    void theDailyCopiesBesideTheRealFile()
    {
        if (testengine::isPostgres())
            QSKIP("a copy of the embedded database");
        ProgramFolder data;
        QTemporaryDir program;
        // The program's folder holds nothing but a link to the database, so the desk must follow
        // it to find the folder with the copies.
        QVERIFY(QFile::link(data.database(), QDir(program.path()).filePath(u"gai.sqlite"_s)));
        QVERIFY(QDir(data.dir.path()).mkpath(u"backups"_s));
        const QDir backups(data.dir.filePath(u"backups"_s));
        // The sizes give one example for each unit shown: 10 bytes, 2048 as 2,0 КБ and 3145728 as
        // 3,0 МБ. The last two names lack the full date and time and must stay out of the list.
        const QList<std::pair<QString, qint64>> files{{u"gai-20260301-031500.sqlite"_s, 2048},
                                                      {u"gai-20260302-031400.sqlite"_s, 3 * 1024 * 1024},
                                                      {u"gai-20260302-031400-2.sqlite"_s, 10},
                                                      {u"gai-2026.sqlite"_s, 10},
                                                      {u"заметки.sqlite"_s, 10}};
        for (const auto& [name, size] : files) {
            QFile f(backups.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            // Filled with the letter x and so no databases at all, yet the first three are listed:
            // the list goes by name and size.
            f.write(QByteArray(size, 'x'));
        }
        ScriptedMessageBoxes boxes;
        ScriptedDialogs dialogs;
        Desk desk(program.path());
        QTableWidget* copies = desk.page->copies();
        QStringList rows;
        for (int r = 0; r < copies->rowCount(); ++r)
            rows.append(
                u"%1|%2|%3"_s.arg(copies->item(r, 0)->text(), copies->item(r, 1)->text(), copies->item(r, 2)->text()));
        // Two copies have the same second, and the one with "-2" counts as the newer and stands
        // first.
        QCOMPARE(rows, (QStringList{u"02.03.2026 03:14:00|10 байт|gai-20260302-031400-2.sqlite"_s,
                                    u"02.03.2026 03:14:00|3,0 МБ|gai-20260302-031400.sqlite"_s,
                                    u"01.03.2026 03:15:00|2,0 КБ|gai-20260301-031500.sqlite"_s}));

        desk.click(u"backupNow"_s);
        QCOMPARE(boxes.shown, QStringList());
        // The three listed before and the new one. It must have gone beside the real file, so no
        // backups folder may appear next to the link.
        QCOMPARE(copies->rowCount(), 4);
        QVERIFY(backups.exists(copies->item(0, 2)->text()));
        QVERIFY(!QDir(program.path()).exists(u"backups"_s));
    }

    // Where the desk may not write beside the daily copies (the package makes that folder for its
    // daily service alone), the copy goes where the person says.
    void aCopyWhereTheDailyOnesCannotGo()
    {
        if (testengine::isPostgres())
            QSKIP("a copy of the embedded database");
        ProgramFolder folder;
        QVERIFY(QDir(folder.dir.path()).mkpath(u"backups"_s));
        const QString backups = folder.dir.filePath(u"backups"_s);
        // The folder can still be read and entered, but nothing can be created in it.
        QFile::setPermissions(backups, QFile::ReadOwner | QFile::ExeOwner);
        // An account such as root writes despite the permissions, and then the case cannot be
        // brought about.
        if (QFileInfo(backups).isWritable())
            QSKIP("this user writes into any folder");
        QTemporaryDir elsewhere;
        ScriptedMessageBoxes boxes;
        ScriptedDialogs dialogs;
        Desk desk(folder.dir.path());
        // The answer to the save dialog, kept apart from openedFile, which answers the open
        // dialog.
        dialogs.file = elsewhere.filePath(u"копия.sqlite"_s);
        desk.click(u"backupNow"_s);
        // Given back before the first check, because a failed check leaves the test at once and
        // the temporary folder could then not be cleared away.
        QFile::setPermissions(backups, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(dialogs.asked, QStringList{u"save: Куда сохранить копию базы"_s});
        QVERIFY2(dialogs.suggested.constFirst().startsWith(QDir::homePath()), qPrintable(dialogs.suggested.first()));
        QCOMPARE(boxes.shown, QStringList());
        QCOMPARE(execOn(dialogs.file, {u"SELECT COUNT(*) FROM Questions"_s}), QStringList{u"1"_s});
    }

    // On a server the page says that the server's tools copy its database, and offers nothing.
    void onTheServerThePageNamesPgDump()
    {
        if (!testengine::isPostgres())
            QSKIP("the server's page");
        OfficeFixture fixture;
        // Built from the fixture's own session and not through Desk, which would register the
        // folder as the alias of an embedded database.
        office::OfficeWindow window(fixture.database().session(), fixture.database().folder(), fixture.as(u"1"_s));
        QVERIFY(window.backups());
        auto* note = window.backups()->findChild<QLabel*>(u"serverNote"_s);
        QVERIFY(note);
        QCOMPARE(note->text(), office::BackupsPage::serverText(fixture.connection().description.translated(),
                                                               fixture.database().serverDatabase()));
        // The command is also spelled out here, since the comparison above takes its text from the
        // page's own function and would not notice a wrong command.
        QVERIFY(note->text().contains(u"pg_dump -Fc -f gai.dump %1"_s.arg(fixture.database().serverDatabase())));
        // No button at all may be on the page, so neither copying nor restoring can be started
        // against a server.
        QCOMPARE(window.backups()->findChildren<QPushButton*>(), QList<QPushButton*>());
    }
};

GAI_OFFICE_TEST_MAIN(TestOfficeBackups)
#include "tst_officebackups.moc"
