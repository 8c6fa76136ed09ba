/*
 * Drives the question and user commands from outside: a test writes the bytes of a file, runs a
 * command on it, and compares the exit status, the full text of the output and the rows the table
 * then holds. A new database and folder are made before each test and each of its data rows, so
 * generated keys start at 1 and the expected texts can name them. The XML helpers put one question
 * on a line, which fixes the line numbers in the expected messages. Since messages are compared
 * literally, a change of wording in the commands has to be made here as well.
 */
#include "AdminRun.h"
#include "TempDatabase.h"
#include "TestEngine.h"
#include "db/Passwords.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTest>
#include <QTextStream>
#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

// export-questions, import-questions, export-users and import-users on files the tests write:
// what a spreadsheet or the LMS saves, what we write, and every way a file is refused.
namespace {

// For tests that care about the keys. exec() hands a row back as one string with "|" between the
// columns and "<null>" for a NULL.
const QString kQuestionRows = u"SELECT \"ID\", \"Question\", \"Answer1\", \"Answer2\", \"Answer3\", \"Answer4\", "
                              "\"RightAnswer\" FROM \"Questions\" ORDER BY \"ID\""_s;
// The same rows without the key, for tests where it does not matter which key the engine gave.
const QString kTexts = u"SELECT \"Question\", \"Answer1\", \"Answer2\", \"Answer3\", \"Answer4\", \"RightAnswer\" "
                       "FROM \"Questions\" ORDER BY \"ID\""_s;
const QString kHeader = u"Question;Answer1;Answer2;Answer3;Answer4;RightAnswer\r\n"_s;

QByteArray utf8(const QString& text)
{
    return text.toUtf8();
}

QByteArray cp1251(const QString& text)
{
    QStringEncoder encoder("windows-1251");
    // The encoding takes place when the result is converted to QByteArray, so hasError() has to be
    // asked after this line.
    QByteArray bytes = encoder(text);
    // A character with no place in the code page would otherwise be replaced, and the test would
    // look for a text that was never in the file.
    if (encoder.hasError())
        qFatal("not encodable in Windows-1251");
    return bytes;
}

// 255 characters, one of them outside the BMP (two UTF-16 units, one character).
QString longest()
{
    // 1 + 254 = 255 characters but 256 UTF-16 units, so a limit that counted units would refuse
    // this text.
    return u"😀"_s + QString(254, u'щ');
}

// Builds one question on one line. Its text is the name with "?" added, its answers read "ответ
// 1", "ответ 2" and so on, and the number of fractions decides how many there are. The name goes
// in unescaped, so it must not contain "<" or "&".
QString moodleQuestion(const QString& type, const QString& name, const QStringList& fractions,
                       const QString& single = u"true"_s)
{
    QString xml = u"<question type=\"%1\"><name><text>%2</text></name>"
                  "<questiontext format=\"html\"><text><![CDATA[<p>%2?</p>]]></text></questiontext>"
                  "<single>%3</single>"_s.arg(type, name, single);
    // The answers carry their HTML as escaped entities while the question text above uses CDATA,
    // so the import meets both ways of writing it.
    for (qsizetype a = 0; a < fractions.size(); ++a)
        xml += u"<answer fraction=\"%1\" format=\"html\"><text>&lt;p&gt;ответ %2&lt;/p&gt;</text>"
               "<feedback format=\"html\"><text></text></feedback></answer>"_s.arg(fractions.at(a))
                   .arg(a + 1);
    return xml + u"</question>\n"_s;
}

QByteArray moodleFile(const QString& questions)
{
    return utf8(u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quiz>\n"
                "<question type=\"category\"><category><text>$course$/top/ПДД</text></category></question>\n"_s +
                questions + u"</quiz>\n"_s);
}

// Checks an exported file against the Moodle XML format itself, with a reader of its own: a
// <quiz> of multichoice questions, each with a name, a question text, single true and four
// answers, exactly one of them at fraction 100 and the others at 0. Returns the right answers'
// places, or the first fault.
QString moodleStructure(const QByteArray& bytes, QList<int>& rights)
{
    // An empty result means no fault was found. The places are appended to rights, counted from 1,
    // so the caller passes an empty list.
    QXmlStreamReader xml(bytes);
    if (!xml.readNextStartElement() || xml.name() != u"quiz")
        return u"the document is not a <quiz>"_s;
    while (xml.readNextStartElement()) {
        if (xml.name() != u"question")
            return u"<%1> in <quiz>"_s.arg(xml.name());
        // Stricter than an import has to be: even a category entry counts as a fault in an export.
        if (xml.attributes().value(u"type"_s) != u"multichoice")
            return u"a question of type %1"_s.arg(xml.attributes().value(u"type"_s));
        QStringList seen;
        QStringList fractions;
        QString single;
        // Each branch must consume its child element to the end. Otherwise the next
        // readNextStartElement() would step into that child instead of on to its sibling.
        while (xml.readNextStartElement()) {
            seen.append(xml.name().toString());
            if (xml.name() == u"answer") {
                fractions.append(xml.attributes().value(u"fraction"_s).toString());
                if (xml.attributes().value(u"format"_s).isEmpty())
                    return u"an answer without format"_s;
                bool hasText = false;
                while (xml.readNextStartElement()) {
                    // Stays true once a <text> was seen, whatever elements follow it in the
                    // answer.
                    hasText = hasText || xml.name() == u"text";
                    xml.skipCurrentElement();
                }
                if (!hasText)
                    return u"an answer without <text>"_s;
            } else if (xml.name() == u"single") {
                single = xml.readElementText();
            } else {
                xml.skipCurrentElement();
            }
        }
        if (!seen.contains(u"name"_s) || !seen.contains(u"questiontext"_s))
            return u"a question without name or question text"_s;
        if (single != u"true")
            return u"single is %1"_s.arg(single);
        // The fractions are compared as text, so "100.0000000" would be a fault here although the
        // import accepts it.
        if (fractions.size() != 4 || fractions.count(u"100"_s) != 1 || fractions.count(u"0"_s) != 3)
            return u"fractions %1"_s.arg(fractions.join(u','));
        // For the fractions 0, 0, 100, 0 the index is 2 and the place appended is 3.
        rights.append(int(fractions.indexOf(u"100"_s)) + 1);
    }
    // The loops also end when the reader meets malformed XML, so an error is told apart from a
    // regular end only here.
    return xml.hasError() ? xml.errorString() : QString();
}

} // namespace

// The running of commands, the temporary database and folder, and the captured output come from
// the base class; this class adds the cases and the two file helpers at its end.
class TestBankFiles : public AdminFilesTest {
    Q_OBJECT

private slots:
    void initTestCase() { db::passwords::setStrength(db::passwords::Strength::Minimum); }
    // Qt Test calls this before each test function and again before each of its data rows, so
    // nothing one row imported is seen by the next.
    void init()
    {
        m_db = std::make_unique<TempDatabase>();
        m_files = std::make_unique<QTemporaryDir>();
    }
    // Called after a failed test as well. The folder stays until the next init() replaces it.
    void cleanup() { m_db.reset(); }

