/*
 * Writes CSV files, Moodle XML and small pictures into a temporary folder, runs the import and
 * copy commands on them, and compares the exit status, the exact messages and the rows of
 * Questions and QuestionDetails. The two tables share a key: the first holds the text and four
 * options, the second the place in a ticket, the fifth option, the comment and the picture. run
 * leaves the output in m_out and m_err, so a test must check them before it runs the next command.
 * Expected texts carry marks such as <pictures> or <database>, because QtTest builds the data rows
 * before init has made the folder and database they name; the tests put the real names in.
 */
#include "AdminRun.h"
#include "TempDatabase.h"
#include "TestEngine.h"
#include "db/Session.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringEncoder>
#include <QTest>
#include <QTextStream>

using namespace Qt::StringLiterals;

// import-tickets and the ticket places of other imports and copies: questions of the ticket exam
// with their pictures, from files the tests write, on either engine.
namespace {

const QString kHeader = u"Ticket;Number;Question;Answer1;Answer2;Answer3;Answer4;Answer5;RightAnswer;Picture;"
                        "Comment\r\n"_s;
// Answer5 is missing here because it is kept in QuestionDetails. Sorting by key makes the order
// the same on either engine.
const QString kQuestions =
    u"SELECT \"ID\", \"Question\", \"Answer1\", \"Answer2\", \"Answer3\", \"Answer4\", \"RightAnswer\" "
    "FROM \"Questions\" ORDER BY \"ID\""_s;

// A picture as a file holds it: a small PNG of one colour.
QByteArray png(Qt::GlobalColor colour, int width = 12, int height = 8)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    // The buffer writes straight into bytes, which is why bytes is declared first and outlives it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Five good rows: numbers first..first+4 of a ticket, without pictures.
QString block(int ticket, int first)
{
    // block(1, 1) begins with "1;1;Вопрос 1.1;да;нет;;;;1;;": two options, the first one right,
    // with Picture and Comment empty. The refusal tests replace whole rows by this exact text, so
    // a change of the format here would leave their replacements without effect.
    QString rows;
    for (int n = first; n < first + 5; ++n)
        rows += u"%1;%2;Вопрос %1.%2;да;нет;;;;1;;\r\n"_s.arg(ticket).arg(n);
    return rows;
}

// The question takes exactly one line of the file, which the line numbers in the expected messages
// rely on. The right answer comes first, so it is stored as option 1. What is passed as extra goes
// inside questiontext after its text, where Moodle puts embedded files.
QString moodleQuestion(const QString& name, const QString& extra = {})
{
    // Both values go in with a single arg call, so a percent sign with a digit in one of them is
    // not taken for a place to fill.
    return u"<question type=\"multichoice\"><name><text>%1</text></name>"
           "<questiontext format=\"html\"><text><![CDATA[<p>%1: что означает <img src=\"@@PLUGINFILE@@/p.png\"> "
           "знак?</p>]]></text>%2</questiontext><single>true</single>"
           "<answer fraction=\"100\"><text>Стоп</text></answer><answer fraction=\"0\"><text>Въезд</text></answer>"
           "<answer fraction=\"0\"><text>Парковка</text></answer><answer fraction=\"0\"><text>Обгон</text></answer>"
           "</question>\n"_s.arg(name, extra);
}

// The name given here need not match the p.png the question's HTML refers to; the tests use other
// names and still expect the picture to be kept.
QString embedded(const QString& name, const QByteArray& bytes)
{
    return u"<file name=\"%1\" path=\"/\" encoding=\"base64\">%2</file>"_s.arg(name,
                                                                               QString::fromLatin1(bytes.toBase64()));
}

QByteArray moodleFile(const QString& questions)
{
    return (u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quiz>\n"_s + questions + u"</quiz>\n"_s).toUtf8();
}

} // namespace

class TestTicketFiles : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_db = std::make_unique<TempDatabase>();
        // Replacing the pointer also deletes the folder of the test before, so no file carries
        // over from one data row to the next.
        m_files = std::make_unique<QTemporaryDir>();
    }
    void cleanup() { m_db.reset(); }

    // Every value of the file reaches the two tables, and each picture's bytes are the file's.
    void roundTripWithPictures()
    {
        // The two pictures differ in colour and size, so their bytes cannot be confused when the
        // rows are compared.
        const QByteArray stop = png(Qt::red);
        const QByteArray road = png(Qt::darkGray, 40, 30);
        QVERIFY(QDir(m_files->path()).mkpath(u"pictures/знаки"_s));
        writeFile(u"pictures/stop.png"_s, stop);
        writeFile(u"pictures/знаки/road.png"_s, road);
        // The file is in windows-1251 while the other tests write UTF-8, and no option says so.
        // Number stands before Ticket here, so columns must be found by their heading. The rows
        // also hold a line break and a semicolon inside quotes, a blank line, spaces around a
        // picture name, a subfolder written with either slash, and options with gaps between them.
        const QString csv = writeFile(
            u"tickets.csv"_s,
            QStringEncoder("windows-1251")(
                u"Number;Ticket;Question;Answer1;Answer2;Answer3;Answer4;Answer5;RightAnswer;Picture;Comment\r\n"
                "1;2;Что означает знак?;Стоп;Въезд запрещён;;;;1;stop.png;\"Знак 2.5\r\nстоп-линия\"\r\n"
                "2;2;Кто проезжает первым?;Синий;Красный;Зелёный;Жёлтый;Никто;5;знаки\\road.png;\r\n"
                "3;2;Тот же знак?;да;нет;;;;2; stop.png ;\"\"\r\n"
                "4;2;\"Два; варианта\";верно;неверно;;;;2;;\r\n"
                "\r\n"
                "5;2;Где ставят знак?;;;Перед перекрёстком;После;;4;знаки/road.png;Пояснение\r\n"_s));
        QCOMPARE(run({u"import-tickets"_s, csv, u"--pictures"_s, dir(u"pictures"_s)}), admin::kOk);
        QCOMPARE(m_err, QString());
        // Four rows name a picture but only two files are read: stop.png serves questions 1 and 3,
        // road.png questions 2 and 5.
        QCOMPARE(m_out, u"Imported 5 questions in 1 tickets from %1 into %2; 4 of them with a picture (2 picture "
                        "files).\n"_s.arg(csv, description()));
        // Blank options become NULL and the others keep their position: question 5 has just
        // options 3 and 4, and its right answer stays 4.
        QCOMPARE(
            m_db->exec(kQuestions),
            (QStringList{u"1|Что означает знак?|Стоп|Въезд запрещён|<null>|<null>|1"_s,
                         u"2|Кто проезжает первым?|Синий|Красный|Зелёный|Жёлтый|5"_s,
                         u"3|Тот же знак?|да|нет|<null>|<null>|2"_s, u"4|Два; варианта|верно|неверно|<null>|<null>|2"_s,
                         u"5|Где ставят знак?|<null>|<null>|Перед перекрёстком|После|4"_s}));
        // A comment written as "" in the file is stored as an empty string (question 3), while a
        // field with nothing in it is stored as NULL (questions 2 and 4).
        QCOMPARE(m_db->exec(u"SELECT \"QuestionID\", \"Ticket\", \"Number\", \"Answer5\", \"Comment\" FROM "
                            "\"QuestionDetails\" ORDER BY \"QuestionID\""_s),
                 (QStringList{u"1|2|1|<null>|Знак 2.5\r\nстоп-линия"_s, u"2|2|2|Никто|<null>"_s, u"3|2|3|<null>|"_s,
                              u"4|2|4|<null>|<null>"_s, u"5|2|5|<null>|Пояснение"_s}));
        QCOMPARE(pictures(), (QList<QByteArray>{stop, road, stop, {}, road}));
    }

    // Each problem named with its line and column; neither table changes.
    void refusals_data()
    {
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QString>("problems");

        QTest::newRow("missing picture file")
            << block(1, 1).replace(u"1;1;Вопрос 1.1;да;нет;;;;1;;"_s, u"1;1;Вопрос 1.1;да;нет;;;;1;нет.png;"_s)
            << u"line 2, column Picture: no file нет.png in the pictures folder <pictures>"_s;
        // text.png holds plain text, so no image format is recognised in it. cut.png begins as a
        // proper PNG and fails only when its data is read, which gives a different reason.
        QTest::newRow("not an image, an image cut short")
            << block(1, 1)
                   .replace(u"1;1;Вопрос 1.1;да;нет;;;;1;;"_s, u"1;1;Вопрос 1.1;да;нет;;;;1;text.png;"_s)
                   .replace(u"1;2;Вопрос 1.2;да;нет;;;;1;;"_s, u"1;2;Вопрос 1.2;да;нет;;;;1;cut.png;"_s)
            << u"line 2, column Picture: text.png is not an image Qt can read (Unsupported image format)\n"
               "line 3, column Picture: cut.png is not an image Qt can read (Unable to read image data)"_s;
        // Four ways out of the folder: "..", an absolute path, a symbolic link lying inside it,
        // and ".." with a backslash. A check that looked for a forward slash alone would miss the
        // last.
        QTest::newRow("picture names leaving the folder")
            << block(1, 1)
                   .replace(u"1;1;Вопрос 1.1;да;нет;;;;1;;"_s, u"1;1;Вопрос 1.1;да;нет;;;;1;../outside.png;"_s)
                   .replace(u"1;2;Вопрос 1.2;да;нет;;;;1;;"_s, u"1;2;Вопрос 1.2;да;нет;;;;1;<outside>;"_s)
                   .replace(u"1;3;Вопрос 1.3;да;нет;;;;1;;"_s, u"1;3;Вопрос 1.3;да;нет;;;;1;link.png;"_s)
                   .replace(u"1;4;Вопрос 1.4;да;нет;;;;1;;"_s, u"1;4;Вопрос 1.4;да;нет;;;;1;..\\outside.png;"_s)
            << u"line 2, column Picture: \"../outside.png\" climbs out of the pictures folder <pictures> with \"..\"\n"
               "line 3, column Picture: \"<outside>\" is an absolute path; name a file inside the pictures folder "
               "<pictures>\n"
               "line 4, column Picture: link.png leads out of the pictures folder <pictures>, to <outside>\n"
               "line 5, column Picture: \"..\\outside.png\" climbs out of the pictures folder <pictures> with "
               "\"..\""_s;
        QTest::newRow("incomplete blocks")
            << block(1, 1) + u"1;7;В;а;б;;;;1;;\r\n1;9;В;а;б;;;;1;;\r\n1;6;В;а;б;;;;1;;\r\n3;20;В;а;б;;;;1;;\r\n"_s
            << u"lines 7, 8 and 9: ticket 1 lacks numbers 8 and 10 of its block 6-10, and the exam draws only "
               "complete blocks\n"
               "line 10: ticket 3 lacks numbers 16, 17, 18 and 19 of its block 16-20, and the exam draws only "
               "complete blocks"_s;
        // Both columns of a row are reported, not just the first one found wrong. Rows without a
        // usable place bring no complaint about incomplete blocks.
        QTest::newRow("ticket and number not numbers or out of range")
            << block(1, 1) + u"0;21;В;а;б;;;;1;;\r\nx;;В;а;б;;;;1;;\r\n-1;5.5;В;а;б;;;;1;;\r\n"_s
            << u"line 7, column Ticket: \"0\" is not a ticket: a whole number from 1 on\n"
               "line 7, column Number: \"21\" is not a place in a ticket: a whole number from 1 to 20\n"
               "line 8, column Ticket: \"x\" is not a ticket: a whole number from 1 on\n"
               "line 8, column Number: \"\" is not a place in a ticket: a whole number from 1 to 20\n"
               "line 9, column Ticket: \"-1\" is not a ticket: a whole number from 1 on\n"
               "line 9, column Number: \"5.5\" is not a place in a ticket: a whole number from 1 to 20"_s;
        QTest::newRow("RightAnswer naming no option, too few options")
            << u"1;1;В;а;б;;;;5;;\r\n1;2;В;а;б; ;г;;3;;\r\n1;3;В;а;б;;;;один;;\r\n1;4;В;а;;;;;1;;\r\n"
               "1;5;В;;;;;;1;;\r\n"_s
            << u"line 2, column RightAnswer: \"5\" names none of the question's options (1 and 2)\n"
               "line 3, column RightAnswer: \"3\" names none of the question's options (1, 2 and 4)\n"
               "line 4, column RightAnswer: \"один\" names none of the question's options (1 and 2)\n"
               "line 5: a question of a ticket needs 2 to 5 options (Answer1 to Answer5 not blank); this one has 1\n"
               "line 6: a question of a ticket needs 2 to 5 options (Answer1 to Answer5 not blank); this one has 0"_s;
        QTest::newRow("a number twice in the file, or in the database already")
            << block(2, 1) + u"2;3;Снова;а;б;;;;1;;\r\n7;2;Занят;а;б;;;;1;;\r\n"_s
            << u"line 7, column Number: ticket 2 has number 3 already (line 4)\n"
               "line 8, column Number: ticket 7 has number 2 in <database> already"_s;
        // 256 characters are one more than Answer5 takes, and 11 digits one more than RightAnswer
        // takes; the latter also names no option, so that line has two problems. The last two rows
        // are good and complete the block, which keeps a message about lacking numbers out of the
        // result.
        QTest::newRow("texts longer than their columns, an empty question")
            << u"1;1;В;а;б;;;%1;5;;\r\n1;2;;а;б;;;;1;;\r\n1;3;В;а;б;;;;12345678901;;\r\n"_s.arg(QString(256, u'я')) +
                   u"1;4;В;а;б;;;;1;;\r\n1;5;В;а;б;;;;1;;\r\n"_s
            << u"line 2, column Answer5: the text is 256 characters long, the column holds 255\n"
               "line 3, column Question: the question text is empty\n"
               "line 4, column RightAnswer: the text is 11 characters long, the column holds 10\n"
               "line 4, column RightAnswer: \"12345678901\" names none of the question's options (1 and 2)"_s;
        QTest::newRow("fields missing in a row")
            << block(1, 1) + u"1;6;В;а\r\n"_s << u"line 7: 4 fields where the header has 11"_s;
    }

    void refusals()
    {
        QFETCH(QString, rows);
        QFETCH(QString, problems);
        QVERIFY(QDir(m_files->path()).mkpath(u"pictures"_s));
        const QByteArray picture = png(Qt::blue);
        writeFile(u"pictures/text.png"_s, "Это текст, а не картинка.\n");
        // A PNG ends with a closing chunk of 12 bytes, so dropping 20 also removes the checksum
        // and the last bytes of the image data before it.
        writeFile(u"pictures/cut.png"_s, picture.left(picture.size() - 20));
        const QString outside = writeFile(u"outside.png"_s, picture);
        // The link itself lies in the pictures folder and only its target is outside, so its name
        // alone looks like any other.
        QVERIFY(QFile::link(outside, dir(u"pictures/link.png"_s)));
        // The rows seeded here give the unchanged-tables check something to compare, and one case
        // needs the place they occupy. They are also why the command below gets --append: without
        // it, each case would be refused for the tables not being empty.
        seed();
        const QStringList questions = m_db->exec(kQuestions);
        const QStringList details = m_db->exec(u"SELECT * FROM \"QuestionDetails\""_s);

        // The real path is known only now, so the mark in the rows is replaced before the file is
        // written, and the marks in the expected problems after it.
        const QString csv = writeFile(u"tickets.csv"_s, (kHeader + rows.replace(u"<outside>"_s, outside)).toUtf8());
        QCOMPARE(run({u"import-tickets"_s, csv, u"--pictures"_s, dir(u"pictures"_s), u"--append"_s}), admin::kFailed);
        QCOMPARE(m_err, u"gai-admin: nothing was imported from %1:\n%2\n"_s.arg(
                            csv, problems.replace(u"<pictures>"_s, dir(u"pictures"_s))
                                     .replace(u"<outside>"_s, outside)
                                     .replace(u"<database>"_s, description())));
        QCOMPARE(m_out, QString());
        QCOMPARE(m_db->exec(kQuestions), questions);
        QCOMPARE(m_db->exec(u"SELECT * FROM \"QuestionDetails\""_s), details);
    }

    // Without --append both tables must be empty; with it, the questions get keys after those
    // present, and a block is complete with the numbers the database holds already.
    void appendAddsToWhatIsThere()
    {
        seed();
        // The file brings numbers 1, 3, 5 and 4 of ticket 7. Number 2 is in the database from
        // seed, and only together do they make the complete block 1-5.
        const QString csv = writeFile(
            u"tickets.csv"_s, (kHeader + u"7;1;Первый;а;б;;;;2;;\r\n7;3;Третий;а;б;;;;2;;\r\n7;5;Пятый;а;б;;;;2;;\r\n"
                                         "7;4;Четвёртый;а;б;;;;2;;\r\n"_s)
                                  .toUtf8());
        QCOMPARE(run({u"import-tickets"_s, csv}), admin::kFailed);
        QCOMPARE(m_err, u"gai-admin: nothing was imported: Questions in %1 holds 2 questions already; import into "
                        "empty tables, or add them with --append\n"_s.arg(description()));
        // The refused run must leave just the two seeded questions, or the keys expected below
        // would not start at 3.
        QCOMPARE(m_db->exec(u"SELECT COUNT(*) FROM \"Questions\""_s), QStringList{u"2"_s});

        QCOMPARE(run({u"import-tickets"_s, csv, u"--append"_s}), admin::kOk);
        QCOMPARE(m_out, u"Imported 4 questions in 1 tickets from %1 into %2; 0 of them with a picture (0 picture "
                        "files).\n"_s.arg(csv, description()));
        // Keys 3 to 6 follow the order of the file, so number 5 gets a lower key than number 4.
        // The LEFT JOIN keeps question 1, which has no row in QuestionDetails.
        QCOMPARE(m_db->exec(u"SELECT q.\"ID\", q.\"Question\", d.\"Ticket\", d.\"Number\" FROM \"Questions\" q LEFT "
                            "JOIN \"QuestionDetails\" d ON d.\"QuestionID\" = q.\"ID\" ORDER BY q.\"ID\""_s),
                 (QStringList{u"1|Без билета|<null>|<null>"_s, u"2|Билет 7, вопрос 2|7|2"_s, u"3|Первый|7|1"_s,
                              u"4|Третий|7|3"_s, u"5|Пятый|7|5"_s, u"6|Четвёртый|7|4"_s}));
    }

    // What the LMS exports keeps its pictures when --ticket gives the questions a place; without a
    // place, the questions come in as before and the pictures are left out, said so.
    void moodlePictures_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QStringList>("details");

        // Places are given in the order of the file: question n becomes number n of ticket 4. The
        // comment of the first is its general feedback with the HTML taken off.
        QTest::newRow("placed in a ticket")
            << QStringList{u"--ticket"_s, u"4"_s}
            << u"Imported 5 questions from <file> into <database>.\nThey are numbers 1 to 5 of ticket 4; 2 of them "
               "with a picture.\n"_s
            << QStringList{u"1|4|1|<null>|Стоп-линия"_s, u"2|4|2|<null>|<null>"_s, u"3|4|3|<null>|<null>"_s,
                           u"4|4|4|<null>|<null>"_s, u"5|4|5|<null>|<null>"_s};
        // Without a place no row goes into QuestionDetails, the only table with a Picture column,
        // so the two questions that had pictures are counted in the message instead.
        QTest::newRow("no place")
            << QStringList{}
            << u"Imported 5 questions from <file> into <database>.\nThe pictures of 2 questions were left out: "
               "--ticket N places the questions in a ticket and keeps them.\n"_s
            << QStringList{};
    }

    void moodlePictures()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, out);
        QFETCH(QStringList, details);
        const QByteArray sign = png(Qt::red);
        const QByteArray crossing = png(Qt::white, 30, 20);
        // The replacement touches the first question alone and puts the feedback before its
        // <single> element. The third question embeds two files, a.png and b.png; the first is the
        // one expected to be kept.
        const QString xml = writeFile(
            u"lms.xml"_s,
            moodleFile(moodleQuestion(u"Первый"_s, embedded(u"sign.png"_s, sign))
                           .replace(u"<single>"_s,
                                    u"<generalfeedback format=\"html\"><text>&lt;p&gt;Стоп-линия&lt;/p&gt;</text>"
                                    "</generalfeedback><single>"_s) +
                       moodleQuestion(u"Второй"_s) +
                       moodleQuestion(u"Третий"_s, embedded(u"a.png"_s, crossing) + embedded(u"b.png"_s, sign)) +
                       moodleQuestion(u"Четвёртый"_s) + moodleQuestion(u"Пятый"_s)));
        QCOMPARE(run(QStringList{u"import-questions"_s, xml} + options), admin::kOk);
        QCOMPARE(m_err, QString());
        QCOMPARE(m_out, out.replace(u"<file>"_s, xml).replace(u"<database>"_s, description()));
        // The image in the HTML is the picture, not a character of the text.
        QCOMPARE(m_db->exec(u"SELECT \"Question\", \"RightAnswer\" FROM \"Questions\" WHERE \"ID\" = 3"_s),
                 QStringList{u"Третий: что означает знак?|1"_s});
        QCOMPARE(m_db->exec(u"SELECT \"QuestionID\", \"Ticket\", \"Number\", \"Answer5\", \"Comment\" FROM "
                            "\"QuestionDetails\" ORDER BY \"QuestionID\""_s),
                 details);
        // Without a ticket the empty list of details has already shown that there are no rows to
        // read pictures from.
        if (!details.isEmpty())
            QCOMPARE(pictures(), (QList<QByteArray>{sign, {}, crossing, {}, {}}));
    }

    void moodleTicketRefusals_data()
    {
        QTest::addColumn<QString>("questions");
        QTest::addColumn<QString>("problems");

        // Five questions fill one block exactly, so what the cases below add is the only thing
        // wrong with their files.
        QString five;
        for (int i = 1; i <= 5; ++i)
            five += moodleQuestion(u"В%1"_s.arg(i));
        // The first content starts with the signature of a GIF, so a format is recognised and
        // reading the data fails. The second is not base64 at all, and what is left of it matches
        // no format. Each message gives the question's position, its name and its line.
        QTest::newRow("a picture that is no image")
            << moodleQuestion(u"Битый"_s, embedded(u"sign.png"_s, "GIF89a, or not")) +
                   moodleQuestion(u"Не base64"_s, u"<file name=\"x.png\" encoding=\"base64\">не base64</file>"_s) +
                   moodleQuestion(u"В3"_s) + moodleQuestion(u"В4"_s) + moodleQuestion(u"В5"_s)
            << u"question 1 \"Битый\" (line 3): its picture sign.png is not an image Qt can read (Unable to read "
               "image data)\n"
               "question 2 \"Не base64\" (line 4): its picture x.png is not an image Qt can read (Unsupported image "
               "format)"_s;
        QTest::newRow("a block left incomplete")
            << five + moodleQuestion(u"В6"_s) + moodleQuestion(u"В7"_s)
            << u"question 6 \"В6\" (line 8); question 7 \"В7\" (line 9): ticket 7 lacks numbers 8, 9 and 10 of its "
               "block 6-10, and the exam draws only complete blocks"_s;
        // Four times five and one more make 21. The problem is laid to the file as a whole, not to
        // the last question.
        QTest::newRow("more questions than places") << five + five + five + five + moodleQuestion(u"В21"_s)
                                                    << u"the file: it holds 21 questions, and a ticket has 20 places"_s;
    }

    void moodleTicketRefusals()
    {
        QFETCH(QString, questions);
        QFETCH(QString, problems);
        const QString xml = writeFile(u"lms.xml"_s, moodleFile(questions));
        QCOMPARE(run({u"import-questions"_s, xml, u"--ticket"_s, u"7"_s}), admin::kFailed);
        QCOMPARE(m_err, u"gai-admin: nothing was imported from %1:\n%2\n"_s.arg(xml, problems));
        // The tables were empty before, so a count of 0 in both shows that the good questions of
        // the file were held back as well.
        QCOMPARE(m_db->exec(u"SELECT COUNT(*) FROM \"Questions\""_s), QStringList{u"0"_s});
        QCOMPARE(m_db->exec(u"SELECT COUNT(*) FROM \"QuestionDetails\""_s), QStringList{u"0"_s});
    }

    void badArgumentsAreRefused_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");

        // None of the files named in these rows exists, and still the expected message speaks of
        // the arguments: they are checked before any file is opened.
        QTest::newRow("no file") << QStringList{u"import-tickets"_s} << u"import-tickets needs one FILE"_s;
        QTest::newRow("ticket for CSV")
            << QStringList{u"import-questions"_s, u"a.csv"_s, u"--ticket"_s, u"1"_s}
            << u"--ticket is for Moodle XML files; import-tickets places the questions of a CSV file"_s;
        QTest::newRow("ticket not a number") << QStringList{u"import-questions"_s, u"a.xml"_s, u"--ticket"_s, u"0"_s}
                                             << u"--ticket must be a whole number from 1 on, not 0"_s;
        QTest::newRow("pictures for another command")
            << QStringList{u"import-questions"_s, u"a.csv"_s, u"--pictures"_s, u"p"_s}
            << u"import-questions does not take the option --pictures"_s;
    }

    void badArgumentsAreRefused()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        QCOMPARE(run(arguments), admin::kBadArguments);
        // Wrong arguments add a line pointing to --help; a failed import does not.
        QCOMPARE(m_err, u"gai-admin: %1\nTry gai-admin --help for the commands.\n"_s.arg(message));
    }

    void missingPicturesFolderIsNamed()
    {
        // The rows are good and name no picture, so the lacking folder is the only cause of the
        // failure: it is refused even when nothing would be read from it.
        const QString csv = writeFile(u"tickets.csv"_s, (kHeader + block(1, 1)).toUtf8());
        QCOMPARE(run({u"import-tickets"_s, csv, u"--pictures"_s, dir(u"нет"_s)}), admin::kFailed);
        QCOMPARE(m_err, u"gai-admin: no pictures folder %1\n"_s.arg(dir(u"нет"_s)));
    }

    // An office moving to the server keeps its tickets: copy takes the details along, pictures
    // byte for byte.
    void copyTakesTheTickets()
    {
        QTemporaryDir source;
        const QByteArray sign = png(Qt::green);
        {
            // The inner block closes the source before the copy command opens it; the query and
            // the handle, declared later, are destroyed before the session.
            db::Session session; // no gai.conf: the embedded file, whatever engine the run tests
            db::registerAlias(session, u"GAI"_s, source.path(), u"PARADOX"_s);
            QSqlDatabase db = session.connection(u"GAI"_s).database();
            QSqlQuery q(db);
            // Question 3 has no place in a ticket, while 8 and 9 get one. Question 8 has '5' as
            // its right answer although only two options are here: the fifth is in
            // QuestionDetails, so a copy that lost that row would leave the answer without its
            // option.
            QVERIFY(q.exec(u"INSERT INTO \"Questions\" VALUES (3, 'Вне билетов', 'а', 'б', 'в', 'г', '1')"_s));
            QVERIFY(q.exec(u"INSERT INTO \"Questions\" VALUES (8, 'Знак?', 'а', 'б', NULL, NULL, '5')"_s));
            QVERIFY(q.exec(u"INSERT INTO \"Questions\" VALUES (9, 'Кто первый?', 'а', 'б', NULL, NULL, '2')"_s));
            // The long text and the picture are bound as values, so the bytes of the PNG need no
            // escaping in the statement.
            QVERIFY(q.prepare(u"INSERT INTO \"QuestionDetails\" VALUES (8, 12, 20, ?, ?, 'Пояснение')"_s));
            q.bindValue(0, QString(300, u'ж')); // longer than the server's column
            q.bindValue(1, sign);
            QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
            QVERIFY(q.exec(u"INSERT INTO \"QuestionDetails\" VALUES (9, 1, 1, NULL, NULL, NULL)"_s));
        }
        QCOMPARE(run({u"copy"_s, source.path()}), admin::kOk);
        QCOMPARE(m_err, QString());
        // Only the two questions with a row in QuestionDetails count as having a place, and the
        // one text cut is the 300 letters of Answer5.
        QCOMPARE(m_out, u"Copied 0 users and 3 questions from %1 to %2.\nCopied the ticket places of 2 questions, "
                        "with their pictures.\nTexts longer than their column, cut to its size: 1.\n"_s.arg(
                            QDir::toNativeSeparators(QDir(source.path()).filePath(u"gai.sqlite"_s)), description()));
        // The text is cut to 255 on either engine. The rows keep keys 8 and 9, so they still
        // belong to the same questions.
        QCOMPARE(m_db->exec(u"SELECT \"QuestionID\", \"Ticket\", \"Number\", \"Answer5\", \"Comment\" FROM "
                            "\"QuestionDetails\" ORDER BY \"QuestionID\""_s),
                 (QStringList{u"8|12|20|%1|Пояснение"_s.arg(QString(255, u'ж')), u"9|1|1|<null>|<null>"_s}));
        QCOMPARE(pictures(), (QList<QByteArray>{sign, {}}));
    }

