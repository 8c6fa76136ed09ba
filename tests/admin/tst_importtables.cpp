/*
 * Drives the import-tables command from end to end against real Paradox files and a temporary
 * database. A test writes UsersU.DB and Questions.DB into its source folder, starts the command
 * through run(), and compares the exit status, the messages and the stored rows with what it
 * wrote. The database and the folder are created anew for each test, so expected keys and row
 * counts can be written as constants. run() leaves the output in members that its next call
 * overwrites, so messages have to be checked before another run. The failure cases also compare
 * the database and the source files before and after.
 */
#include "AdminRun.h"
#include "ParadoxWriter.h"
#include "TempDatabase.h"
#include "TestEngine.h"
#include "db/Passwords.h"

#include <QDate>
#include <QDateTime>
#include <QTest>
#include <QTextStream>
#include <QTime>

extern "C" {
#include <paradox.h>
}

using namespace Qt::StringLiterals;
using paradoxwriter::Column;

namespace {

// PassU sits at index 2, and rowsComeOverWithTheirKeys() takes it out by that position. The order
// by ID lets rows be compared with the expected ones index by index.
const QString kUsers = u"SELECT \"ID\", \"NameU\", \"PassU\", \"GroupU\", \"DostupU\", \"TriesU\", \"BestU\" FROM "
                       "\"UsersU\" ORDER BY \"ID\""_s;
// The columns come in the same order as the values of questionRows(), so a stored row can be
// compared with the joined source row directly.
const QString kQuestions = u"SELECT \"ID\", \"Question\", \"Answer1\", \"Answer2\", \"Answer3\", \"Answer4\", "
                           "\"RightAnswer\" FROM \"Questions\" ORDER BY \"ID\""_s;

// Texts the old tables hold: Cyrillic in upper and lower case, quotes of both kinds, the longest
// text a column takes.
QString question(int i)
{
    // Hits i = 0, 97, 194 and so on, so even a short table starts with a text of full width.
    if (i % 97 == 0)
        return QString(255, u'Ж');
    return u"Вопрос №%1: «можно» ли 'так' и \"так\"? ёЁ"_s.arg(i);
}

// Keys run without gaps from firstKey: a count of 3000 with firstKey 10 gives 10 to 3009. Every
// fifth row has no Answer2, and RightAnswer cycles through "1" to "4"; the row at i = 5 therefore
// has an empty Answer2 and the right answer "2".
QList<QVariantList> questionRows(int count, int firstKey = 1)
{
    QList<QVariantList> rows;
    for (int i = 0; i < count; ++i) {
        const QVariant empty;
        rows.append({firstKey + i, question(i), u"Ответ а"_s, i % 5 == 0 ? empty : QVariant(u"ответ б"_s),
                     QString(255, u'я'), u"Щ"_s, QString::number(i % 4 + 1)});
    }
    return rows;
}

} // namespace

// Qt Test finds the tests by slot name: a slot ending in _data fills the table for the slot of the
// same name, which then runs once per row with init() and cleanup() around each of these runs.
class TestImportTables : public QObject {
    Q_OBJECT

private slots:
    // Set once for the whole process, before the first test: the tests check that passwords are
    // hashed, not how costly the hash is.
    void initTestCase() { db::passwords::setStrength(db::passwords::Strength::Minimum); }

    // Runs before every data row too, not just before each test function. m_out and m_err are not
    // cleared here, so they mean nothing until the test has called run().
    void init()
    {
        m_db = std::make_unique<TempDatabase>();
        m_source = std::make_unique<QTemporaryDir>();
    }
    void cleanup()
    {
        // Qt Test calls cleanup() after a failed test as well, so neither the database nor the
        // folder lives on into the next one.
        m_db.reset();
        m_source.reset();
    }

    void rowsComeOverWithTheirKeys_data()
    {
        QTest::addColumn<int>("codePage");
        QTest::newRow("866") << 866;
        QTest::newRow("1251") << 1251;
    }