    void csvFilesAsSpreadsheetsSaveThem_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("rows");

        // One expected row shared by the cases that differ only in encoding, delimiter or line
        // ends: they must all import to the same texts.
        const QStringList one{u"Что означает знак?|Стоп|Уступи|Главная|Конец|2"_s};
        QTest::newRow("semicolons, UTF-8")
            << utf8(kHeader + u"Что означает знак?;Стоп;Уступи;Главная;Конец;2\r\n"_s) << one;
        // Besides the mark, this file has no line break after its last record, which must not lose
        // the record.
        QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF") +
                                                utf8(kHeader + u"Что означает знак?;Стоп;Уступи;Главная;Конец;2"_s)
                                         << one;
        QTest::newRow("Windows-1251") << cp1251(kHeader + u"Что означает знак?;Стоп;Уступи;Главная;Конец;2\r\n"_s)
                                      << one;
        // No option names the delimiter here or in the case with tabs; the import has to find it
        // in the file.
        QTest::newRow("commas, LF") << utf8(u"Question,Answer1,Answer2,Answer3,Answer4,RightAnswer\n"
                                            "Что означает знак?,Стоп,Уступи,Главная,Конец,2\n"_s)
                                    << one;
        QTest::newRow("tabs") << utf8(u"Question\tAnswer1\tAnswer2\tAnswer3\tAnswer4\tRightAnswer\n"
                                      "Что означает знак?\tСтоп\tУступи\tГлавная\tКонец\t2\n"_s)
                              << one;
        // The mark FF FE announces little-endian units. The text is copied as it lies in memory,
        // two bytes a unit, so the case presumes a little-endian machine.
        const QString utf16 = kHeader + u"Что означает знак?;Стоп;Уступи;Главная;Конец;2"_s;
        QTest::newRow("UTF-16 with its mark")
            << QByteArray("\xFF\xFE") +
                   QByteArray(reinterpret_cast<const char*>(utf16.utf16()), utf16.size() * qsizetype(sizeof(char16_t)))
            << one;
        // Values go by the header's names and not by position: the first field, 3, ends up as
        // RightAnswer. The blanks around "d" and before the question must survive.
        QTest::newRow("columns in another order, names in any case, blanks kept")
            << utf8(u"rightanswer;Answer4;ANSWER3;Answer2;Answer1;Question\r\n3; d ;c;b;a;  Вопрос\r\n"_s)
            << QStringList{u"  Вопрос|a|b|c| d |3"_s};
        // A doubled quote stands for one quote, and line breaks inside quotes stay as written, CR
        // LF and LF alike. The quoted empty field becomes an empty text, not a NULL.
        QTest::newRow("quotes, delimiters and line breaks inside fields")
            << utf8(kHeader +
                    u"\"Знак \"\"Стоп\"\"; что это?\";\"a;b\";\"две\r\nстроки\";\"одна\nстрока\";\"\";1\r\n"_s)
            << QStringList{u"Знак \"Стоп\"; что это?|a;b|две\r\nстроки|одна\nстрока||1"_s};
        // An empty line and a line of nothing but delimiters are both skipped, so four lines after
        // the header that hold no text leave two questions. The texts have exactly the greatest
        // length the columns take.
        QTest::newRow("the longest texts, blank rows passed over")
            << utf8(kHeader + u"\r\n%1;%1;%1;%1;%1;4\r\n;;;;;\r\nВторой;а;б;в;г;1\r\n\r\n"_s.arg(longest()))
            << QStringList{u"%1|%1|%1|%1|%1|4"_s.arg(longest()), u"Второй|а|б|в|г|1"_s};
        QTest::newRow("Windows-1251 with every Cyrillic letter")
            << cp1251(kHeader + u"АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ;абвгдеёжзийклмнопрстуфхцчшщъыьэюя;«»;№;—;4\r\n"_s)
            << QStringList{u"АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ|абвгдеёжзийклмнопрстуфхцчшщъыьэюя|«»|№|—|4"_s};
        // A header without rows is no error: the import succeeds and reports 0 questions.
        QTest::newRow("header only") << utf8(kHeader) << QStringList{};
    }

    void csvFilesAsSpreadsheetsSaveThem()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, rows);
        const QString path = write(u"bank.csv"_s, file);
        QCOMPARE(run({u"import-questions"_s, path}), admin::kOk);
        QCOMPARE(m_err, QString());
        const QString counted = rows.size() == 1 ? u"1 question"_s : u"%1 questions"_s.arg(rows.size());
        QCOMPARE(m_out, u"Imported %1 from %2 into %3.\n"_s.arg(counted, path, description()));
        // Without an ORDER BY on the key the rows could come in any order; kTexts has one, so they
        // compare in the order of the file.
        QCOMPARE(m_db->exec(kTexts), rows);
    }

    void badFilesAreRefusedWhole_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("problems");
        // Keys from the file are checked only where they would be kept: in an empty table.
        QTest::addColumn<bool>("seeded");

        // A valid record. Put ahead of a bad one it moves the bad one down a line, and it must not
        // be imported either.
        const QString good = u"Хороший;а;б;в;г;1\r\n"_s;
        QTest::newRow("text longer than its column")
            << u"bank.csv"_s << utf8(kHeader + good + u"В;а;%1щ;в;г;1\r\n"_s.arg(longest())) << QStringList{}
            << u"line 3, column Answer2: the text is 256 characters long, the column holds 255"_s << true;
        QTest::newRow("RightAnswer 5 and not a number, empty question")
            << u"bank.csv"_s
            << utf8(kHeader + u"В;а;б;в;г;5\r\nВ;а;б;в;г;один\r\n\"\r\n\";а;б;в;г;1\r\nВ;а;б;в;г;\r\n"_s)
            << QStringList{}
            << u"line 2, column RightAnswer: \"5\" is not a number from 1 to 4 (--as-is stores it as written)\n"
               "line 3, column RightAnswer: \"один\" is not a number from 1 to 4 (--as-is stores it as written)\n"
               "line 4, column Question: the question text is empty\n"
               "row 5 (line 6), column RightAnswer: \"\" is not a number from 1 to 4 (--as-is stores it as written)"_s
            << true;
        QTest::newRow("too many and too few fields")
            << u"bank.csv"_s << utf8(kHeader + good + u"В;а;б;в;г;1;лишнее\r\nВ;а;б\r\n"_s) << QStringList{}
            << u"line 3: 7 fields where the header has 6\nline 4: 3 fields where the header has 6"_s << true;
        // The open quote swallows the rest of the file; the message names the line where the
        // record began, not the end of the file.
        QTest::newRow("a quote never closed")
            << u"bank.csv"_s << utf8(kHeader + good + good + u"\"В;а;б;в;г;1\r\n"_s) << QStringList{}
            << u"line 4: a quote opened in this record is never closed"_s << true;
        QTest::newRow("text after a closing quote")
            << u"bank.csv"_s << utf8(kHeader + u"\"В\r\nВ\";а;б;в;г;1\r\nВ;\"а\"б;б;в;г;1\r\n"_s) << QStringList{}
            << u"row 3 (line 4): a quote in a field that is not quoted, or text after a closing quote (a quote "
               "inside a quoted field is written twice)"_s
            << true;
        QTest::newRow("missing column") << u"bank.csv"_s << utf8(u"Question;Answer1;Answer2;Answer3\r\nВ;а;б;в\r\n"_s)
                                        << QStringList{}
                                        << u"line 1: the header lacks the columns Answer4, RightAnswer"_s << true;
        QTest::newRow("unknown column")
            << u"bank.csv"_s << utf8(u"Вопрос;Answer1;Answer2;Answer3;Answer4;RightAnswer\r\n"_s) << QStringList{}
            << u"line 1: unknown column Вопрос in the header (the columns are Question, Answer1, Answer2, Answer3, "
               "Answer4, RightAnswer, ID)"_s
            << true;
        // Column names match in any case, so "answer1" is the second Answer1.
        QTest::newRow("column twice") << u"bank.csv"_s
                                      << utf8(u"Question;Answer1;Answer2;Answer3;Answer4;RightAnswer;answer1\r\n"_s)
                                      << QStringList{} << u"line 1: the header names column Answer1 twice"_s << true;
        QTest::newRow("empty file") << u"bank.csv"_s << QByteArray() << QStringList{}
                                    << u"the file: the file is empty: it needs a header row naming the columns"_s
                                    << true;
        QTest::newRow("not UTF-8 where UTF-8 is forced")
            << u"bank.csv"_s << utf8(kHeader) + cp1251(good) << QStringList{u"--encoding"_s, u"utf-8"_s}
            << u"line 2, column Question: the text is not valid UTF-8 (--encoding windows-1251 reads the file as "
               "Windows-1251)"_s
            << true;
        QTest::newRow("keys of the file: not numbers, twice")
            << u"bank.csv"_s << utf8(u"ID;"_s + kHeader + u"7;"_s + good + u"x7;"_s + good + u"7;"_s + good)
            << QStringList{}
            << u"line 3, column ID: \"x7\" is not a positive whole number\nline 4, column ID: the key 7 is there twice"_s
            << false;
        QTest::newRow("XML question of another type")
            << u"bank.xml"_s
            << moodleFile(moodleQuestion(u"multichoice"_s, u"Первый"_s, {u"100"_s, u"0"_s, u"0"_s, u"0"_s}) +
                          moodleQuestion(u"truefalse"_s, u"Верно ли"_s, {u"100"_s, u"0"_s}))
            << QStringList{}
            << u"question 2 \"Верно ли\" (line 5): it is a truefalse question, not multichoice (--skip-unfit skips "
               "such questions)"_s
            << true;
        QTest::newRow("XML: three answers, two right, several allowed, part of the grade")
            << u"bank.xml"_s
            << moodleFile(moodleQuestion(u"multichoice"_s, u"Три"_s, {u"100"_s, u"0"_s, u"0"_s}) +
                          moodleQuestion(u"multichoice"_s, u"Два"_s, {u"100"_s, u"100"_s, u"0"_s, u"0"_s}) +
                          moodleQuestion(u"multichoice"_s, u"Много"_s, {u"50"_s, u"50"_s, u"0"_s, u"0"_s}, u"false"_s) +
                          moodleQuestion(u"multichoice"_s, u"Часть"_s, {u"100"_s, u"50"_s, u"0"_s, u"0"_s}))
            << QStringList{}
            << u"question 1 \"Три\" (line 4): it has 3 answers, not 4 (--skip-unfit skips such questions)\n"
               "question 2 \"Два\" (line 5): 2 of its answers are right (fraction 100) (--skip-unfit skips such "
               "questions)\n"
               "question 3 \"Много\" (line 6): it allows several answers (single is false) (--skip-unfit skips such "
               "questions)\n"
               "question 4 \"Часть\" (line 7): answer 2 gives part of the grade (fraction 50) (--skip-unfit skips "
               "such questions)"_s
            << true;
        // 255 characters, one more letter and the "?" added by moodleQuestion() make 257; the name
        // quoted in the message has no "?". The fraction -25 counts as a wrong answer, so it
        // raises no complaint.
        QTest::newRow("XML text longer than its column")
            << u"bank.xml"_s
            << moodleFile(moodleQuestion(u"multichoice"_s, longest() + u"щ"_s, {u"0"_s, u"0"_s, u"-25"_s, u"100"_s}))
            << QStringList{}
            << u"question 1 \"%1щ\" (line 4), column Question: the text is 257 characters long, the column holds "
               "255"_s.arg(longest())
            << true;
        QTest::newRow("XML not well-formed")
            << u"bank.xml"_s << utf8(u"<?xml version=\"1.0\"?>\n<quiz>\n<question type=\"multichoice\">\n</quiz>\n"_s)
            << QStringList{} << u"line 4: Opening and ending tag mismatch."_s << true;
        QTest::newRow("XML that is no question bank")
            << u"bank.xml"_s << utf8(u"<?xml version=\"1.0\"?>\n<html/>\n"_s) << QStringList{}
            << u"line 2: the document is <html>, not <quiz>: not a Moodle XML question bank"_s << true;
    }

    // Every problem is named with its line or question and column, and the table keeps what it had.
    void badFilesAreRefusedWhole()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, file);
        QFETCH(QStringList, options);
        QFETCH(QString, problems);
        QFETCH(bool, seeded);
        // Seeded cases put one question in the table and add --append. The rows compared at the
        // end then show that the old question is untouched and that no valid record of the file
        // came in.
        if (seeded) {
            m_db->addQuestion(u"Было"_s, {u"1"_s, u"2"_s, u"3"_s, u"4"_s}, u"1"_s);
            options.append(u"--append"_s);
        }
        const QString path = write(name, file);
        QCOMPARE(run(QStringList{u"import-questions"_s, path} + options), admin::kFailed);
        // Compares the whole text and not a part of it, so an extra or a missing problem fails the
        // test too.
        QCOMPARE(m_err, u"gai-admin: nothing was imported from %1:\n%2\n"_s.arg(path, problems));
        QCOMPARE(m_out, QString());
        QCOMPARE(m_db->exec(kQuestionRows), seeded ? QStringList{u"1|Было|1|2|3|4|1"_s} : QStringList{});
    }

    // Every problem is named: all of them in a pipe, the first 20 and a count on a terminal, and
    // all of them, one a line, in the file --problems names. A record holding a line break takes
    // two lines of the file and one row of a spreadsheet: both are named.
    void everyProblemIsNamed_data()
    {
        QTest::addColumn<bool>("terminal");
        QTest::addColumn<bool>("toFile");
        QTest::addColumn<QString>("end");

        QTest::newRow("in a pipe") << false << false << QString();
        QTest::newRow("in a pipe, and to a file") << false << true << u"The problems are written to <file> as well."_s;
        // 25 problems less the 20 shown leave the 5 named here.
        QTest::newRow("on a terminal") << true << false
                                       << u"... and 5 more; --problems FILE writes all 25 to FILE, one a line"_s;
        QTest::newRow("on a terminal, and to a file")
            << true << true << u"... and 5 more; all 25 are written to <file>, one a line"_s;
    }

    void everyProblemIsNamed()
    {
        QFETCH(bool, terminal);
        QFETCH(bool, toFile);
        QFETCH(QString, end);
        QString file = kHeader;
        QStringList problems;
        for (int i = 0; i < 25; ++i) {
            // Records with an even i hold a line break and take two lines, those with an odd i
            // take one.
            file += i % 2 ? u"В;а;б;в;г;9\r\n"_s : u"\"Две\r\nстроки\";а;б;в;г;9\r\n"_s;
            // Rows from 2 on; lines run ahead by one after each record of two lines.
            const int row = 2 + i;
            const int line = 2 + i + (i + 1) / 2;
            // Row and line agree only for the first record. From the second on they differ, and
            // the expected text names both.
            problems.append((row == line ? u"line %1"_s.arg(line) : u"row %1 (line %2)"_s.arg(row).arg(line)) +
                            u", column RightAnswer: \"9\" is not a number from 1 to 4 (--as-is stores it as "
                            "written)"_s);
        }
        const QString bank = write(u"bank.csv"_s, utf8(file));
        const QString listing = QDir(m_files->path()).filePath(u"problems.txt"_s);
        QStringList arguments{u"import-questions"_s, bank};
        if (toFile)
            arguments << u"--problems"_s << listing;
        // Calls runAdmin() directly because the terminal setting has to be passed on; the output
        // is therefore in r and not in m_out and m_err.
        const AdminRun r = runAdmin(m_db->folder(), arguments, {}, terminal);
        QCOMPARE(r.status, admin::kFailed);
        // Only the terminal's view is cut to 20; the listing below is compared with the full list
        // in either case.
        QStringList shown = terminal ? problems.mid(0, 20) : problems;
        if (!end.isEmpty())
            shown.append(end.replace(u"<file>"_s, listing));
        QCOMPARE(r.err, u"gai-admin: nothing was imported from %1:\n%2\n"_s.arg(bank, shown.join(u'\n')));
        // Without --problems no such file may appear.
        QCOMPARE(QFile::exists(listing), toFile);
        if (toFile)
            QCOMPARE(read(listing), utf8(problems.join(u'\n') + u'\n'));
    }

    // The file --problems names tells the outcome of every import: nothing when it went in, the
    // reason when it failed for something other than its rows.
    void problemsFileFollowsTheOutcome()
    {
        const QString listing = QDir(m_files->path()).filePath(u"problems.txt"_s);
        // An earlier listing is there already, so the test shows that a successful import empties
        // it instead of leaving stale problems behind.
        write(u"problems.txt"_s, "an earlier run's problems\n");
        const QString bank = write(u"bank.csv"_s, utf8(kHeader + u"Хороший;а;б;в;г;1\r\n"_s));
        QCOMPARE(run({u"import-questions"_s, bank, u"--problems"_s, listing}), admin::kOk);
        QCOMPARE(read(listing), QByteArray());
        // The same file again: the table now holds the question from the first import, and without
        // --append the import is refused before its rows matter.
        QCOMPARE(run({u"import-questions"_s, bank, u"--problems"_s, listing}), admin::kFailed);
        // The listing gets the message as printed, without the program's name in front.
        QCOMPARE(read(listing), utf8(m_err.mid(u"gai-admin: "_s.size())));
        QVERIFY(m_err.contains(u"holds 1 question already"_s));
    }

    // Rows are written while the file is still read: a problem near the end takes back every row
    // written before it, over many batches.
    void largeFilesAreAllOrNothing_data()
    {
        QTest::addColumn<bool>("badLast");
        QTest::newRow("all good") << false;
        QTest::newRow("the last row bad") << true;
    }

    void largeFilesAreAllOrNothing()
    {
        QFETCH(bool, badLast);
        constexpr int kRows = 2500;
        QString file = kHeader;
        // Each record has a line break in Answer3 and takes two lines. i % 4 + 1 runs through the
        // right answers 2, 3, 4, 1, so question 1 has 2, and questions 1000 and 2500 have 1.
        for (int i = 1; i <= kRows; ++i)
            file += u"Вопрос %1;а;б;\"в\r\nв\";г;%2\r\n"_s.arg(i).arg(i % 4 + 1);
        if (badLast)
            file += u"Последний;а;б;в;г;5\r\n"_s;
        // The row already there takes key 1, so question i of the file gets key i + 1.
        m_db->addQuestion(u"Было"_s, {u"1"_s, u"2"_s, u"3"_s, u"4"_s}, u"1"_s);
        const QString path = write(u"bank.csv"_s, utf8(file));
        QCOMPARE(run({u"import-questions"_s, path, u"--append"_s}), badLast ? admin::kFailed : admin::kOk);
        if (badLast) {
            QCOMPARE(m_err, u"gai-admin: nothing was imported from %1:\nrow %2 (line %3), column RightAnswer: \"5\" "
                            "is not a number from 1 to 4 (--as-is stores it as written)\n"_s.arg(path)
                                .arg(2 + kRows)
                                .arg(2 + 2 * kRows));
            // Only the question from before is left, although thousands of lines were read ahead
            // of the bad record.
            QCOMPARE(m_db->exec(u"SELECT COUNT(*) FROM \"Questions\""_s), QStringList{u"1"_s});
            return;
        }
        QCOMPARE(m_out, u"Imported %1 questions from %2 into %3.\n"_s.arg(kRows).arg(path, description()));
        QCOMPARE(m_db->exec(u"SELECT COUNT(*) FROM \"Questions\""_s), QStringList{QString::number(kRows + 1)});
        // One row from the start, one from the middle and one from the end, to catch rows lost or
        // shifted between batches.
        QCOMPARE(
            m_db->exec(u"SELECT \"ID\", \"Question\", \"Answer3\", \"RightAnswer\" FROM \"Questions\" WHERE "
                       "\"ID\" IN (2, 1001, 2501) ORDER BY \"ID\""_s),
            (QStringList{u"2|Вопрос 1|в\r\nв|2"_s, u"1001|Вопрос 1000|в\r\nв|1"_s, u"2501|Вопрос 2500|в\r\nв|1"_s}));
    }

    void importNeedsAnEmptyTableUnlessAppending()
    {
        m_db->addQuestion(u"Было"_s, {u"1"_s, u"2"_s, u"3"_s, u"4"_s}, u"1"_s);
        // The file names key 5 for its question, which shows below whether the key was used.
        const QString path = write(u"bank.csv"_s, utf8(u"ID;"_s + kHeader + u"5;Новый;а;б;в;г;2\r\n"_s));
        QCOMPARE(run({u"import-questions"_s, path}), admin::kFailed);
        QCOMPARE(m_err, u"gai-admin: nothing was imported: Questions in %1 holds 1 question already; import into an "
                        "empty table, or add them with --append\n"_s.arg(description()));
        QCOMPARE(m_db->exec(u"SELECT COUNT(*) FROM \"Questions\""_s), QStringList{u"1"_s});

        // Appended rows get keys of the engine: the file's could meet keys already there.
        QCOMPARE(run({u"import-questions"_s, path, u"--append"_s}), admin::kOk);
        // The new row has key 2, the next one of the engine, and not 5.
        QCOMPARE(m_db->exec(kQuestionRows), (QStringList{u"1|Было|1|2|3|4|1"_s, u"2|Новый|а|б|в|г|2"_s}));
    }

    void keysAreKeptOnlyWhenEveryRowHasOne_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("note");

        // The rows are read back by key, so the second question with key 3 comes before the first
        // with key 12.
        QTest::newRow("every row") << u"12;3"_s << QStringList{u"3|Второй|1"_s, u"12|Первый|1"_s}
                                   << u", with the keys of the file"_s;
        // With one key missing, the other is given up as well: both rows are numbered by the
        // engine in the order of the file, and the report does not mention keys.
        QTest::newRow("one row without") << u"12;"_s << QStringList{u"1|Первый|1"_s, u"2|Второй|1"_s} << QString();
    }

    void keysAreKeptOnlyWhenEveryRowHasOne()
    {
        QFETCH(QString, keys);
        QFETCH(QStringList, rows);
        QFETCH(QString, note);
        // Splitting "12;" gives "12" and an empty string, so there are two entries for the two
        // records in either case.
        const QStringList k = keys.split(u';');
        const QString path =
            write(u"bank.csv"_s, utf8(u"Question;ID;Answer1;Answer2;Answer3;Answer4;RightAnswer\r\n"
                                      "Первый;%1;а;б;в;г;1\r\nВторой;%2;а;б;в;г;1\r\n"_s.arg(k.at(0), k.at(1))));
        QCOMPARE(run({u"import-questions"_s, path}), admin::kOk);
        QCOMPARE(m_out, u"Imported 2 questions from %1 into %2%3.\n"_s.arg(path, description(), note));
        QCOMPARE(m_db->exec(u"SELECT \"ID\", \"Question\", \"RightAnswer\" FROM \"Questions\" ORDER BY \"ID\""_s),
                 rows);
        // The engine goes on after the highest key.
        m_db->addQuestion(u"Потом"_s, {}, u"1"_s);
        // Where the keys were kept, the next one after 12 is 13; where the engine numbered the two
        // rows itself, it is 3.
        QCOMPARE(m_db->exec(u"SELECT MAX(\"ID\") FROM \"Questions\""_s),
                 QStringList{QString::number(rows.size() == 2 && note.isEmpty() ? 3 : 13)});
    }

    void asIsStoresRightAnswerAsWritten()
    {
        const QString path = write(u"bank.csv"_s, utf8(kHeader + u"В;а;б;в;г;0\r\nВ;а;б;в;г;пять\r\nВ;а;б;в;г;\r\n"
                                                                 "В;а;б;в;г;$2\r\n"_s));
        QCOMPARE(run({u"import-questions"_s, path, u"--as-is"_s}), admin::kOk);
        // Values outside 1 to 4 go in unchanged. The empty field is stored as NULL and not as
        // empty text.
        QCOMPARE(m_db->exec(u"SELECT \"RightAnswer\" FROM \"Questions\" ORDER BY \"ID\""_s),
                 (QStringList{u"0"_s, u"пять"_s, u"<null>"_s, u"$2"_s}));
    }

    void moodleFilesFromTheLms()
    {
        // The question mixes what such files contain: HTML in CDATA and as entities, a plain text
        // answer, and one without a format. Markup is removed from HTML and its entities are
        // decoded, so &lt;1.1&gt; ends as <1.1>; two paragraphs become two lines. Text not marked
        // as HTML keeps its "<" and its outer blanks.
        const QString path = write(
            u"bank.xml"_s,
            moodleFile(u"<question type=\"multichoice\"><name><text>Знак 1.1</text></name>"
                       "<questiontext format=\"html\"><text><![CDATA[<p dir=\"ltr\" style=\"text-align: left;\">Что "
                       "значит&nbsp;знак &laquo;Стоп&raquo; &amp; <b>разметка</b> &lt;1.1&gt;?<br></p>]]></text>"
                       "<file name=\"sign.png\" encoding=\"base64\">AAAA</file></questiontext>"
                       "<generalfeedback format=\"html\"><text></text></generalfeedback>"
                       "<single>true</single><shuffleanswers>true</shuffleanswers>"
                       "<answer fraction=\"0\" format=\"html\"><text>&lt;p&gt;Ничего&lt;/p&gt;</text></answer>"
                       "<answer fraction=\"100.0000000\" format=\"html\"><text><![CDATA[<p>Стоять</p><p>и "
                       "ждать</p>]]></text><feedback format=\"html\"><text>Верно</text></feedback></answer>"
                       "<answer fraction=\"-33.33333\" format=\"plain_text\"><text>a &lt; b &amp; \"c\"</text></answer>"
                       "<answer fraction=\"0\"><text>  как есть  </text></answer></question>\n"_s +
                       moodleQuestion(u"essay"_s, u"Эссе"_s, {})));
        QCOMPARE(run({u"import-questions"_s, path, u"--skip-unfit"_s}), admin::kOk);
        // 100.0000000 is read as a number and marks answer 2 as right, while -33.33333 is simply
        // wrong. The embedded file is reported and left out without making the question unfit.
        QCOMPARE(m_out,
                 u"Skipped 1 question the exam cannot ask:\n  question 2 \"Эссе\" (line 5): it is a essay "
                 "question, not multichoice\nLeft out 1 file embedded in the questions:\n  question 1 \"Знак 1.1\" "
                 "(line 4): sign.png is not a picture; left out\nImported 1 question from %1 into %2.\n"_s.arg(
                     path, description()));
        // The essay question leaves no row behind.
        QCOMPARE(m_db->exec(kTexts), QStringList{u"Что значит знак «Стоп» & разметка <1.1>?|Ничего|Стоять\nи ждать|"
                                                 "a < b & \"c\"|  как есть  |2"_s});
    }

    void roundTrips_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("options");

        QTest::newRow("CSV") << u"bank.csv"_s << QStringList{};
        QTest::newRow("CSV with tabs") << u"bank.csv"_s << QStringList{u"--delimiter"_s, u"tab"_s};
        // The name does not end in .csv; the --delimiter option is what makes the export a CSV
        // file.
        QTest::newRow("CSV with commas") << u"bank.txt"_s << QStringList{u"--delimiter"_s, u","_s};
        QTest::newRow("Moodle XML") << u"bank.xml"_s << QStringList{};
        QTest::newRow("Moodle XML, named by option") << u"bank.txt"_s << QStringList{u"--format"_s, u"moodle"_s};
    }

    // Export, then import into an empty table: the same rows, with their keys, and a missing
    // answer still apart from an empty one.
    void roundTrips()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, options);
        // Texts that would break careless quoting or escaping: markup, both kinds of quotes, each
        // delimiter, lone and paired CR and LF, outer blanks, the greatest length, and the end
        // mark of a CDATA section.
        const QStringList texts{u"<b>жирный</b> & \"кавычки\" 'апостроф' ; , \t таб"_s,
                                u"две\nстроки"_s,
                                u"CR LF\r\nи CR\rодин"_s,
                                u" пробелы по краям "_s,
                                longest(),
                                u"]]> &amp; <![CDATA["_s};
        // The keys 4, 9 and 10 have gaps and do not start at 1, so rows numbered anew by the
        // import would not compare equal.
        m_db->exec(u"INSERT INTO \"Questions\" VALUES (4, ?, ?, ?, ?, ?, '1')"_s,
                   {texts.at(0), texts.at(1), texts.at(2), texts.at(3), texts.at(4)});
        m_db->exec(u"INSERT INTO \"Questions\" VALUES (9, ?, ?, ?, ?, ?, '4')"_s,
                   {texts.at(4), texts.at(5), texts.at(0), texts.at(1), texts.at(3)});
        // Answer1 is an empty text and Answer3 is NULL; both formats must carry the difference
        // through the file.
        m_db->exec(u"INSERT INTO \"Questions\" VALUES (10, 'Пустые', '', ?, NULL, 'г', '3')"_s, {texts.at(2)});
        const QStringList before = m_db->exec(kQuestionRows);

        const QString path = QDir(m_files->path()).filePath(name);
        QCOMPARE(run(QStringList{u"export-questions"_s, path} + options), admin::kOk);
        QCOMPARE(m_out,
                 u"Exported 3 questions from %1 to %2 (%3).\n"_s.arg(
                     description(), path,
                     name.endsWith(u".csv"_s) || options.contains(u"--delimiter"_s) ? u"CSV"_s : u"Moodle XML"_s));
        // A new, empty database takes the place of the one exported from, so the rows found later
        // can come only from the file.
        m_db = std::make_unique<TempDatabase>();
        // The import is given the format but not the delimiter, which it has to find itself. For
        // the .txt export made with commas the name says nothing, so "csv" is named here.
        QStringList importOptions = options.contains(u"--format"_s) ? options : QStringList{};
        if (name.endsWith(u".txt"_s) && importOptions.isEmpty())
            importOptions = {u"--format"_s, u"csv"_s};
        QCOMPARE(run(QStringList{u"import-questions"_s, path} + importOptions), admin::kOk);
        QCOMPARE(m_err, QString());
        // Export writes the keys in both formats, and the import must say that it used them.
        QVERIFY2(m_out.endsWith(u", with the keys of the file.\n"_s), qPrintable(m_out));
        QCOMPARE(m_db->exec(kQuestionRows), before);
    }

    // The LMS numbers its questions its own way: idnumbers are the keys only when every question
    // has one and each is a key.
    void moodleKeysAreKeptWhenTheyAreKeys_data()
    {
        // A null string among the idnumbers means a question without that element; "keys" is what
        // the table holds afterwards, in ascending order.
        QTest::addColumn<QStringList>("idnumbers");
        QTest::addColumn<QStringList>("keys");

        QTest::newRow("every question a key") << QStringList{u"12"_s, u"3"_s} << QStringList{u"3"_s, u"12"_s};
        QTest::newRow("one without") << QStringList{u"12"_s, QString()} << QStringList{u"1"_s, u"2"_s};
        QTest::newRow("the LMS's own numbering") << QStringList{u"Q-12"_s, u"3"_s} << QStringList{u"1"_s, u"2"_s};
        // A repeated idnumber makes the import number the questions itself, whereas a repeated ID
        // in a CSV file is refused.
        QTest::newRow("a key twice") << QStringList{u"7"_s, u"7"_s} << QStringList{u"1"_s, u"2"_s};
    }

    void moodleKeysAreKeptWhenTheyAreKeys()
    {
        QFETCH(QStringList, idnumbers);
        QFETCH(QStringList, keys);
        QString questions;
        for (const QString& id : idnumbers) {
            QString one = moodleQuestion(u"multichoice"_s, u"Вопрос"_s, {u"100"_s, u"0"_s, u"0"_s, u"0"_s});
            // The element is put in ahead of <single>, on the same line. A null entry leaves the
            // question as it is.
            if (!id.isNull())
                one.replace(u"<single>"_s, u"<idnumber>%1</idnumber><single>"_s.arg(id));
            questions += one;
        }
        const QString path = write(u"bank.xml"_s, moodleFile(questions));
        QCOMPARE(run({u"import-questions"_s, path}), admin::kOk);
        // In these cases a first key of 1 means that the engine numbered the rows, so the note is
        // expected just when the first key is another one.
        QCOMPARE(m_out.contains(u"with the keys of the file"_s), keys.constFirst() != u"1"_s);
        QCOMPARE(m_db->exec(u"SELECT \"ID\" FROM \"Questions\" ORDER BY \"ID\""_s), keys);
    }

    // --skip-unfit passes over the questions whose texts the table cannot hold as it passes over
    // those of another type, names them, and fails when no question is left.
    void skipUnfitPassesOverLongTexts_data()
    {
        QTest::addColumn<bool>("oneFits");
        QTest::newRow("one question fits") << true;
        QTest::newRow("none fits") << false;
    }

    void skipUnfitPassesOverLongTexts()
    {
        QFETCH(bool, oneFits);
        // Question 1 is one of the right type whose text has 257 characters, "?" included;
        // question 2 is of another type.
        QString questions = moodleQuestion(u"multichoice"_s, longest() + u"щ"_s, {u"100"_s, u"0"_s, u"0"_s, u"0"_s}) +
                            moodleQuestion(u"truefalse"_s, u"Верно ли"_s, {u"100"_s, u"0"_s});
        if (oneFits)
            questions += moodleQuestion(u"multichoice"_s, u"Годный"_s, {u"0"_s, u"100"_s, u"0"_s, u"0"_s});
        const QString path = write(u"bank.xml"_s, moodleFile(questions));
        QCOMPARE(run({u"import-questions"_s, path, u"--skip-unfit"_s}), oneFits ? admin::kOk : admin::kFailed);
        // The question of the wrong type is named first although it comes second in the file, so
        // the order of this report is not that of the file.
        const QString skipped =
            u"Skipped 2 questions the exam cannot ask:\n"
            "  question 2 \"Верно ли\" (line 5): it is a truefalse question, not multichoice\n"
            "  question 1 \"%1щ\" (line 4): column Question: the text is 257 characters long, the column holds 255\n"_s
                .arg(longest());
        if (oneFits) {
            QCOMPARE(m_out, skipped + u"Imported 1 question from %1 into %2.\n"_s.arg(path, description()));
            // "?" and the answer texts come from moodleQuestion(); the fraction 100 in second
            // place gives RightAnswer 2.
            QCOMPARE(m_db->exec(kTexts), QStringList{u"Годный?|ответ 1|ответ 2|ответ 3|ответ 4|2"_s});
        } else {
            // The skipped questions are still listed on the standard output when the import fails;
            // the error output gives only the reason.
            QCOMPARE(m_out, skipped);
            QCOMPARE(m_err,
                     u"gai-admin: nothing was imported from %1: it holds no question the exam can ask\n"_s.arg(path));
            QCOMPARE(m_db->exec(kTexts), QStringList{});
        }
    }

    void csvExportIsWhatASpreadsheetOpens()
    {
        m_db->exec(u"INSERT INTO \"Questions\" VALUES (2, 'Знак \"Стоп\"; что это?', 'a,b', 'две\nстроки', '', NULL, "
                   "'2')"_s);
        const QString path = QDir(m_files->path()).filePath(u"bank.csv"_s);
        QCOMPARE(run({u"export-questions"_s, path}), admin::kOk);
        // A field is quoted when it contains the delimiter, a quote or a line break, so "a,b"
        // stays bare between semicolons. An empty text is written as two quotes and a NULL as
        // nothing, which is how an import tells them apart.
        QCOMPARE(read(path), QByteArray("\xEF\xBB\xBF") +
                                 utf8(u"ID;Question;Answer1;Answer2;Answer3;Answer4;RightAnswer\r\n"
                                      "2;\"Знак \"\"Стоп\"\"; что это?\";a,b;\"две\nстроки\";\"\";;2\r\n"_s));
        // Exports to the same path again: the file is replaced, and with commas as the delimiter
        // "a,b" now needs its quotes.
        QCOMPARE(run({u"export-questions"_s, path, u"--delimiter"_s, u","_s}), admin::kOk);
        QCOMPARE(read(path), QByteArray("\xEF\xBB\xBF") +
                                 utf8(u"ID,Question,Answer1,Answer2,Answer3,Answer4,RightAnswer\r\n"
                                      "2,\"Знак \"\"Стоп\"\"; что это?\",\"a,b\",\"две\nстроки\",\"\",,2\r\n"_s));
    }

    void moodleExportHasTheFormatsStructure()
    {
        // The "<&>" has to be escaped in the export, or the reader in moodleStructure() would stop
        // with an error.
        m_db->addQuestion(u"Первый <&>"_s, {u"а"_s, u"б"_s, u"в"_s, u"г"_s}, u"3"_s);
        m_db->addQuestion(u"Второй"_s, {u"а"_s, u"б"_s, u"в"_s, u"г"_s}, u"1"_s);
        // "04" is taken as the number 4, so the fourth answer is expected to be marked.
        m_db->addQuestion(u"Третий"_s, {u"а"_s, u"б"_s, u"в"_s, u"г"_s}, u"04"_s);
        const QString path = QDir(m_files->path()).filePath(u"bank.xml"_s);
        QCOMPARE(run({u"export-questions"_s, path}), admin::kOk);
        const QByteArray bytes = read(path);
        QList<int> rights;
        QCOMPARE(moodleStructure(bytes, rights), QString());
        QCOMPARE(rights, (QList<int>{3, 1, 4}));
        // The stored texts are plain, and the export has to say so; marked as HTML, a "<" in them
        // would be read as markup by the LMS.
        QVERIFY(bytes.contains("<questiontext format=\"plain_text\">"));
        QVERIFY(!bytes.contains("format=\"html\""));
    }

    void moodleExportRefusesARightAnswerItCannotMark()
    {
        // This question could be exported, but the one after it cannot, and the file is then not
        // written at all.
        m_db->addQuestion(u"Хороший"_s, {u"а"_s, u"б"_s, u"в"_s, u"г"_s}, u"1"_s);
        m_db->addQuestion(u"Плохой"_s, {u"а"_s, u"б"_s, u"в"_s, u"г"_s}, u"7"_s);
        const QString path = QDir(m_files->path()).filePath(u"bank.xml"_s);
        QCOMPARE(run({u"export-questions"_s, path}), admin::kFailed);
        QCOMPARE(m_err, u"gai-admin: nothing was exported: the question with ID 2, column RightAnswer: \"7\" is not a "
                        "number from 1 to 4, so no answer can be marked right\n"_s);
        QVERIFY(!QFile::exists(path));
    }

    void badArgumentsAreRefused_data()
    {
        // The files named in these rows do not exist. The expected status is that for bad
        // arguments, so the arguments have to be judged before a file is opened.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");

        QTest::newRow("no file") << QStringList{u"import-questions"_s} << u"import-questions needs one FILE"_s;
        QTest::newRow("two files") << QStringList{u"export-users"_s, u"a"_s, u"b"_s}
                                   << u"export-users needs one FILE"_s;
        QTest::newRow("unknown format") << QStringList{u"export-questions"_s, u"a"_s, u"--format"_s, u"xls"_s}
                                        << u"--format must be csv or moodle, not xls"_s;
        QTest::newRow("unknown encoding") << QStringList{u"import-users"_s, u"a"_s, u"--encoding"_s, u"koi8-r"_s}
                                          << u"--encoding must be utf-8 or windows-1251, not koi8-r"_s;
        QTest::newRow("unknown delimiter") << QStringList{u"export-questions"_s, u"a"_s, u"--delimiter"_s, u"|"_s}
                                           << u"--delimiter must be ; or , or tab, not |"_s;
        // The format follows from the name a.xml here, with no --format given.
        QTest::newRow("encoding for XML") << QStringList{u"import-questions"_s, u"a.xml"_s, u"--encoding=utf-8"_s}
                                          << u"--encoding is for CSV files: an XML file names its own"_s;
        QTest::newRow("skip-unfit for CSV") << QStringList{u"import-questions"_s, u"a.csv"_s, u"--skip-unfit"_s}
                                            << u"--skip-unfit is for Moodle XML files"_s;
        QTest::newRow("delimiter for XML")
            << QStringList{u"export-questions"_s, u"a.xml"_s, u"--delimiter=,"_s} << u"--delimiter is for CSV files"_s;
        QTest::newRow("an option of another command") << QStringList{u"export-users"_s, u"a"_s, u"--append"_s}
                                                      << u"export-users does not take the option --append"_s;
    }

    void badArgumentsAreRefused()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        QCOMPARE(run(arguments), admin::kBadArguments);
        QCOMPARE(m_err, u"gai-admin: %1\nTry gai-admin --help for the commands.\n"_s.arg(message));
    }

    void missingFileIsNamed()
    {
        const QString path = QDir(m_files->path()).filePath(u"none.csv"_s);
        QCOMPARE(run({u"import-users"_s, path}), admin::kFailed);
        QCOMPARE(m_err, u"gai-admin: cannot read %1: No such file or directory\n"_s.arg(path));
    }

    void importUsersStoresHashesOnly()
    {
        // The columns come in an order of their own, BestU is absent, and the second password
        // contains the delimiter inside quotes.
        const QString path =
            write(u"users.csv"_s, cp1251(u"GroupU;NameU;PassU;TriesU;DostupU\r\n1;Иванов;пароль 1;3;-1\r\n"
                                         "3;petrov;\"со;знаками\";;\r\n"_s));
        QCOMPARE(run({u"import-users"_s, path}), admin::kOk);
        QCOMPARE(m_out, u"Imported 2 users from %1 into %2; their passwords are stored as hashes.\n"_s.arg(
                            path, description()));
        // The empty DostupU and TriesU of the second user and the absent BestU column all become
        // 0.
        QCOMPARE(m_db->exec(u"SELECT \"NameU\", \"GroupU\", \"DostupU\", \"TriesU\", \"BestU\" FROM \"UsersU\" "
                            "ORDER BY \"ID\""_s),
                 (QStringList{u"Иванов|1|-1|3|0"_s, u"petrov|3|0|0|0"_s}));
        // Reads the stored values themselves: the first must have the form of a hash, and both
        // must match the password from the file.
        const QStringList hashes = m_db->exec(u"SELECT \"PassU\" FROM \"UsersU\" ORDER BY \"ID\""_s);
        QVERIFY(db::passwords::isHash(hashes.at(0)));
        QVERIFY(db::passwords::verify(hashes.at(0), u"пароль 1"_s));
        QVERIFY(db::passwords::verify(hashes.at(1), u"со;знаками"_s));
        // Without this a verify() that accepted any password would pass the checks above.
        QVERIFY(!db::passwords::verify(hashes.at(1), u"пароль 1"_s));

        // The export names every user, never a password or its hash.
        const QString out = QDir(m_files->path()).filePath(u"out.csv"_s);
        // A real tab character is accepted for the delimiter as well as the word "tab".
        QCOMPARE(run({u"export-users"_s, out, u"--delimiter"_s, u"\t"_s}), admin::kOk);
        QCOMPARE(m_out, u"Exported 2 users from %1 to %2 (without passwords).\n"_s.arg(description(), out));
        QCOMPARE(read(out), QByteArray("\xEF\xBB\xBF") + utf8(u"NameU\tGroupU\tDostupU\tTriesU\tBestU\r\n"
                                                              "Иванов\t1\t-1\t3\t0\r\npetrov\t3\t0\t0\t0\r\n"_s));
    }

    void badUserFilesAreRefusedWhole_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("problems");

        const QString header = u"NameU;PassU;GroupU;DostupU;TriesU;BestU\r\n"_s;
        QTest::newRow("every value checked")
            << header + u"новый;п;1;0;0;0\r\n;п;1;0;0;0\r\n%1;;5;да;-1;x\r\n"_s.arg(QString(31, u'ж'))
            << u"line 3, column NameU: the login is empty\n"
               "line 4, column NameU: the text is longer than the column's 30 characters\n"
               "line 4, column PassU: the password is empty\n"
               "line 4, column GroupU: \"5\" is not a group: 1, 2, 3 or 4\n"
               "line 4, column DostupU: \"да\" is not an exam access: 0 for none, -1 for access\n"
               "line 4, column TriesU: \"-1\" is below 0\n"
               "line 4, column BestU: \"x\" is not a whole number"_s;
        QTest::newRow("a login twice in the file") << header + u"новый;п;1;0;0;0\r\nновый;п;3;0;0;0\r\n"_s
                                                   << u"line 3, column NameU: the login новый is on line 2 already"_s;
        // The %1 in the expected text is filled in by the test with the database's description,
        // which is not known when the rows are built.
        QTest::newRow("a login in the table already")
            << header + u"новый;п;1;0;0;0\r\nбыл;п;3;0;0;0\r\n"_s
            << u"line 3, column NameU: a user with login был exists already in %1"_s;
        QTest::newRow("missing password column")
            << u"NameU;GroupU\r\nновый;1\r\n"_s << u"line 1: the header lacks the column PassU"_s;
    }

    void badUserFilesAreRefusedWhole()
    {
        QFETCH(QString, file);
        QFETCH(QString, problems);
        // The user already there makes --append necessary and is also the login that one of the
        // cases repeats.
        m_db->addUser(u"был"_s, u"x"_s, u"1"_s);
        const QString path = write(u"users.csv"_s, utf8(file));
        QCOMPARE(run({u"import-users"_s, path, u"--append"_s}), admin::kFailed);
        QCOMPARE(m_err, u"gai-admin: nothing was imported from %1:\n%2\n"_s.arg(
                            path, problems.replace(u"%1"_s, description())));
        // Only the old user remains, though two of the files begin with a valid new one.
        QCOMPARE(m_db->exec(u"SELECT \"NameU\" FROM \"UsersU\""_s), QStringList{u"был"_s});
    }

    void importUsersNeedsAnEmptyTableUnlessAppending()
    {
        m_db->addUser(u"был"_s, u"x"_s, u"1"_s);
        const QString path = write(u"users.csv"_s, utf8(u"NameU;PassU;GroupU\r\nновый;п;3\r\n"_s));
        QCOMPARE(run({u"import-users"_s, path}), admin::kFailed);
        QCOMPARE(m_err, u"gai-admin: nothing was imported: UsersU in %1 holds 1 user already; import into an empty "
                        "table, or add them with --append\n"_s.arg(description()));
        // The same file is accepted once --append is given, so the refusal was about the table and
        // not about the file.
        QCOMPARE(run({u"import-users"_s, path, u"--append"_s}), admin::kOk);
        QCOMPARE(m_db->exec(u"SELECT \"NameU\", \"GroupU\" FROM \"UsersU\" ORDER BY \"ID\""_s),
                 (QStringList{u"был|1"_s, u"новый|3"_s}));
    }

private:
    // Creates the file in the test's folder, or replaces its content, and returns the full path
    // that the messages are expected to name. A short write ends the test program, since the test
    // would otherwise run on other bytes than it states.
    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = QDir(m_files->path()).filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

    // Returns the bytes as they are, without translating line ends, so the comparisons cover the
    // byte-order mark and CR LF too.
    static QByteArray read(const QString& path)
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            qFatal("cannot read %s", qPrintable(path));
        return f.readAll();
    }
};

GAI_ENGINE_TEST_MAIN(TestBankFiles)
#include "tst_bankfiles.moc"