private:
    QString dir(const QString& name) const { return QDir(m_files->path()).filePath(name); }

    // Folders in the name must exist already, since none are created here. Failure to write stops
    // the whole run with qFatal, because a test without its file would report something
    // misleading. The file is closed on return, so the command finds all the bytes.
    QString writeFile(const QString& name, const QByteArray& bytes) const
    {
        const QString path = dir(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

    // One question outside the tickets and number 2 of ticket 7.
    void seed() const
    {
        m_db->addQuestion(u"Без билета"_s, {u"а"_s, u"б"_s, u"в"_s, u"г"_s}, u"1"_s);
        m_db->addQuestion(u"Билет 7, вопрос 2"_s, {u"а"_s, u"б"_s}, u"1"_s);
        // The key 2 is written out, which holds only while the two questions above are the first
        // in a new database. seed must therefore run before anything else adds questions.
        m_db->exec(u"INSERT INTO \"QuestionDetails\" (\"QuestionID\", \"Ticket\", \"Number\") VALUES (2, 7, 2)"_s);
    }

    // The pictures of QuestionDetails in key order, read as bytes (empty for none).
    QList<QByteArray> pictures() const
    {
        // exec returns text, so the bytes travel as hexadecimal digits, and each engine has its
        // own function for that.
        const QString hex = testengine::isPostgres() ? u"encode(\"Picture\", 'hex')"_s : u"hex(\"Picture\")"_s;
        QList<QByteArray> result;
        for (const QString& row : m_db->exec(u"SELECT %1 FROM \"QuestionDetails\" ORDER BY \"QuestionID\""_s.arg(hex)))
            result.append(row == u"<null>"_s ? QByteArray() : QByteArray::fromHex(row.toLatin1()));
        return result;
    }

    // Only the status is returned. The two streams replace those of the run before, so messages of
    // an earlier command cannot be checked after this.
    int run(const QStringList& arguments)
    {
        const AdminRun r = runAdmin(m_db->folder(), arguments);
        m_out = r.out;
        m_err = r.err;
        return r.status;
    }

    // The name by which the messages call the database. Taking it from the open connection keeps
    // the expected texts valid for both engines.
    QString description() { return m_db->session().connection(u"GAI"_s).description; }

    std::unique_ptr<TempDatabase> m_db;
    std::unique_ptr<QTemporaryDir> m_files;
    QString m_out;
    QString m_err;
};

GAI_ENGINE_TEST_MAIN(TestTicketFiles)
#include "tst_ticketfiles.moc"