    // Written in either code page, imported, read back equal; passwords only as hashes.
    void rowsComeOverWithTheirKeys()
    {
        // The code page goes to the writer but not to the command line, so the import has to learn
        // it from the files; the expected output then names it.
        QFETCH(int, codePage);
        // « and » are no characters of 866: only 1251 carries them.
        const auto fit = [codePage](QString text) {
            // text is a copy, so replace() leaves the caller's string alone. The result goes into
            // the rows that are both written and expected, which keeps the later comparison exact.
            return codePage == 866 ? text.replace(u'«', u'"').replace(u'»', u'"') : text;
        };
        // The keys have gaps (3, 7, 9), so an import that numbered the rows itself would be
        // noticed. Row 7 has names and passwords of 30 letters and three empty values, which must
        // arrive as 0; row 9 has no password, which must arrive as the hash of an empty text.
        QList<QVariantList> users{
            {3, u"Иванов И.И."_s, u"пароль 'один'"_s, u"1"_s, u"-1"_s, u"12"_s, u"20"_s},
            {7, QString(30, u'ы'), QString(30, u'П'), u"3"_s, QVariant(), QVariant(), QVariant()},
            {9, u"petrov \"P\""_s, QVariant(), u"4"_s, u"0"_s, u"0"_s, u"0"_s},
        };
        QList<QVariantList> questions = questionRows(3000, 10);
        for (QVariantList& row : questions)
            row[1] = fit(row[1].toString());
        paradoxwriter::write(file(u"UsersU.DB"_s), paradoxwriter::usersColumns(), users, codePage);
        paradoxwriter::write(file(u"Questions.DB"_s), paradoxwriter::questionsColumns(), questions, codePage);
        // Taken before the first run, to prove at the end that importing left the sources as they
        // were.
        const QByteArray usersBytes = paradoxwriter::contents(file(u"UsersU.DB"_s));
        const QByteArray questionsBytes = paradoxwriter::contents(file(u"Questions.DB"_s));

        QCOMPARE(run({u"import-tables"_s, m_source->path()}), admin::kOk);
        QCOMPARE(m_err, QString());
        // All arguments go into one arg() call, which replaces the markers in a single pass: a
        // percent sign inside a path is not taken for another marker. The password count is 3
        // because the empty password of row 9 is hashed as well.
        QCOMPARE(m_out,
                 u"Read %1: 3 rows, code page %3\nRead %2: 3000 rows, code page %3\n"
                 "Imported 3 rows into UsersU from %1.\nImported 3000 rows into Questions from %2.\n"
                 "Passwords stored as Argon2id hashes, none in the clear: 3.\nDatabase: %4\n"_s.arg(
                     native(u"UsersU.DB"_s), native(u"Questions.DB"_s), QString::number(codePage), description()));

        const QStringList stored = m_db->exec(kUsers);
        QCOMPARE(stored.size(), 3);
        // In key order, like the stored rows; the last is the missing password of row 9, checked
        // as an empty text.
        const QStringList passwords{u"пароль 'один'"_s, QString(30, u'П'), QString()};
        QStringList expected{u"3|Иванов И.И.|1|-1|12|20"_s, u"7|%1|3|0|0|0"_s.arg(QString(30, u'ы')),
                             u"9|petrov \"P\"|4|0|0|0"_s};
        for (int i = 0; i < 3; ++i) {
            QStringList fields = stored.at(i).split(u'|');
            // Splitting "3|Иванов И.И.|hash|1|-1|12|20" gives seven fields; without the hash, six
            // remain to compare. This works as long as no test value contains the separator
            // itself.
            const QString hash = fields.takeAt(2);
            QVERIFY2(db::passwords::isHash(hash), qPrintable(hash));
            QVERIFY(db::passwords::verify(hash, passwords.at(i)));
            // A hash check that accepted everything would pass the line above, so a password with
            // one letter added must be rejected.
            QVERIFY(!db::passwords::verify(hash, passwords.at(i) + u"x"_s));
            QCOMPARE(fields.join(u'|'), expected.at(i));
        }
        const QStringList storedQuestions = m_db->exec(kQuestions);
        QCOMPARE(storedQuestions.size(), questions.size());
        for (qsizetype i = 0; i < questions.size(); ++i) {
            QStringList fields;
            // An empty variant turns into an empty string, so a row without Answer2 is expected as
            // two separators in a row.
            for (const QVariant& v : questions.at(i))
                fields.append(v.toString());
            QCOMPARE(storedQuestions.at(i), fields.join(u'|'));
        }
        // Not a byte of the old files changed.
        QCOMPARE(paradoxwriter::contents(file(u"UsersU.DB"_s)), usersBytes);
        QCOMPARE(paradoxwriter::contents(file(u"Questions.DB"_s)), questionsBytes);

        // Once imported, the tables are no longer empty: a second run is refused and changes nothing.
        const QStringList before = dump();
        // The hashes are part of dump(), so the comparison below would also notice a password
        // hashed anew, not just added or lost rows.
        QCOMPARE(run({u"import-tables"_s, m_source->path()}), admin::kFailed);
        QVERIFY2(m_err.startsWith(u"gai-admin: %1 already holds 3 rows in UsersU: import into empty tables, or add "
                                  "the rows after them with --append"_s.arg(description())),
                 qPrintable(m_err));
        QCOMPARE(dump(), before);
    }

