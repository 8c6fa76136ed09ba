/*
 * Tests the admin tool on a fresh database for each test function and data row, first through
 * runAdmin() and then as the built program in a child process. A case prepares m_db, sets m_input
 * as the answer to the password question, calls run() and compares the status with m_out and
 * m_err; then it reads the tables back with plain SQL. run() also logs in m_asked the logins a
 * password was requested for, which shows how far the tool got before it stopped. The copy cases
 * read from a SourceFile, a second database apart from m_db.
 */
#include "AdminRun.h"
#include "TempDatabase.h"
#include "TestEngine.h"
#include "db/Passwords.h"
#include "db/Query.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

using namespace Qt::StringLiterals;
using admin::AdminTool;

namespace {

// PassU is left out, as a salted hash can't be written down as an expected value. The order by ID
// makes the rows comparable as a list, each row being its fields joined by "|".
const QString kUserColumns =
    u"SELECT \"ID\", \"NameU\", \"GroupU\", \"DostupU\", \"TriesU\", \"BestU\" FROM \"UsersU\" ORDER BY \"ID\""_s;

// An embedded database of its own to copy from, filled by plain SQL.
class SourceFile {
public:
    // Builds the whole database and closes it again, so the tool later opens a file that no
    // connection of this test holds. A statement that fails ends the test program, since the cases
    // would mean nothing without their source.
    explicit SourceFile(const QStringList& statements)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"source"_s);
        db.setDatabaseName(file());
        if (!db.open())
            qFatal("cannot create %s", qPrintable(file()));
        for (const QString& sql : statements) {
            QSqlQuery q(db);
            if (!q.exec(sql))
                qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
        }
        db.close();
        // Qt warns that a connection is still in use if a handle to it lives when it is removed,
        // so the handle is emptied first; the queries went with the loop above. Removing the name
        // lets the next SourceFile register it again.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(u"source"_s);
    }
    QString folder() const { return m_dir.path(); }
    QString file() const { return m_dir.filePath(db::Session::embeddedFileName()); }

private:
    // Deletes the folder and the database with this object, so a SourceFile has to live until the
    // tool has run.
    QTemporaryDir m_dir;
};

// SQLite sets no length on a TEXT column, so a source can hold a login longer than the target's
// column takes. The copy test relies on that.
const QString kCreateUsers = u"CREATE TABLE UsersU (ID INTEGER PRIMARY KEY, NameU TEXT, PassU TEXT, GroupU TEXT, "
                             "DostupU TEXT DEFAULT '0', TriesU TEXT DEFAULT '0', BestU TEXT DEFAULT '0')"_s;
// The "other shape" source further down repeats these columns without RightAnswer, so a change
// here has to be made there too.
const QString kCreateQuestions = u"CREATE TABLE Questions (ID INTEGER PRIMARY KEY, Question TEXT, Answer1 TEXT, "
                                 "Answer2 TEXT, Answer3 TEXT, Answer4 TEXT, RightAnswer TEXT)"_s;

} // namespace

class TestAdmin : public QObject {
    Q_OBJECT

private slots:
    // The lowest strength keeps the hashing in these tests quick. It holds for this process only
    // and does not reach the program started as a child.
    void initTestCase() { db::passwords::setStrength(db::passwords::Strength::Minimum); }

    // Qt Test calls this before each test function and each data row, so no row sees the users of
    // the one before. The answer is reset as well, because some cases overwrite it; its empty
    // second part means that reading the password went well.
    void init()
    {
        m_db = std::make_unique<TempDatabase>();
        m_input = {u"secret"_s, {}};
        m_asked.clear();
    }
    // Runs after a failed check too, so the database of a failed row is also dropped.
    void cleanup() { m_db.reset(); }