    // A trigger of the target's own records every value written to PassU, inserted or updated:
    // only hashes ever arrive.
    void noClearPasswordReachesTheDatabase()
    {
        // Has to exist before the triggers that write to it.
        m_db->exec(u"CREATE TABLE \"Seen\" (v TEXT)"_s);
        // PostgreSQL needs the trigger body as a function and then takes both events in one
        // trigger; the other branch writes the body inline and makes one trigger for each event.
        if (testengine::isPostgres()) {
            m_db->exec(u"CREATE FUNCTION seen() RETURNS trigger AS $$ BEGIN INSERT INTO \"Seen\" VALUES "
                       "(NEW.\"PassU\"); RETURN NEW; END $$ LANGUAGE plpgsql"_s);
            m_db->exec(u"CREATE TRIGGER seen BEFORE INSERT OR UPDATE ON \"UsersU\" FOR EACH ROW EXECUTE FUNCTION "
                       "seen()"_s);
        } else {
            for (const QString& event : {u"INSERT"_s, u"UPDATE"_s})
                m_db->exec(u"CREATE TRIGGER seen_%1 BEFORE %1 ON \"UsersU\" BEGIN INSERT INTO \"Seen\" VALUES "
                           "(NEW.\"PassU\"); END"_s.arg(event));
        }
        QList<QVariantList> users;
        QStringList passwords;
        for (int i = 0; i < 20; ++i) {
            passwords.append(u"секрет%1"_s.arg(i));
            users.append({i + 1, u"user%1"_s.arg(i), passwords.constLast(), u"3"_s, u"0"_s, u"0"_s, u"0"_s});
        }
        paradoxwriter::write(file(u"UsersU.DB"_s), paradoxwriter::usersColumns(), users, 866);
        QCOMPARE(run({u"import-tables"_s, m_source->path()}), admin::kOk);
        const QStringList seen = m_db->exec(u"SELECT v FROM \"Seen\""_s);
        // One write for each row. An import that stored the rows first and hashed them in a second
        // step would leave 40 entries here, half of them in the clear.
        QCOMPARE(seen.size(), 20);
        for (qsizetype i = 0; i < seen.size(); ++i) {
            QVERIFY2(db::passwords::isHash(seen.at(i)), qPrintable(seen.at(i)));
            QVERIFY(!passwords.contains(seen.at(i)));
        }
        // Seen has no column to order by but the value itself, so both sides are sorted by it.
        // Equal lists mean that the recorded values are the ones that stayed in the table.
        QCOMPARE(m_db->exec(u"SELECT \"PassU\" FROM \"UsersU\" ORDER BY \"PassU\""_s),
                 m_db->exec(u"SELECT v FROM \"Seen\" ORDER BY v"_s));
    }

    void appendGivesNewKeysAfterThePresentOnes()
    {
        // These two rows take keys 1 and 2, the same keys the file below uses.
        m_db->addUser(u"present"_s, u"h"_s, u"1"_s);
        m_db->addUser(u"second"_s, u"h"_s, u"2"_s);
        // The old keys collide with the present ones: they are not kept.
        paradoxwriter::write(file(u"UsersU.DB"_s), paradoxwriter::usersColumns(),
                             {{1, u"новый"_s, u"x"_s, u"3"_s, u"-1"_s, u"0"_s, u"0"_s},
                              {2, u"ещё"_s, u"y"_s, u"3"_s, u"0"_s, u"1"_s, u"5"_s}},
                             1251);
        // Questions.DB is not written at all: one table is enough for success, and the missing one
        // is reported in the output.
        QCOMPARE(run({u"import-tables"_s, u"--append"_s, m_source->path()}), admin::kOk);
        QCOMPARE(m_err, QString());
        QVERIFY2(m_out.startsWith(u"Read %1: 2 rows, code page 1251\nNot found in %2: Questions.DB\n"_s.arg(
                     native(u"UsersU.DB"_s), QDir::toNativeSeparators(m_source->path()))),
                 qPrintable(m_out));
        QVERIFY(m_out.contains(u"Imported 2 rows into UsersU from %1 with new keys.\n"_s.arg(native(u"UsersU.DB"_s))));
        // The present rows are unchanged, and the imported ones follow in file order: old key 1
        // becomes 3, old key 2 becomes 4.
        QCOMPARE(m_db->exec(u"SELECT \"ID\", \"NameU\", \"GroupU\", \"TriesU\", \"BestU\" FROM \"UsersU\" ORDER BY "
                            "\"ID\""_s),
                 (QStringList{u"1|present|1|0|0"_s, u"2|second|2|0|0"_s, u"3|новый|3|0|0"_s, u"4|ещё|3|1|5"_s}));
        // The password must follow its row to the new key: key 4 is the second row of the file,
        // whose password is "y".
        QVERIFY(
            db::passwords::verify(m_db->exec(u"SELECT \"PassU\" FROM \"UsersU\" WHERE \"ID\" = 4"_s).value(0), u"y"_s));
    }

    // Old tables may hold numbers, truth values and dates where the new ones hold text; each
    // becomes its text form.
    void everyFieldTypeBecomesText_data()
    {
        QTest::addColumn<int>("type");
        // The width of the field in bytes, handed to the writer together with the type.
        QTest::addColumn<int>("size");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("text");

        // NameU is a text column, so an empty number stays an empty text here and does not become
        // 0, as it does for TriesU in the same row.
        QTest::newRow("short") << int(pxfShort) << 2 << QVariant(-12) << u"-12"_s;
        QTest::newRow("short empty") << int(pxfShort) << 2 << QVariant() << QString();
        QTest::newRow("long") << int(pxfLong) << 4 << QVariant(2147483647) << u"2147483647"_s;
        QTest::newRow("long zero") << int(pxfLong) << 4 << QVariant(0) << u"0"_s;
        QTest::newRow("autoincrement") << int(pxfAutoInc) << 4 << QVariant(42) << u"42"_s;
        // Whole numbers lose the decimal point, and large ones are written out in full: 1e15 must
        // not arrive in exponent form.
        QTest::newRow("number whole") << int(pxfNumber) << 8 << QVariant(3.0) << u"3"_s;
        QTest::newRow("number fraction") << int(pxfNumber) << 8 << QVariant(-2.5) << u"-2.5"_s;
        QTest::newRow("number large") << int(pxfNumber) << 8 << QVariant(1e15) << u"1000000000000000"_s;
        QTest::newRow("number empty") << int(pxfNumber) << 8 << QVariant() << QString();
        QTest::newRow("currency") << int(pxfCurrency) << 8 << QVariant(10.25) << u"10.25"_s;
        // True becomes -1, the form DostupU also has in the rows of the other tests.
        QTest::newRow("logical true") << int(pxfLogical) << 1 << QVariant(true) << u"-1"_s;
        QTest::newRow("logical false") << int(pxfLogical) << 1 << QVariant(false) << u"0"_s;
        // Dates are day.month.year with leading zeros, whatever the locale of the machine running
        // the test.
        QTest::newRow("date") << int(pxfDate) << 4 << QVariant(QDate(1998, 3, 7)) << u"07.03.1998"_s;
        QTest::newRow("time") << int(pxfTime) << 4 << QVariant(QTime(13, 5, 9)) << u"13:05:09"_s;
        QTest::newRow("timestamp") << int(pxfTimestamp) << 8
                                   << QVariant(QDateTime(QDate(2001, 12, 31), QTime(23, 59, 58)))
                                   << u"31.12.2001 23:59:58"_s;
    }