    void badArgumentsAreRefused_data()
    {
        QTest::addColumn<QStringList>("arguments");
        // Only the part between "gai-admin: " and the hint about --help, which the test adds
        // itself.
        QTest::addColumn<QString>("message");

        QTest::newRow("nothing") << QStringList{} << u"no command given"_s;
        QTest::newRow("unknown command") << QStringList{u"drop"_s} << u"unknown command drop"_s;
        QTest::newRow("unknown option") << QStringList{u"--force"_s, u"create-tables"_s} << u"unknown option --force"_s;
        QTest::newRow("folder without folder")
            << QStringList{u"create-tables"_s, u"--folder"_s} << u"--folder needs a folder"_s;
        // An equals sign with nothing after it counts as a missing folder, just like the option
        // standing last.
        QTest::newRow("empty folder") << QStringList{u"--folder="_s, u"create-tables"_s}
                                      << u"--folder needs a folder"_s;
        QTest::newRow("create-tables with an argument")
            << QStringList{u"create-tables"_s, u"now"_s} << u"create-tables takes no arguments"_s;
        QTest::newRow("add-user without group")
            << QStringList{u"add-user"_s, u"ivan"_s} << u"add-user needs LOGIN and GROUP"_s;
        QTest::newRow("password on the command line")
            << QStringList{u"add-user"_s, u"ivan"_s, u"3"_s, u"secret"_s}
            << u"add-user takes LOGIN and GROUP only: the password is read from standard input, never from the "
               "command line"_s;
        QTest::newRow("group 5") << QStringList{u"add-user"_s, u"ivan"_s, u"5"_s}
                                 << u"GROUP must be 1, 2, 3 or 4, not 5"_s;
        // The leading zero is not dropped: 03 is refused, not taken as group 3.
        QTest::newRow("group not a number")
            << QStringList{u"add-user"_s, u"ivan"_s, u"03"_s} << u"GROUP must be 1, 2, 3 or 4, not 03"_s;
        QTest::newRow("empty login") << QStringList{u"add-user"_s, QString(), u"3"_s} << u"the login is empty"_s;
        // One letter more than fits. The same letter 30 times is accepted in
        // addUserStoresAHashedPassword(), although it takes 60 bytes in UTF-8, so the limit counts
        // characters and not bytes.
        QTest::newRow("login too long") << QStringList{u"add-user"_s, QString(31, u'ж'), u"3"_s}
                                        << u"the login is longer than 30 characters"_s;
        QTest::newRow("copy without source")
            << QStringList{u"copy"_s} << u"copy needs one SOURCE, the embedded gai.sqlite to copy from"_s;
    }