    void everyFieldTypeBecomesText()
    {
        QFETCH(int, type);
        QFETCH(int, size);
        QFETCH(QVariant, value);
        QFETCH(QString, text);
        // NameU of that type; the key has a name of its own and the columns another order, with
        // one column the new table does not have.
        const QList<Column> columns{{"Nr", pxfLong, 4},      {"NameU", type, size},     {"BestU", pxfAlpha, 10},
                                    {"Note", pxfAlpha, 20},  {"GroupU", pxfShort, 2},   {"PassU", pxfAlpha, 20},
                                    {"TriesU", pxfShort, 2}, {"DostupU", pxfLogical, 1}};
        // The values follow the columns above, not the order of the new table: 5 is Nr, the tested
        // value NameU, "7" BestU, 3 GroupU, then the password, an empty TriesU and true for
        // DostupU.
        paradoxwriter::write(file(u"UsersU.DB"_s), columns,
                             {{5, value, u"7"_s, u"заметка"_s, 3, u"p"_s, QVariant(), true}}, 866);
        QCOMPARE(run({u"import-tables"_s, m_source->path()}), admin::kOk);
        QVERIFY2(m_out.contains(u"Columns left out of %1: Note\n"_s.arg(native(u"UsersU.DB"_s))), qPrintable(m_out));
        // Nr has supplied the ID in spite of its name, the logical DostupU gives -1, and the empty
        // TriesU gives 0.
        QCOMPARE(
            m_db->exec(u"SELECT \"ID\", \"NameU\", \"GroupU\", \"DostupU\", \"TriesU\", \"BestU\" FROM \"UsersU\""_s),
            QStringList{u"5|%1|3|-1|0|7"_s.arg(text)});
    }

    // A memo column the import needs is refused by name; one it leaves out only needs its memo
    // file present.
    void memoFields()
    {
        QList<Column> columns = paradoxwriter::questionsColumns();
        columns.append({"Comment", pxfMemoBLOb, 20});
        // The memo text of 300 letters is far longer than the 20 bytes its column has in the
        // record, yet the import succeeds because it leaves Comment out.
        paradoxwriter::write(file(u"Questions.DB"_s), columns,
                             {{1, u"Вопрос"_s, u"а"_s, u"б"_s, u"в"_s, u"г"_s, u"2"_s, QString(300, u'ш')}}, 866);
        QCOMPARE(run({u"import-tables"_s, m_source->path()}), admin::kOk);
        QCOMPARE(m_db->exec(kQuestions), QStringList{u"1|Вопрос|а|б|в|г|2"_s});
        QVERIFY(m_out.contains(u"Columns left out of %1: Comment\n"_s.arg(native(u"Questions.DB"_s))));

        // Now Question itself is the memo column. Its text has just six letters, but the column is
        // refused for its type, not its length.
        columns[1] = {"Question", pxfMemoBLOb, 20};
        paradoxwriter::write(file(u"Questions.DB"_s), columns,
                             {{1, u"Вопрос"_s, u"а"_s, u"б"_s, u"в"_s, u"г"_s, u"2"_s, QVariant()}}, 866);
        // The first import filled Questions. Without emptying it, the run would fail because of
        // the present row and never show the message about the memo field.
        m_db->exec(u"DELETE FROM \"Questions\""_s);
        QCOMPARE(run({u"import-tables"_s, m_source->path()}), admin::kFailed);
        QCOMPARE(m_err, u"gai-admin: %1, row 1, column Question: memo fields cannot be read; make the column an "
                        "alpha field in the old program\n"_s.arg(native(u"Questions.DB"_s)));
        QCOMPARE(m_db->exec(kQuestions), QStringList{});
    }

    void codePageCanBeOverridden()
    {
        // "Ш" is byte 0x98 in 866; read as 1251 that byte is no character at all, while "ЖЖ"
        // (0x86 0x86) reads as "††".
        paradoxwriter::write(file(u"Questions.DB"_s), paradoxwriter::questionsColumns(),
                             {{1, u"ЖЖ"_s, u"а"_s, u"б"_s, u"в"_s, u"г"_s, u"1"_s}}, 866);
        // The file says 866, but the option wins: left to the file's own code page, the import
        // would store "ЖЖ".
        QCOMPARE(run({u"import-tables"_s, u"--codepage"_s, u"1251"_s, m_source->path()}), admin::kOk);
        QCOMPARE(m_db->exec(u"SELECT \"Question\" FROM \"Questions\""_s), QStringList{u"††"_s});
        QVERIFY(m_out.contains(u"code page 1251"_s));
    }

    // The damage names are matched by string in the test function below; a name that no branch
    // there knows leaves the file intact, as "byte" does on purpose.
    void failuresChangeNothing_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("message"); // after "gai-admin: <file> "
        // The target already holds a row in each table, and --append keeps that from being the
        // reason for refusal. "duplicate" goes without it, since new keys would make equal old
        // ones harmless; its message also shows that keys are checked before the target's rows
        // are.
        const QStringList kAppend{u"--append"_s};

        QTest::newRow("encrypted") << u"password"_s << kAppend
                                   << u"is protected by a password (encrypted): remove the password in the old program "
                                      "and try again"_s;
        // The file is filled with the letter x, whose code is 120, so that is the version found in
        // its header.
        QTest::newRow("not a table") << u"text"_s << kAppend << u"is not a Paradox table: unknown format version 120"_s;
        QTest::newRow("empty file") << u"empty"_s << kAppend
                                    << u"is not a Paradox table: 0 bytes are too few for a table header"_s;
        QTest::newRow("index file") << u"index"_s << kAppend
                                    << u"is not a Paradox table but one of its index files (file type 1)"_s;
        QTest::newRow("truncated") << u"truncated"_s << kAppend << u"is truncated: its header promises"_s;
        QTest::newRow("header cut off") << u"header cut"_s << kAppend << u"is truncated: its header alone takes"_s;
        // The 40 rows written below are all in the blocks; only the count in the header is moved
        // by one, up here and down in the next case.
        QTest::newRow("more records than blocks hold")
            << u"count up"_s << kAppend << u"is damaged: its header counts 41 records, its blocks hold 40"_s;
        QTest::newRow("fewer records than blocks hold")
            << u"count down"_s << kAppend << u"is damaged: its header counts 39 records, its blocks hold 40"_s;
        QTest::newRow("record size") << u"record size"_s << kAppend
                                     << u"is damaged: its header gives records of 105 bytes, its fields take 104"_s;
        QTest::newRow("block count") << u"blocks"_s << kAppend << u"is truncated: its header promises 9 blocks"_s;
        QTest::newRow("block loop") << u"loop"_s << kAppend << u"is damaged: its block 1 is linked twice"_s;
        QTest::newRow("block fill") << u"fill"_s << kAppend << u"is damaged: block 1 claims"_s;
        QTest::newRow("missing memo file")
            << u"memo"_s << kAppend << u"has memo fields, but its memo file <mb> is missing"_s;
        QTest::newRow("missing column") << u"column"_s << kAppend << u"has no column TriesU"_s;
        // The file is written in 866 and read as 1251, and its first name begins with "Ш", the
        // byte 0x98.
        QTest::newRow("byte outside the code page")
            << u"byte"_s << QStringList{u"--append"_s, u"--codepage"_s, u"1251"_s}
            << u", row 1, column NameU: byte 0x98 is no character of code page 1251"_s;
        // Row 4 has key 4 from the start, so three rows share it; the message names the first two.
        QTest::newRow("duplicate key") << u"duplicate"_s << QStringList{}
                                       << u": rows 1 and 2 have the same key 4; give the rows new keys with --append"_s;
    }

    // Each refusal names the file, leaves the database exactly as it was and the files untouched.
    void failuresChangeNothing()
    {
        QFETCH(QString, damage);
        QFETCH(QStringList, options);
        QFETCH(QString, message);
        // One row in each table, so that dump() has something an unwanted change could destroy.
        m_db->addUser(u"present"_s, u"h"_s, u"1"_s);
        m_db->addQuestion(u"есть"_s, {u"1"_s, u"2"_s, u"3"_s, u"4"_s}, u"1"_s);
        const QString users = file(u"UsersU.DB"_s);
        // A good question table beside it: nothing of it may arrive either.
        paradoxwriter::write(file(u"Questions.DB"_s), paradoxwriter::questionsColumns(), questionRows(5), 1251);

        QList<QVariantList> rows;
        // Forty rows keep the record count within a single byte, which the count cases below rely
        // on. Every name begins with "Ш" for the "byte" case.
        for (int i = 0; i < 40; ++i)
            rows.append({i + 1, u"Ш%1"_s.arg(i), u"p"_s, u"3"_s, u"0"_s, u"0"_s, u"0"_s});
        QList<Column> columns = paradoxwriter::usersColumns();
        if (damage == u"password"_s) {
            // These first cases need a different table, so they are made by the writer itself; the
            // others start from a good file and change its bytes afterwards.
            paradoxwriter::write(users, columns, rows, 866, "secret");
        } else if (damage == u"memo"_s) {
            columns[2] = {"PassU", pxfMemoBLOb, 20};
            paradoxwriter::write(users, columns, rows, 866);
            // The removal has to succeed: this also proves that the writer made a memo file, so
            // its absence is really what the import meets.
            QVERIFY(QFile::remove(file(u"UsersU.MB"_s)));
        } else if (damage == u"column"_s) {
            // Index 5 is TriesU. The value has to leave each row along with the column, or the
            // values after it would land in the wrong fields.
            columns.removeAt(5);
            for (QVariantList& row : rows)
                row.removeAt(5);
            paradoxwriter::write(users, columns, rows, 866);
        } else if (damage == u"duplicate"_s) {
            rows[0][0] = 4;
            rows[1][0] = 4;
            paradoxwriter::write(users, columns, rows, 866);
        } else {
            paradoxwriter::write(users, columns, rows, 866);
        }
        QByteArray bytes = paradoxwriter::contents(users);
        // Stops here if the writer made an unexpectedly small file, before the fixed offsets below
        // reach into it.
        QVERIFY(bytes.size() > 2048);
        // Stores the low byte first, as the table header does: 104 * 200 = 20800 = 0x5140 is
        // written as 0x40, 0x51.
        const auto put16 = [&bytes](int at, int value) {
            bytes[at] = char(value & 0xff);
            bytes[at + 1] = char(value >> 8 & 0xff);
        };
        // The header gives its own length at offset 2, and the first block starts right behind it.
        // Without the uchar casts a byte from 0x80 up could count as negative and spoil the sum.
        const int headerSize = uchar(bytes[2]) | uchar(bytes[3]) << 8;
        // Each branch breaks one thing and leaves the rest valid, so that just the intended check
        // can fail. In the block behind the header, the first word is the link to the next block,
        // set to 1 so that block 1 points to itself; the word at offset 4 is its fill, set to 200
        // records of 104 bytes, far beyond the 40 present.
        if (damage == u"text"_s)
            bytes = QByteArray(3000, 'x');
        else if (damage == u"empty"_s)
            bytes.clear();
        else if (damage == u"index"_s)
            bytes[4] = 1;
        else if (damage == u"truncated"_s)
            bytes.chop(100);
        else if (damage == u"header cut"_s)
            bytes.truncate(headerSize - 10);
        else if (damage == u"count up"_s || damage == u"count down"_s)
            bytes[6] = char(damage == u"count up"_s ? 41 : 39);
        else if (damage == u"record size"_s)
            put16(0, 105);
        else if (damage == u"blocks"_s)
            put16(0x0C, 9);
        else if (damage == u"loop"_s)
            put16(headerSize, 1);
        else if (damage == u"fill"_s)
            put16(headerSize + 4, 104 * 200);
        // The cases listed here are complete as the writer left them; only the files changed byte
        // by byte go back to disk.
        if (damage != u"password"_s && damage != u"memo"_s && damage != u"column"_s && damage != u"duplicate"_s &&
            damage != u"byte"_s)
            paradoxwriter::overwrite(users, bytes);
        // Taken after the damage and before the run, so the comparisons below show what the
        // command did and not what the preparation did.
        const QStringList before = dump();
        const QByteArray source = paradoxwriter::contents(users);
        const QByteArray questions = paradoxwriter::contents(file(u"Questions.DB"_s));

        QCOMPARE(run(QStringList{u"import-tables"_s} + options + QStringList{m_source->path()}), admin::kFailed);
        // Messages that start with a comma or a colon follow the path directly, as in "UsersU.DB,
        // row 1"; the others need a space between. The memo file's path is filled in here because
        // the data function runs before the folder exists.
        const QString expected = u"gai-admin: %1%2%3"_s.arg(
            native(u"UsersU.DB"_s), message.startsWith(u',') || message.startsWith(u':') ? QString() : u" "_s,
            QString(message).replace(u"<mb>"_s, native(u"UsersU.MB"_s)));
        // Compares the beginning only, since several expected texts stop before details such as
        // byte counts.
        QVERIFY2(m_err.startsWith(expected), qPrintable(m_err + u"\nexpected: "_s + expected));
        // One newline, at the very end: a refusal is a single line, with no second error after it.
        QVERIFY2(m_err.endsWith(u'\n') && m_err.count(u'\n') == 1, qPrintable(m_err));
        QCOMPARE(dump(), before);
        QCOMPARE(paradoxwriter::contents(users), source);
        QCOMPARE(paradoxwriter::contents(file(u"Questions.DB"_s)), questions);
    }

    // The data function runs before init(), while m_source is still null, so the rows carry the
    // marker <source> and the test replaces it.
    void argumentsAndMissingFiles_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");

        QTest::newRow("no folder") << QStringList{u"import-tables"_s} << int(admin::kBadArguments)
                                   << u"import-tables needs one FOLDER, the folder of UsersU.DB and Questions.DB"_s;
        // Covers both spellings of the option, with an equals sign here and as a separate argument
        // in the next row. 12345 is a number but no known code page, cp866 is no number at all;
        // both count as bad arguments rather than as a failed import.
        QTest::newRow("unknown code page")
            << QStringList{u"import-tables"_s, u"--codepage=12345"_s, u"<source>"_s} << int(admin::kBadArguments)
            << u"--codepage needs a code page number such as 866 or 1251, not 12345"_s;
        QTest::newRow("code page not a number")
            << QStringList{u"import-tables"_s, u"--codepage"_s, u"cp866"_s, u"<source>"_s} << int(admin::kBadArguments)
            << u"--codepage needs a code page number such as 866 or 1251, not cp866"_s;
        // Nothing has to be prepared for this case: init() leaves the source folder empty.
        QTest::newRow("no tables") << QStringList{u"import-tables"_s, u"<source>"_s} << int(admin::kFailed)
                                   << u"<source> holds neither UsersU.DB nor Questions.DB"_s;
        QTest::newRow("no such folder") << QStringList{u"import-tables"_s, u"<source>/none"_s} << int(admin::kFailed)
                                        << u"there is no folder <source>/none"_s;
    }

    void argumentsAndMissingFiles()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, message);
        // The command gets the path with Qt's forward slashes but prints it in the platform's
        // form, so arguments and messages need different replacements.
        const QString source = QDir::toNativeSeparators(m_source->path());
        for (QString& a : arguments)
            a.replace(u"<source>"_s, m_source->path());
        QCOMPARE(run(arguments), status);
        QVERIFY2(m_err.startsWith(u"gai-admin: "_s + QString(message).replace(u"<source>"_s, source)),
                 qPrintable(m_err));
        QCOMPARE(m_db->exec(u"SELECT COUNT(*) FROM \"UsersU\""_s), QStringList{u"0"_s});
    }

private:
    QString file(const QString& name) const { return QDir(m_source->path()).filePath(name); }
    // The form in which the command's messages show a path; file() gives the one to open files
    // with.
    QString native(const QString& name) const { return QDir::toNativeSeparators(file(name)); }
    QString description() { return m_db->session().connection(u"GAI"_s).description.english(); }

    // The whole target: every row of both tables.
    QStringList dump() const { return m_db->exec(kUsers) + QStringList{u"--"_s} + m_db->exec(kQuestions); }

    // Returns the status so that a test can compare it in the same statement, and keeps both
    // output streams for the checks after it.
    int run(const QStringList& arguments)
    {
        const AdminRun r = runAdmin(m_db->folder(), arguments);
        m_out = r.out;
        m_err = r.err;
        return r.status;
    }

    // The command is given this database's folder, so what the tests query through m_db is what
    // the command has written.
    std::unique_ptr<TempDatabase> m_db;
    std::unique_ptr<QTemporaryDir> m_source;
    QString m_out;
    QString m_err;
};

// Has to follow the class, as does the moc file below it: Q_OBJECT is used in a .cpp file here, so
// the generated code must be included where the full definition is visible.
GAI_ENGINE_TEST_MAIN(TestImportTables)
#include "tst_importtables.moc"