    // A bad command line must be refused before it has any effect: no password is asked for,
    // standard output stays empty and no user is stored. The hint about --help belongs to this
    // kind of error alone; the failures tested in addUserFailures() end without it.
    void badArgumentsAreRefused()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        QCOMPARE(run(arguments), admin::kBadArguments);
        QCOMPARE(m_err, u"gai-admin: %1\nTry gai-admin --help for the commands.\n"_s.arg(message));
        QCOMPARE(m_out, QString());
        QVERIFY(m_asked.isEmpty());
        QCOMPARE(m_db->exec(u"SELECT COUNT(*) FROM \"UsersU\""_s), QStringList{u"0"_s});
    }

    void helpShowsTheCommands()
    {
        QCOMPARE(run({u"--help"_s}), admin::kOk);
        QCOMPARE(m_out, AdminTool::usage());
        QVERIFY(m_out.contains(u"add-user LOGIN GROUP"_s));
        QCOMPARE(m_err, QString());
    }

    void createTablesMakesWhatIsMissing()
    {
        // A fresh database has both tables already, so they are dropped to give the command
        // something to make.
        m_db->exec(u"DROP TABLE \"Questions\""_s);
        m_db->exec(u"DROP TABLE \"UsersU\""_s);
        QCOMPARE(run({u"create-tables"_s}), admin::kOk);
        QCOMPARE(m_out, u"The tables UsersU and Questions are ready in %1.\n"_s.arg(description()));
        // Only the name is given, so the three zeros read back can come only from the column
        // defaults the command created.
        m_db->exec(u"INSERT INTO \"UsersU\" (\"NameU\") VALUES ('new')"_s);
        QCOMPARE(m_db->exec(u"SELECT \"DostupU\", \"TriesU\", \"BestU\" FROM \"UsersU\""_s), QStringList{u"0|0|0"_s});
        QCOMPARE(m_db->exec(u"SELECT COUNT(*) FROM \"Questions\""_s), QStringList{u"0"_s});

        // Once there, they stay as they are.
        QCOMPARE(run({u"create-tables"_s}), admin::kOk);
        QCOMPARE(m_db->exec(u"SELECT \"NameU\" FROM \"UsersU\""_s), QStringList{u"new"_s});
    }

    void folderOptionNamesAnotherProgramFolder()
    {
        QTemporaryDir other;
        // run() still passes the folder of m_db, so the file turning up in the other folder shows
        // that the option wins.
        QCOMPARE(run({u"--folder"_s, other.path(), u"create-tables"_s}), admin::kOk);
        QVERIFY(QFile::exists(QDir(other.path()).filePath(db::Session::embeddedFileName())));
        // The form with an equals sign is read as well. A folder that does not exist is a failure
        // of the work, kFailed, and not a bad argument; the tool does not create it.
        QCOMPARE(run({u"--folder=%1"_s.arg(other.filePath(u"missing"_s)), u"create-tables"_s}), admin::kFailed);
        QVERIFY2(m_err.startsWith(u"gai-admin: The database folder does not exist"_s), qPrintable(m_err));
    }

    void addUserStoresAHashedPassword()
    {
        m_input = {u"пароль 1"_s, {}};
        QCOMPARE(run({u"add-user"_s, u"иванов"_s, u"1"_s}), admin::kOk);
        // The password is asked for once, and with the login it is for.
        QCOMPARE(m_asked, QStringList{u"иванов"_s});
        QCOMPARE(m_out, u"Added user иванов (group 1) to %1.\n"_s.arg(description()));
        QCOMPARE(m_db->exec(kUserColumns), QStringList{u"1|иванов|1|0|0|0"_s});
        const QString stored = m_db->exec(u"SELECT \"PassU\" FROM \"UsersU\""_s).value(0);
        QVERIFY(db::passwords::isHash(stored));
        QVERIFY(db::passwords::verify(stored, u"пароль 1"_s));
        // The password holds a space, so a tool that kept only its first word would be caught
        // here.
        QVERIFY(!db::passwords::verify(stored, u"пароль"_s));

        // A login of exactly the column's size fits.
        QCOMPARE(run({u"add-user"_s, QString(30, u'ж'), u"3"_s}), admin::kOk);
        QCOMPARE(m_db->exec(u"SELECT \"NameU\" FROM \"UsersU\" WHERE \"GroupU\" = '3'"_s),
                 QStringList{QString(30, u'ж')});
    }

    // The column "asked" tells whether the tool got as far as the password. The "%1" in a message
    // is filled with the database's description by the test, as that is known only once the
    // database exists; a message without it comes out unchanged.
    void addUserFailures_data()
    {
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("inputError");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("asked");

        // A taken login is found before the password question, so nobody types a password for
        // nothing.
        QTest::newRow("login taken") << true << u"x"_s << QString() << u"a user with login ivan exists already in %1"_s
                                     << false;
        // The reason comes from the reading of the password, and the tool prints it word for word.
        QTest::newRow("passwords differ")
            << false << QString() << u"the two passwords differ"_s << u"the two passwords differ"_s << true;
        // Reading went well here but gave nothing, so this refusal is the tool's own.
        QTest::newRow("empty password") << false << QString() << QString() << u"the password is empty"_s << true;
    }

    void addUserFailures()
    {
        QFETCH(bool, exists);
        QFETCH(QString, password);
        QFETCH(QString, inputError);
        QFETCH(QString, message);
        QFETCH(bool, asked);
        if (exists)
            m_db->addUser(u"ivan"_s, u"old"_s, u"3"_s);
        m_input = {password, inputError};
        // Group 2 is asked for while the existing user has group 3, so an overwritten row would
        // show in the last check.
        QCOMPARE(run({u"add-user"_s, u"ivan"_s, u"2"_s}), admin::kFailed);
        QCOMPARE(m_err, u"gai-admin: %1\n"_s.arg(message.arg(description())));
        QCOMPARE(m_asked.isEmpty(), !asked);
        QCOMPARE(m_db->exec(u"SELECT \"PassU\", \"GroupU\" FROM \"UsersU\""_s),
                 exists ? QStringList{u"old|3"_s} : QStringList{});
    }

    // A copy must keep keys, NULLs and values as they are, cut only what is too long, and say how
    // many texts it cut.
    void copyBringsEveryRowWithItsKey()
    {
        // The keys have gaps, 3 and 8 for users, 1 and 5 for questions, so renumbered rows would
        // show. The second login has 35 letters for a column of 30, which makes the one cut text
        // in the report. The NULLs must arrive as NULL and not as empty texts.
        const SourceFile source(
            {kCreateUsers, kCreateQuestions, u"INSERT INTO UsersU VALUES (3, 'иванов', 'h1', '1', '-1', '2', '7')"_s,
             u"INSERT INTO UsersU VALUES (8, '%1', NULL, '3', '0', '0', NULL)"_s.arg(QString(35, u'я')),
             u"INSERT INTO Questions VALUES (1, 'Знак?', 'а', 'б', 'в', 'г', '2')"_s,
             u"INSERT INTO Questions VALUES (5, 'q5', NULL, NULL, NULL, NULL, '4')"_s});
        QCOMPARE(run({u"copy"_s, source.folder()}), admin::kOk);
        QCOMPARE(m_err, QString());
        QCOMPARE(m_out, u"Copied 2 users and 2 questions from %1 to %2.\nTexts longer than their column, cut to its "
                        "size: 1.\n"_s.arg(QDir::toNativeSeparators(source.file()), description()));
        QCOMPARE(m_db->exec(u"SELECT \"ID\", \"NameU\", \"PassU\", \"GroupU\", \"DostupU\", \"TriesU\", \"BestU\" "
                            "FROM \"UsersU\" ORDER BY \"ID\""_s),
                 (QStringList{u"3|иванов|h1|1|-1|2|7"_s, u"8|%1|<null>|3|0|0|<null>"_s.arg(QString(30, u'я'))}));
        QCOMPARE(m_db->exec(u"SELECT \"ID\", \"Question\", \"Answer1\", \"Answer4\", \"RightAnswer\" FROM "
                            "\"Questions\" ORDER BY \"ID\""_s),
                 (QStringList{u"1|Знак?|а|г|2"_s, u"5|q5|<null>|<null>|4"_s}));

        // The program adds the next user after the copied ones.
        db::Query users;
        users.setSession(&m_db->session());
        users.setRequestLive(true);
        users.addSql(u"SELECT * FROM \":GAI:UsersU.DB\""_s);
        users.open();
        // The highest copied key is 8, so the new row must get 9. A key sequence does not move on
        // by itself when rows are inserted with explicit keys, and this catches a copy that leaves
        // it behind.
        users.append();
        // Fields count from 0 in the order of the columns: 1 is NameU, and 0 is the key, which is
        // there to read after post().
        users.setFieldText(1, u"new"_s);
        users.post();
        QCOMPARE(users.fieldText(0), u"9"_s);
    }

    void copyFailuresChangeNothing_data()
    {
        QTest::addColumn<QString>("source");  // which source
        // The test replaces both marks, since the paths are known only at run time.
        QTest::addColumn<QString>("message"); // <file>: the source, <target>: the database

        QTest::newRow("target not empty")
            << u"good"_s << u"<target> already holds 1 user and 0 questions: copy only into empty tables"_s;
        QTest::newRow("no source") << u"missing"_s << u"no embedded database to copy from at <file>"_s;
        QTest::newRow("source lacks a table") << u"users only"_s << u"<file> has no table Questions"_s;
        QTest::newRow("source table of another shape")
            << u"other shape"_s << u"Cannot read table Questions: it has no column RightAnswer"_s;
    }

    // Whatever is wrong, the target must look as it did before. In the last two cases the source's
    // user table is in order, so a copy that wrote the users before checking Questions would leave
    // the user with key 4 behind.
    void copyFailuresChangeNothing()
    {
        QFETCH(QString, source);
        QFETCH(QString, message);
        const QString users = u"INSERT INTO UsersU (ID, NameU) VALUES (4, 'u4')"_s;
        // The table of users alone is the "users only" case as it stands; the branches below add
        // what the other cases need.
        QStringList statements{kCreateUsers, users};
        if (source == u"good"_s) {
            statements.append(kCreateQuestions);
            // This one row makes the target "1 user and 0 questions", which is enough to refuse
            // the copy.
            m_db->addUser(u"present"_s, u"h"_s, u"3"_s);
        } else if (source == u"other shape"_s) {
            statements.append(
                u"CREATE TABLE Questions (ID INTEGER PRIMARY KEY, Question TEXT, Answer1 TEXT, Answer2 TEXT, "
                "Answer3 TEXT, Answer4 TEXT)"_s);
        }
        // For "missing" the object serves only for its temporary folder, in which no file
        // none.sqlite exists.
        const SourceFile file(source == u"missing"_s ? QStringList{} : statements);
        const QString path = source == u"missing"_s ? file.folder() + u"/none.sqlite"_s : file.file();
        // One row in the "good" case, none in the others.
        const QStringList before = m_db->exec(kUserColumns);

        QCOMPARE(run({u"copy"_s, path}), admin::kFailed);
        const QString expected =
            QString(message).replace(u"<file>"_s, QDir::toNativeSeparators(path)).replace(u"<target>"_s, description());
        // Only the start is compared, so the tool may add details after the message.
        QVERIFY2(m_err.startsWith(u"gai-admin: "_s + expected), qPrintable(m_err));
        QCOMPARE(m_db->exec(kUserColumns), before);
        QCOMPARE(m_db->exec(u"SELECT COUNT(*) FROM \"Questions\""_s), QStringList{u"0"_s});
    }

    void copyIntoItselfIsRefused()
    {
        if (testengine::isPostgres())
            QSKIP("only an embedded database can be its own source");
        m_db->addUser(u"ivan"_s, u"h"_s, u"3"_s);
        // The source is given as a folder, so the tool has to find the file in it before it can
        // see that both are the same. The table holds a user, yet the refusal must name the real
        // reason and not that the target isn't empty.
        QCOMPARE(run({u"copy"_s, m_db->folder()}), admin::kFailed);
        QCOMPARE(m_err,
                 u"gai-admin: %1 is the database to copy into itself\n"_s.arg(QDir::toNativeSeparators(m_db->file())));
        QCOMPARE(m_db->exec(u"SELECT COUNT(*) FROM \"UsersU\""_s), QStringList{u"1"_s});
    }

    // The program file itself: arguments, standard input and exit status.
    void theProgramReadsThePasswordFromStandardInput_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("input");
        // The bare numbers are what a calling script sees, so a changed value of the tool's
        // constants would show here.
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("error"); // the start of standard error
        QTest::addColumn<QString>("users"); // the user table afterwards

        // Only the first line is the password, and its line end goes whole, carriage return
        // included: the test verifies the stored hash against the bare word.
        QTest::newRow("added") << QStringList{u"add-user"_s, u"петров"_s, u"4"_s} << QByteArray("тайна\r\nmore\n") << 0
                               << QString() << u"1|петров|4|0|0|0"_s;
        QTest::newRow("no input") << QStringList{u"add-user"_s, u"петров"_s, u"4"_s} << QByteArray() << 1
                                  << u"gai-admin: no password on standard input\n"_s << QString();
        QTest::newRow("bad command") << QStringList{u"remove-user"_s} << QByteArray() << 2
                                     << u"gai-admin: unknown command remove-user\n"_s << QString();
    }

    void theProgramReadsThePasswordFromStandardInput()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, input);
        QFETCH(int, status);
        QFETCH(QString, error);
        QFETCH(QString, users);
        QProcess program;
        program.start(QString::fromUtf8(GAI_ADMIN_PROGRAM), QStringList{u"--folder"_s, m_db->folder()} + arguments);
        QVERIFY(program.waitForStarted());
        program.write(input);
        // Gives the program the end of its input. Without it the "no input" row would keep waiting
        // for a line until the time runs out.
        program.closeWriteChannel();
        QVERIFY(program.waitForFinished(60000));
        const QString err = QString::fromUtf8(program.readAllStandardError());
        // An exit code means something only after a normal exit, so this is checked first.
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), status);
        QVERIFY2(err.startsWith(error), qPrintable(err));
        // An empty table gives an empty list, which joins to the empty string the failing rows
        // expect.
        QCOMPARE(m_db->exec(kUserColumns).join(u';'), users);
        if (status == 0) {
            QVERIFY(db::passwords::verify(m_db->exec(u"SELECT \"PassU\" FROM \"UsersU\""_s).value(0), u"тайна"_s));
            QCOMPARE(QString::fromUtf8(program.readAllStandardOutput()),
                     u"Added user петров (group 4) to %1.\n"_s.arg(description()));
        }
    }

    // The program file decodes the pictures an import brings: an SVG road sign with its text needs
    // the fonts of a GUI application, which the program makes without a display. A refusal written
    // to a pipe names every problem, however many.
    void theProgramImportsAsOfficesNeed_data()
    {
        QTest::addColumn<QString>("rows");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("errorLines");

        QString good;
        // Five questions of ticket 1 that all name the same picture file.
        for (int n = 1; n <= 5; ++n)
            good += u"1;%1;Знак?;да;нет;1;sign.svg\n"_s.arg(n);
        QString bad;
        // Five tickets of five questions: n = 7 gives ticket 2, question 3. The right answer 9
        // does not exist among two answers, which makes one problem in each row.
        for (int n = 0; n < 25; ++n)
            bad += u"%1;%2;Знак?;да;нет;9;sign.svg\n"_s.arg(1 + n / 5).arg(1 + n % 5);
        QTest::newRow("an SVG with text") << good << 0 << 0;
        // The refusal's first line and then one line for each of the 25 rows.
        QTest::newRow("25 problems") << bad << 1 << 1 + 25;
    }

    void theProgramImportsAsOfficesNeed()
    {
        QFETCH(QString, rows);
        QFETCH(int, status);
        QFETCH(int, errorLines);
        QTemporaryDir files;
        QFile svg(QDir(files.path()).filePath(u"sign.svg"_s));
        QVERIFY(svg.open(QIODevice::WriteOnly));
        svg.write("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"604\" height=\"225\"><rect width=\"604\" "
                  "height=\"225\" fill=\"white\"/><text x=\"250\" y=\"120\" font-size=\"60\">40</text></svg>\n");
        // Closing writes out what is buffered, so the child process finds the whole file.
        svg.close();
        QFile csv(QDir(files.path()).filePath(u"tickets.csv"_s));
        QVERIFY(csv.open(QIODevice::WriteOnly));
        csv.write((u"Ticket;Number;Question;Answer1;Answer2;RightAnswer;Picture\n"_s + rows).toUtf8());
        csv.close();
        QProcess program;
        program.start(QString::fromUtf8(GAI_ADMIN_PROGRAM),
                      {u"--folder"_s, m_db->folder(), u"import-tickets"_s, csv.fileName()});
        QVERIFY(program.waitForFinished(60000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), status);
        // The first line and every problem, none of them cut.
        const QStringList err = QString::fromUtf8(program.readAllStandardError()).split(u'\n', Qt::SkipEmptyParts);
        QStringList problems;
        // Other lines on standard error, such as messages of Qt itself, are not counted.
        for (const QString& line : err) {
            if (line.startsWith(u"line "_s) || line.startsWith(u"gai-admin: "_s))
                problems.append(line);
        }
        QCOMPARE(problems.size(), errorLines);
        // The five questions share one file, and it is stored once. After a refusal no picture may
        // be left behind.
        QCOMPARE(m_db->exec(u"SELECT COUNT(*) FROM \"TicketPictures\""_s), QStringList{status == 0 ? u"1"_s : u"0"_s});
    }

private:
    // Runs one command on the current database, returns its status and keeps both outputs for the
    // checks. The lambda takes the place of the password prompt: it notes the login and answers
    // with m_input.
    int run(const QStringList& arguments)
    {
        const AdminRun r = runAdmin(m_db->folder(), arguments, [this](const QString& login) {
            m_asked.append(login);
            return m_input;
        });
        m_out = r.out;
        m_err = r.err;
        return r.status;
    }

    // The database as the tool's messages name it. The English wording is taken because the cases
    // here expect English messages.
    QString description() { return m_db->session().connection(u"GAI"_s).description.english(); }

    // Held by pointer so that init() can put a new database in place of the old one.
    std::unique_ptr<TempDatabase> m_db;
    admin::PasswordInput m_input;
    // Still empty after a run that stopped before the password question.
    QStringList m_asked;
    QString m_out;
    QString m_err;
};

GAI_ENGINE_TEST_MAIN(TestAdmin)
#include "tst_admin.moc"
