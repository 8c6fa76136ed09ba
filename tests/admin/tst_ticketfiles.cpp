#include "AdminRun.h"
#include "TempDatabase.h"
#include "TestEngine.h"
#include "TicketBankFixture.h"
#include "VersionThree.h"
#include "db/Session.h"
#include "db/TicketSchema.h"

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

// import-tickets and the ticket bank of other imports and copies: questions of the ticket exam with
// their pictures, from files the tests write, on either engine.
namespace {

const QString kHeader = u"Ticket;Number;Question;Answer1;Answer2;Answer3;Answer4;Answer5;RightAnswer;Picture;"
                        "Comment\r\n"_s;
// Leaves out the picture, which pictures() reads apart. The results show a row with bars between
// its values and <null> for NULL, so an empty text and a missing one can be told apart. Ordering
// by key makes the lists comparable.
const QString kTickets =
    u"SELECT \"ID\", \"Ticket\", \"Number\", \"Question\", \"Answer1\", \"Answer2\", \"Answer3\", "
    "\"Answer4\", \"Answer5\", \"RightAnswer\", \"Comment\" FROM \"TicketQuestions\" ORDER BY \"ID\""_s;

// A picture as a file holds it: a small one of one colour, in a format Qt writes.
QByteArray encoded(Qt::GlobalColor colour, const char* format, int width = 12, int height = 8)
{
    // A new QImage has undefined pixels until it is filled. The 32-bit format without alpha suits
    // each of the formats asked for here.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Stops the whole run when Qt has no writer for the format, as when the WebP or TIFF plugin is
    // not installed. Going on would hand empty bytes to the import and blame it for the failure.
    if (!image.save(&buffer, format))
        qFatal("cannot write a %s picture", format);
    return bytes;
}

QByteArray png(Qt::GlobalColor colour, int width = 12, int height = 8)
{
    return encoded(colour, "png", width, height);
}

// Qt writes no GIF: one white pixel, byte by byte as the format lays it out.
QByteArray gif()
{
    // The length at the end is needed because the data holds zero bytes: without it QByteArray
    // would stop at the first one, after 7 bytes. The parts add up to 6 + 7 + 6 + 10 + 5 + 1 = 35,
    // and a change to a part must change the sum.
    return QByteArray("GIF89a"                                   // signature and version
                      "\x01\x00\x01\x00\x80\x00\x00"             // 1 x 1, a global table of two colours
                      "\xFF\xFF\xFF\x00\x00\x00"                 // white, black
                      "\x2C\x00\x00\x00\x00\x01\x00\x01\x00\x00" // the image at 0,0, 1 x 1
                      "\x02\x02\x44\x01\x00"                     // LZW of code size 2: clear, pixel 0, end
                      "\x3B",                                    // trailer
                      35);
}

// A picture that is text, with no binary signature at its start. It is also imported under a name
// without an ending, where nothing but the content can tell what it is.
QByteArray svg()
{
    return "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"604\" height=\"225\">"
           "<rect width=\"604\" height=\"225\" fill=\"#2040c0\"/><circle cx=\"300\" cy=\"110\" r=\"80\" "
           "fill=\"white\"/></svg>\n";
}

// The start of an MP3 file as a sound recorder writes it: a tag, then a frame header. No picture.
QByteArray mp3()
{
    // The explicit length keeps the zero bytes: 3 letters and 7 more bytes make 10.
    QByteArray bytes("ID3\x03\x00\x00\x00\x00\x00\x00", 10);
    // 4 header bytes and 413 of filler, 417 together. The filler has no meaning to the tests.
    bytes += QByteArray("\xFF\xFB\x90\x64", 4) + QByteArray(413, '\x55');
    return bytes;
}

// Five good rows: numbers first..first+4 of a ticket, without pictures.
QString block(int ticket, int first)
{
    // The rows have eleven fields, as kHeader does, with Answer3 to Answer5, Picture and Comment
    // empty. Tests turn a good row into a bad one by replacing its exact text, so a change of this
    // layout has to be made in those replacements too, or they find nothing and the row stays
    // good.
    QString rows;
    for (int n = first; n < first + 5; ++n)
        rows += u"%1;%2;Вопрос %1.%2;да;нет;;;;1;;\r\n"_s.arg(ticket).arg(n);
    return rows;
}

// The question is one line of XML, which keeps line numbers easy to foresee. The extra text goes
// inside questiontext, behind its text, where embedded files belong. The first answer has the
// fraction 100, so the right answer is stored as 1. The HTML refers to p.png whatever files are
// embedded.
QString moodleQuestion(const QString& name, const QString& extra = {})
{
    // The form of arg with both texts fills the places in one pass, so a percent sign inside the
    // name or the extra XML is not taken for another place.
    return u"<question type=\"multichoice\"><name><text>%1</text></name>"
           "<questiontext format=\"html\"><text><![CDATA[<p>%1: что означает <img src=\"@@PLUGINFILE@@/p.png\"> "
           "знак?</p>]]></text>%2</questiontext><single>true</single>"
           "<answer fraction=\"100\"><text>Стоп</text></answer><answer fraction=\"0\"><text>Въезд</text></answer>"
           "<answer fraction=\"0\"><text>Парковка</text></answer><answer fraction=\"0\"><text>Обгон</text></answer>"
           "</question>\n"_s.arg(name, extra);
}

// The name is free of the content, so a test can embed a sound, or a WebP under the name sign.jpg.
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

class TestTicketFiles : public AdminFilesTest {
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and again before each of its data rows, so no
    // row sees the database or files of another. Assigning a new QTemporaryDir destroys the
    // previous one, which removes its folder.
    void init()
    {
        m_db = std::make_unique<TempDatabase>();
        m_files = std::make_unique<QTemporaryDir>();
    }
    // Runs after a failed comparison too, so the database goes away even when the test returned
    // early. The folder stays until the next init or the end of the test object.
    void cleanup() { m_db.reset(); }

    // Every value of the file reaches the ticket bank as written (a field left out as no value, an
    // empty one as empty), and each picture's bytes are the file's, stored once.
    void roundTripWithPictures()
    {
        // Two pictures of different colour and size, so a mix-up between rows shows. Rows 1 and 3
        // name the first, rows 2 and 5 the second, row 4 none.
        const QByteArray stop = png(Qt::red);
        const QByteArray road = png(Qt::darkGray, 40, 30);
        QVERIFY(QDir(m_files->path()).mkpath(u"pictures/знаки"_s));
        writeFile(u"pictures/stop.png"_s, stop);
        writeFile(u"pictures/знаки/road.png"_s, road);
        // The file differs from the plain case in several ways at once: windows-1251 text, Number
        // before Ticket, a line break and a semicolon inside quotes, a blank line among the rows,
        // spaces around stop.png, and both kinds of slash for the same road.png. Row 5 fills only
        // Answer3 and Answer4, so its RightAnswer 4 is a column's position and not a count of the
        // options given.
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
        // Four rows name a picture but there are two files behind them, as знаки\road.png and
        // знаки/road.png are one. The message counts the two things apart.
        QCOMPARE(m_out, u"Imported 5 questions in 1 ticket from %1 into %2; 4 of them with a picture (2 picture "
                        "files).\n"_s.arg(csv, description()));
        // Row 3 has "" as its comment and ends in an empty text here, while the comments of rows 2
        // and 4 are left out and read as NULL. The line break in the first comment is still \r\n.
        QCOMPARE(m_db->exec(kTickets),
                 (QStringList{u"1|2|1|Что означает знак?|Стоп|Въезд запрещён|<null>|<null>|<null>|1|Знак 2.5\r\n"
                              "стоп-линия"_s,
                              u"2|2|2|Кто проезжает первым?|Синий|Красный|Зелёный|Жёлтый|Никто|5|<null>"_s,
                              u"3|2|3|Тот же знак?|да|нет|<null>|<null>|<null>|2|"_s,
                              u"4|2|4|Два; варианта|верно|неверно|<null>|<null>|<null>|2|<null>"_s,
                              u"5|2|5|Где ставят знак?|<null>|<null>|Перед перекрёстком|После|<null>|4|Пояснение"_s}));
        // Compared with the bytes written above, so a picture encoded anew would fail even if it
        // looked the same. The fourth question has none and reads as empty.
        QCOMPARE(pictures(), (QList<QByteArray>{stop, road, stop, {}, road}));
        QCOMPARE(m_db->exec(u"SELECT COUNT(*) FROM \"TicketPictures\""_s), QStringList{u"2"_s});
        // The question table is not the ticket bank.
        QCOMPARE(m_db->exec(u"SELECT COUNT(*) FROM \"Questions\""_s), QStringList{u"0"_s});
    }

    // Each problem named with its line and column; nothing changes.
    void refusals_data()
    {
        QTest::addColumn<QString>("rows");
        // The problems are expected in file order. <pictures>, <outside> and <database> stand for
        // texts that differ from run to run; refusals() puts the real ones in.
        QTest::addColumn<QString>("problems");

        QTest::newRow("missing picture file")
            << block(1, 1).replace(u"1;1;Вопрос 1.1;да;нет;;;;1;;"_s, u"1;1;Вопрос 1.1;да;нет;;;;1;нет.png;"_s)
            << u"line 2, column Picture: no file нет.png in the pictures folder <pictures>"_s;
        // Two bad rows give two lines: the import gathers the problems of the file and does not
        // stop at the first. The two texts also part bytes no reader knows from a known format
        // whose data ends too early.
        QTest::newRow("not an image, an image cut short")
            << block(1, 1)
                   .replace(u"1;1;Вопрос 1.1;да;нет;;;;1;;"_s, u"1;1;Вопрос 1.1;да;нет;;;;1;text.png;"_s)
                   .replace(u"1;2;Вопрос 1.2;да;нет;;;;1;;"_s, u"1;2;Вопрос 1.2;да;нет;;;;1;cut.png;"_s)
            << u"line 2, column Picture: text.png is not a picture: no image reader knows its bytes (PNG, JPEG, "
               "GIF, BMP, WebP, TIFF, SVG are read)\n"
               "line 3, column Picture: cut.png is a PNG picture that does not read whole (Unable to read image "
               "data)"_s;
        // What a file holds decides, not its name.
        QTest::newRow("a sound named as a picture, a WebP cut short")
            << block(1, 1)
                   .replace(u"1;1;Вопрос 1.1;да;нет;;;;1;;"_s, u"1;1;Вопрос 1.1;да;нет;;;;1;sound.jpg;"_s)
                   .replace(u"1;2;Вопрос 1.2;да;нет;;;;1;;"_s, u"1;2;Вопрос 1.2;да;нет;;;;1;cut.webp;"_s)
            << u"line 2, column Picture: sound.jpg is not a picture: no image reader knows its bytes (PNG, JPEG, "
               "GIF, BMP, WebP, TIFF, SVG are read)\n"
               "line 3, column Picture: cut.webp is a WebP picture that does not read whole (Unable to read image "
               "data)"_s;
        // A quoted field holding a line break is one row of a spreadsheet and two lines of the file.
        QTest::newRow("rows and lines apart")
            << u"1;1;\"Две\r\nстроки\";да;нет;;;;1;;\r\n1;2;В;да;нет;;;;7;;\r\n1;3;В;да;нет;;;;1;;\r\n"
               "1;4;В;да;нет;;;;1;;\r\n1;5;В;да;нет;;;;1;;\r\n1;6;\"Ещё\r\nодна\";да;нет;;;;1;;\r\n1;7;В;да;нет;;;;1;;\r\n"_s
            << u"row 3 (line 4), column RightAnswer: \"7\" names none of the question's options (1 and 2)\n"
               "row 7 (line 8); row 8 (line 10): ticket 1 lacks numbers 8, 9 and 10 of its block 6-10, and the "
               "exam draws only complete blocks"_s;
        // Four ways out of the folder, one to a row: ".." with a slash, an absolute path, a
        // symbolic link whose own name looks harmless, and ".." with a backslash, which counts as
        // a separator on any platform. The link is told by where it leads, so its message names
        // the target.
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
        // Both columns of a row are checked, so each of the three rows gives two problems. Rows
        // without a usable place are not reported a second time as parts of an incomplete block.
        QTest::newRow("ticket and number not numbers or out of range")
            << block(1, 1) + u"0;21;В;а;б;;;;1;;\r\nx;;В;а;б;;;;1;;\r\n-1;5.5;В;а;б;;;;1;;\r\n"_s
            << u"line 7, column Ticket: \"0\" is not a ticket: a whole number from 1 on\n"
               "line 7, column Number: \"21\" is not a place in a ticket: a whole number from 1 to 20\n"
               "line 8, column Ticket: \"x\" is not a ticket: a whole number from 1 on\n"
               "line 8, column Number: \"\" is not a place in a ticket: a whole number from 1 to 20\n"
               "line 9, column Ticket: \"-1\" is not a ticket: a whole number from 1 on\n"
               "line 9, column Number: \"5.5\" is not a place in a ticket: a whole number from 1 to 20"_s;
        // Options go by their column. In the second row Answer3 is a single space, which counts as
        // blank, so the options are 1, 2 and 4 and the answer 3 names none of them. A row with
        // fewer than two options gets that one message and no further one about its RightAnswer.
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
        // Each text is one character over its limit: 1001 against 1000, and 4001 against 4000.
        // 12345678901 does not fit a 32-bit integer and must still be reported as naming no
        // option. The fourth row is too long in two columns and gives two problems.
        QTest::newRow("texts longer than the bank holds, an empty question")
            << u"1;1;В;а;б;;;%1;5;;\r\n1;2;;а;б;;;;1;;\r\n1;3;В;а;б;;;;12345678901;;\r\n"_s.arg(QString(1001, u'я')) +
                   u"1;4;%1;а;б;;;;1;;%2\r\n1;5;В;а;б;;;;1;;\r\n"_s.arg(QString(1001, u'в'), QString(4001, u'п'))
            << u"line 2, column Answer5: the text is 1001 characters long, the column holds 1000\n"
               "line 3, column Question: the question text is empty\n"
               "line 4, column RightAnswer: \"12345678901\" names none of the question's options (1 and 2)\n"
               "line 5, column Question: the text is 1001 characters long, the column holds 1000\n"
               "line 5, column Comment: the text is 4001 characters long, the column holds 4000"_s;
        // As long as the official bank's texts, and a character beyond the BMP counted once.
        QTest::newRow("the longest texts go in")
            << u"1;1;%1;%1;б;;;;1;;%2\r\n1;2;В;а;б;;;;1;;\r\n1;3;В;а;б;;;;1;;\r\n1;4;В;а;б;;;;1;;\r\n"
               "1;5;В;а;б;;;;1;;%3\r\n"_s.arg(QString(999, u'я') + u"🚦"_s, QString(4000, u'п'), QString(4001, u'п'))
            << u"line 6, column Comment: the text is 4001 characters long, the column holds 4000"_s;
        // The row stops after Answer1: 4 fields against the header's 11. The count is its one
        // problem; the incomplete block it would leave is not mentioned as well.
        QTest::newRow("fields missing in a row")
            << block(1, 1) + u"1;6;В;а\r\n"_s << u"line 7: 4 fields where the header has 11"_s;
    }

    void refusals()
    {
        QFETCH(QString, rows);
        QFETCH(QString, problems);
        // The folder has to be there first, as opening a QFile for writing does not create
        // directories.
        QVERIFY(QDir(m_files->path()).mkpath(u"pictures"_s));
        const QByteArray picture = png(Qt::blue);
        writeFile(u"pictures/text.png"_s, "Это текст, а не картинка.\n");
        // The closing chunk of a PNG is 12 bytes, so taking off 20 also cuts into the chunk before
        // it. The signature and size at the start remain, which is why the format is still
        // recognised.
        writeFile(u"pictures/cut.png"_s, picture.left(picture.size() - 20));
        writeFile(u"pictures/sound.jpg"_s, mp3());
        const QByteArray webp = encoded(Qt::blue, "webp");
        writeFile(u"pictures/cut.webp"_s, webp.left(webp.size() / 2));
        // A good picture beside the pictures folder, so the only reason left to refuse it is where
        // it is.
        const QString outside = writeFile(u"outside.png"_s, picture);
        QVERIFY(QFile::link(outside, dir(u"pictures/link.png"_s)));
        // The tables must not be empty: the snapshots below then prove that the refused import
        // neither added nor removed rows. The case of a number already in the database needs the
        // seeded question too.
        seed();
        const QStringList questions = m_db->exec(u"SELECT * FROM \"Questions\""_s);
        const QStringList tickets = m_db->exec(kTickets);

        // QFETCH gives a local copy, so replacing in it leaves the test data as it was. The file
        // now holds the real absolute path of the outside picture.
        const QString csv = writeFile(u"tickets.csv"_s, (kHeader + rows.replace(u"<outside>"_s, outside)).toUtf8());
        // With the bank seeded, leaving out --append would end the run with the message that the
        // bank is not empty, before the problems of the rows could be compared.
        QCOMPARE(run({u"import-tickets"_s, csv, u"--pictures"_s, dir(u"pictures"_s), u"--append"_s}), admin::kFailed);
        QCOMPARE(m_err, u"gai-admin: nothing was imported from %1:\n%2\n"_s.arg(
                            csv, problems.replace(u"<pictures>"_s, dir(u"pictures"_s))
                                     .replace(u"<outside>"_s, outside)
                                     .replace(u"<database>"_s, description())));
        QCOMPARE(m_out, QString());
        QCOMPARE(m_db->exec(u"SELECT * FROM \"Questions\""_s), questions);
        QCOMPARE(m_db->exec(kTickets), tickets);
    }

    // Without --append the ticket bank must be empty; with it, the questions get keys after those
    // present, and a block is complete with the numbers the database holds already.
    void appendAddsToWhatIsThere()
    {
        // Gives ticket 7 its number 2 under the key 702. The file below brings 1, 3, 5 and 4, so
        // the block 1-5 is complete only when the two are counted together.
        seed();
        const QString csv = writeFile(
            u"tickets.csv"_s, (kHeader + u"7;1;Первый;а;б;;;;2;;\r\n7;3;Третий;а;б;;;;2;;\r\n7;5;Пятый;а;б;;;;2;;\r\n"
                                         "7;4;Четвёртый;а;б;;;;2;;\r\n"_s)
                                  .toUtf8());
        // The first run is refused as a whole and leaves the count at 1. The second takes the same
        // file, so --append is the one difference between them.
        QCOMPARE(run({u"import-tickets"_s, csv}), admin::kFailed);
        QCOMPARE(m_err, u"gai-admin: nothing was imported: TicketQuestions in %1 holds 1 question already; import "
                        "into an empty ticket bank, or add them with --append\n"_s.arg(description()));
        QCOMPARE(m_db->exec(u"SELECT COUNT(*) FROM \"TicketQuestions\""_s), QStringList{u"1"_s});

        QCOMPARE(run({u"import-tickets"_s, csv, u"--append"_s}), admin::kOk);
        QCOMPARE(m_out, u"Imported 4 questions in 1 ticket from %1 into %2; 0 of them with a picture (0 picture "
                        "files).\n"_s.arg(csv, description()));
        // New keys go on from the highest one, 702 + 1 = 703, in the order of the file: number 5
        // comes before number 4 there, and they get 705 and 706.
        QCOMPARE(m_db->exec(u"SELECT \"ID\", \"Question\", \"Ticket\", \"Number\" FROM \"TicketQuestions\" ORDER BY "
                            "\"ID\""_s),
                 (QStringList{u"702|Билет 7, вопрос 2|7|2"_s, u"703|Первый|7|1"_s, u"704|Третий|7|3"_s,
                              u"705|Пятый|7|5"_s, u"706|Четвёртый|7|4"_s}));
        QCOMPARE(m_db->exec(u"SELECT \"Question\" FROM \"Questions\""_s), QStringList{u"Без билета"_s});
    }

    // What the LMS exports keeps its pictures when --ticket gives the questions a place; without a
    // place, the questions come in as before and the pictures are left out, said so.
    void moodlePictures_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("out");
        // An empty list has a second meaning: moodlePictures() takes it as the sign that the
        // questions went to the question table.
        QTest::addColumn<QStringList>("details");

        // Question 3 embeds a.png and b.png. The first is kept and the second named as left out,
        // so three embedded files end as two questions with a picture.
        QTest::newRow("placed in a ticket")
            << QStringList{u"--ticket"_s, u"4"_s}
            << u"Left out 1 file embedded in the questions:\n  question 3 \"Третий\" (line 5): b.png left out; a "
               "question keeps one picture\nImported 5 questions from <file> into <database>.\nThey are numbers 1 to "
               "5 of ticket 4; 2 of them with a picture.\n"_s
            << QStringList{u"4|1|Первый: что означает знак?|Стоп-линия"_s, u"4|2|Второй: что означает знак?|<null>"_s,
                           u"4|3|Третий: что означает знак?|<null>"_s, u"4|4|Четвёртый: что означает знак?|<null>"_s,
                           u"4|5|Пятый: что означает знак?|<null>"_s};
        // Counts questions and not files: the first and third question have pictures, in three
        // files. Losing them is no error, so the status is still success.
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
        // The image in the HTML is the picture, not a character of the text; placed in a ticket, the
        // questions go into the ticket bank, and otherwise into the question table.
        QCOMPARE(m_db->exec(u"SELECT \"Ticket\", \"Number\", \"Question\", \"Comment\" FROM \"TicketQuestions\" ORDER "
                            "BY \"ID\""_s),
                 details);
        // The third row, if there is one: value() gives an empty text past the end of the list.
        // That is what is expected when the questions went into a ticket and this table stayed
        // empty. The 1 after the bar is the first answer, the one with the fraction 100.
        QCOMPARE(m_db->exec(u"SELECT \"Question\", \"RightAnswer\" FROM \"Questions\" ORDER BY \"ID\""_s).value(2),
                 details.isEmpty() ? u"Третий: что означает знак?|1"_s : QString());
        // Without a ticket there are no rows in the bank to read pictures from. With one, the
        // third question must hold a.png's bytes and not b.png's.
        if (!details.isEmpty())
            QCOMPARE(pictures(), (QList<QByteArray>{sign, {}, crossing, {}, {}}));
    }

    void moodleTicketRefusals_data()
    {
        QTest::addColumn<QString>("questions");
        QTest::addColumn<QString>("problems");

        // Five good questions, a complete block, for the rows below to build on.
        QString five;
        for (int i = 1; i <= 5; ++i)
            five += moodleQuestion(u"В%1"_s.arg(i));
        // The first file starts with a GIF signature, so it counts as a broken picture and refuses
        // the import, unlike a sound, which is left out. Three good questions fill the block so
        // that no other problem appears.
        QTest::newRow("a picture that is no image")
            << moodleQuestion(u"Битый"_s, embedded(u"sign.png"_s, "GIF89a, or not")) +
                   moodleQuestion(u"Не base64"_s, u"<file name=\"x.png\" encoding=\"base64\">не base64</file>"_s) +
                   moodleQuestion(u"В3"_s) + moodleQuestion(u"В4"_s) + moodleQuestion(u"В5"_s)
            << u"question 1 \"Битый\" (line 3): sign.png is a GIF picture that does not read whole (Unable to read "
               "image data)\n"
               "question 2 \"Не base64\" (line 4): its file x.png is not in base64"_s;
        QTest::newRow("a block left incomplete")
            << five + moodleQuestion(u"В6"_s) + moodleQuestion(u"В7"_s)
            << u"question 6 \"В6\" (line 8); question 7 \"В7\" (line 9): ticket 7 lacks numbers 8, 9 and 10 of its "
               "block 6-10, and the exam draws only complete blocks"_s;
        // 4 x 5 + 1 = 21, one more than the places of a ticket. No single question is to blame, so
        // the message speaks of the file.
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
        // Both tables are checked: questions refused a place in the ticket must not end up in the
        // question table instead.
        QCOMPARE(m_db->exec(u"SELECT COUNT(*) FROM \"Questions\""_s), QStringList{u"0"_s});
        QCOMPARE(m_db->exec(u"SELECT COUNT(*) FROM \"TicketQuestions\""_s), QStringList{u"0"_s});
    }

    // Every picture an office has goes in as its bytes, whatever its file is named.
    void picturesInEveryFormat_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");

        // The content decides the format, so names with the wrong ending must work as well as
        // right ones. The rows also cover an upper-case ending, none at all, and a subfolder with
        // a Cyrillic name.
        QTest::newRow("WebP named .jpg") << u"road.jpg"_s << encoded(Qt::darkGreen, "webp", 604, 225);
        QTest::newRow("WebP") << u"знаки/road.webp"_s << encoded(Qt::green, "webp");
        QTest::newRow("TIFF") << u"road.tif"_s << encoded(Qt::cyan, "tiff", 604, 225);
        QTest::newRow("SVG") << u"sign.svg"_s << svg();
        QTest::newRow("SVG with no ending") << u"sign"_s << svg();
        QTest::newRow("GIF") << u"dot.gif"_s << gif();
        QTest::newRow("BMP named .png") << u"bmp.png"_s << encoded(Qt::yellow, "bmp");
        QTest::newRow("JPEG") << u"photo.JPG"_s << encoded(Qt::magenta, "jpeg", 604, 225);
        QTest::newRow("PNG named .webp") << u"png.webp"_s << png(Qt::gray);
    }

    void picturesInEveryFormat()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QVERIFY(QDir(m_files->path()).mkpath(u"pictures/знаки"_s));
        writeFile(u"pictures/"_s + name, bytes);
        // One row of the block names the picture. The other four make the block complete and have
        // none, which gives the four empty entries expected below.
        const QString csv =
            writeFile(u"tickets.csv"_s, (kHeader + block(1, 1).replace(u"1;1;Вопрос 1.1;да;нет;;;;1;;"_s,
                                                                       u"1;1;Вопрос 1.1;да;нет;;;;1;%1;"_s.arg(name)))
                                            .toUtf8());
        QCOMPARE(run({u"import-tickets"_s, csv, u"--pictures"_s, dir(u"pictures"_s)}), admin::kOk);
        QCOMPARE(m_err, QString());
        QCOMPARE(pictures(), (QList<QByteArray>{bytes, {}, {}, {}, {}}));
    }

    // A file embedded in a question that is no picture (a sound) is named and left out, never the
    // question's picture; a picture after it is.
    void moodleFilesThatAreNoPictures()
    {
        // A WebP embedded as sign.jpg, so it must be known by its bytes. It comes after a sound in
        // the same question: the first file that is a picture is taken, not simply the first file.
        const QByteArray sign = encoded(Qt::red, "webp");
        const QString xml = writeFile(
            u"lms.xml"_s, moodleFile(moodleQuestion(u"Звук"_s, embedded(u"sound.mp3"_s, mp3())) +
                                     moodleQuestion(u"Звук и знак"_s,
                                                    embedded(u"horn.mp3"_s, mp3()) + embedded(u"sign.jpg"_s, sign)) +
                                     moodleQuestion(u"В3"_s) + moodleQuestion(u"В4"_s) + moodleQuestion(u"В5"_s)));
        QCOMPARE(run({u"import-questions"_s, xml, u"--ticket"_s, u"2"_s}), admin::kOk);
        QCOMPARE(m_err, QString());
        // Leaving out the sounds is a notice on standard output. The import still succeeds, and
        // the question with only a sound keeps its place as number 1 without a picture.
        QCOMPARE(m_out, u"Left out 2 files embedded in the questions:\n"
                        "  question 1 \"Звук\" (line 3): sound.mp3 is not a picture; left out\n"
                        "  question 2 \"Звук и знак\" (line 4): horn.mp3 is not a picture; left out\n"
                        "Imported 5 questions from %1 into %2.\nThey are numbers 1 to 5 of ticket 2; 1 of them with a "
                        "picture.\n"_s.arg(xml, description()));
        QCOMPARE(pictures(), (QList<QByteArray>{{}, sign, {}, {}, {}}));
    }

    // In a ticket a question has 2 to 5 answers and texts as long as the bank holds; --skip-unfit
    // passes over (and names) the others instead of refusing the file, and fails when none is left.
    void moodleTicketQuestions_data()
    {
        // The answers of one question are joined by bars, the right one first. The rows expected
        // are the number and the five answer columns, with bars too.
        QTest::addColumn<QStringList>("answers"); // one list per question: its answers' texts
        QTest::addColumn<bool>("skipUnfit");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message"); // standard error, or the lines "Skipped" lists
        QTest::addColumn<QStringList>("rows");

        // Exactly as long as an answer may be. Adding one letter makes the 1001 characters of the
        // cases that fail.
        const QString long1000 = QString(1000, u'д');
        QTest::newRow("2 to 5 answers, the longest texts")
            << QStringList{u"а|б"_s, u"а|б|в|г|д"_s, long1000 + u"|б|в"_s, u"а|б|в|г"_s, u"а|б|в"_s} << false
            << admin::kOk << QString()
            << QStringList{u"1|а|б|<null>|<null>|<null>"_s, u"2|а|б|в|г|д"_s, u"3|%1|б|в|<null>|<null>"_s.arg(long1000),
                           u"4|а|б|в|г|<null>"_s, u"5|а|б|в|<null>|<null>"_s};
        // Without the option one unfit question refuses the file, though the last two are good.
        // The hint about --skip-unfit is given for a wrong number of answers but not for a text
        // that is too long.
        QTest::newRow("one and six answers, a text too long")
            << QStringList{u"а"_s, u"а|б|в|г|д|е"_s, long1000 + u"я|б"_s, u"а|б"_s, u"а|б"_s} << false << admin::kFailed
            << u"question 1 \"В1\" (line 3): it has 1 answer, not 2 to 5 (--skip-unfit skips such questions)\n"
               "question 2 \"В2\" (line 4): it has 6 answers, not 2 to 5 (--skip-unfit skips such questions)\n"
               "question 3 \"В3\" (line 5), column Answer1: the text is 1001 characters long, the column holds "
               "1000"_s
            << QStringList{};
        // Of seven questions the first and third are passed over. The five left are numbered 1 to
        // 5 without gaps, the second question of the file becoming number 1, so they make a
        // complete block. The messages keep the numbers and lines of the file.
        QTest::newRow("those passed over")
            << QStringList{u"а"_s, u"а|б|в"_s, long1000 + u"я|б"_s, u"а|б"_s, u"а|б"_s, u"а|б"_s, u"а|б"_s} << true
            << admin::kOk
            << u"  question 1 \"В1\" (line 3): it has 1 answer, not 2 to 5\n"
               "  question 3 \"В3\" (line 5): column Answer1: the text is 1001 characters long, the column holds "
               "1000\n"_s
            << QStringList{u"1|а|б|в|<null>|<null>"_s, u"2|а|б|<null>|<null>|<null>"_s, u"3|а|б|<null>|<null>|<null>"_s,
                           u"4|а|б|<null>|<null>|<null>"_s, u"5|а|б|<null>|<null>|<null>"_s};
        // Passing over questions is no success when it leaves none: the status is failure, with
        // one sentence in place of a list of problems.
        QTest::newRow("none left") << QStringList{u"а"_s, long1000 + u"я|б"_s} << true << admin::kFailed
                                   << u"nothing was imported from <file>: it holds no question the exam can ask"_s
                                   << QStringList{};
    }

    void moodleTicketQuestions()
    {
        QFETCH(QStringList, answers);
        QFETCH(bool, skipUnfit);
        QFETCH(int, status);
        QFETCH(QString, message);
        QFETCH(QStringList, rows);
        QString questions;
        // Builds the XML here and not with moodleQuestion(), which has four fixed answers. It
        // keeps one line to a question, so the line numbers follow the same rule.
        for (qsizetype i = 0; i < answers.size(); ++i) {
            QString q = u"<question type=\"multichoice\"><name><text>В%1</text></name><questiontext "
                        "format=\"plain_text\"><text>Вопрос %1</text></questiontext><single>true</single>"_s.arg(i + 1);
            const QStringList texts = answers.at(i).split(u'|');
            // Index 0 gets the fraction 100 and the rest 0, so each question has one right answer.
            for (qsizetype a = 0; a < texts.size(); ++a)
                q += u"<answer fraction=\"%1\"><text>%2</text></answer>"_s.arg(a == 0 ? u"100"_s : u"0"_s, texts.at(a));
            questions += q + u"</question>\n"_s;
        }
        const QString xml = writeFile(u"lms.xml"_s, moodleFile(questions));
        QStringList arguments{u"import-questions"_s, xml, u"--ticket"_s, u"3"_s};
        if (skipUnfit)
            arguments.append(u"--skip-unfit"_s);
        QCOMPARE(run(arguments), status);
        message.replace(u"<file>"_s, xml);
        // After a success with --skip-unfit the message is a part of standard output. After a
        // failure it is the whole of standard error, with or without the heading about the file. A
        // success without the option has nothing more to compare than status and rows.
        if (skipUnfit && status == admin::kOk)
            QVERIFY2(m_out.contains(message), qPrintable(m_out));
        else if (status == admin::kFailed)
            QCOMPARE(m_err, skipUnfit ? u"gai-admin: %1\n"_s.arg(message)
                                      : u"gai-admin: nothing was imported from %1:\n%2\n"_s.arg(xml, message));
        QCOMPARE(m_db->exec(u"SELECT \"Number\", \"Answer1\", \"Answer2\", \"Answer3\", \"Answer4\", \"Answer5\" FROM "
                            "\"TicketQuestions\" ORDER BY \"Number\""_s),
                 rows);
    }

    // The file's keys are the bank's when it was empty and every row has one: an export read back is
    // the bank it came from. Bad keys refuse the file where they would be kept.
    void keysOfTheFile_data()
    {
        QTest::addColumn<QString>("keys"); // of the five rows, ';' between them
        QTest::addColumn<bool>("seeded");
        QTest::addColumn<QString>("outcome"); // the keys stored, or the problems

        // The keys are read back in ascending order, so 50, first in the file, is last here.
        QTest::newRow("every row, an empty bank") << u"50;7;8;9;10"_s << false << u"7 8 9 10 50"_s;
        // One missing key is enough to set the others aside: the rows are numbered 1 to 5 as if
        // the file had no keys.
        QTest::newRow("a row without") << u"50;7;;9;10"_s << false << u"1 2 3 4 5"_s;
        // The bank holds 702 already, so the file's keys give way to 703 to 707, the next ones
        // free.
        QTest::newRow("a bank with questions") << u"50;7;8;9;10"_s << true << u"702 703 704 705 706 707"_s;
        QTest::newRow("not keys, a key twice") << u"50;x;-3;9;50"_s << false
                                               << u"line 3, column ID: \"x\" is not a positive whole number\n"
                                                  "line 4, column ID: \"-3\" is not a positive whole number\n"
                                                  "line 6, column ID: the key 50 is there twice"_s;
    }

    void keysOfTheFile()
    {
        QFETCH(QString, keys);
        QFETCH(bool, seeded);
        QFETCH(QString, outcome);
        if (seeded)
            seed();
        // Empty parts are kept, so "50;7;;9;10" still gives five keys, the third empty. The loop
        // below reads five, which a new case has to supply.
        const QStringList k = keys.split(u';');
        // Only the columns the rows use: Answer3 to Answer5, Picture and Comment may be missing
        // from a file. The questions go to ticket 4, clear of the seeded ticket 7.
        QString file = u"ID;Ticket;Number;Question;Answer1;Answer2;RightAnswer\r\n"_s;
        for (int n = 1; n <= 5; ++n)
            file += u"%1;4;%2;Вопрос %2;да;нет;1\r\n"_s.arg(k.at(n - 1)).arg(n);
        const QString csv = writeFile(u"tickets.csv"_s, file.toUtf8());
        // Given in each case, as the seeded bank needs it. On an empty bank it does not stop the
        // file's keys from being kept.
        const int status = run({u"import-tickets"_s, csv, u"--append"_s});
        // A colon tells the two kinds of outcome apart: lists of keys have only digits and spaces.
        if (outcome.contains(u':')) {
            QCOMPARE(status, admin::kFailed);
            QCOMPARE(m_err, u"gai-admin: nothing was imported from %1:\n%2\n"_s.arg(csv, outcome));
            QCOMPARE(m_db->exec(u"SELECT COUNT(*) FROM \"TicketQuestions\""_s), QStringList{u"0"_s});
            return;
        }
        QCOMPARE(status, admin::kOk);
        // The message must say that the keys were kept exactly when the bank was empty and no key
        // is missing. A missing key is found by two semicolons together, so it has to be between
        // two others.
        QCOMPARE(m_out.contains(u"with the keys of the file"_s), !seeded && !keys.contains(u";;"_s));
        QCOMPARE(m_db->exec(u"SELECT \"ID\" FROM \"TicketQuestions\" ORDER BY \"ID\""_s).join(u' '), outcome);
    }

    void badArgumentsAreRefused_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");

        QTest::newRow("no file") << QStringList{u"import-tickets"_s} << u"import-tickets needs one FILE"_s;
        // The files named in these rows are not written by the test, and still the complaint is
        // about the arguments: these are judged before a file is read.
        QTest::newRow("ticket for CSV")
            << QStringList{u"import-questions"_s, u"a.csv"_s, u"--ticket"_s, u"1"_s}
            << u"--ticket is for Moodle XML files; import-tickets places the questions of a CSV file"_s;
        // 0 is a number but below the first ticket, and gets the same message as a word would.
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
        QCOMPARE(m_err, u"gai-admin: %1\nTry gai-admin --help for the commands.\n"_s.arg(message));
    }

    void missingPicturesFolderIsNamed()
    {
        // No row names a picture, so the missing folder alone makes the import fail, with its own
        // message and no list of lines.
        const QString csv = writeFile(u"tickets.csv"_s, (kHeader + block(1, 1)).toUtf8());
        QCOMPARE(run({u"import-tickets"_s, csv, u"--pictures"_s, dir(u"нет"_s)}), admin::kFailed);
        QCOMPARE(m_err, u"gai-admin: no pictures folder %1\n"_s.arg(dir(u"нет"_s)));
    }

    // An office moving to the server keeps its tickets: copy takes the ticket bank along, pictures
    // byte for byte, whether the source file is of today or of the version that kept the tickets in
    // the question table.
    void copyTakesTheTickets_data()
    {
        QTest::addColumn<bool>("versionThree");
        QTest::newRow("a file of today") << false;
        QTest::newRow("a file of version 3") << true;
    }

    void copyTakesTheTickets()
    {
        QFETCH(bool, versionThree);
        // A folder of its own for the source, apart from the target database. It is removed when
        // the test function returns.
        QTemporaryDir source;
        const QByteArray sign = png(Qt::green);
        {
            db::Session session; // no gai.conf: the embedded file, whatever engine the run tests
            // The enclosing braces matter: query, connection handle and session are gone before
            // copy opens the same file.
            QSqlDatabase db = db::openOfficeDatabase(session, source.path()).database();
            QSqlQuery q(db);
            // An ordinary question beside the two of the tickets, so the test sees that copy keeps
            // the two kinds apart.
            QVERIFY(q.exec(u"INSERT INTO \"Questions\" VALUES (3, 'Вне билетов', 'а', 'б', 'в', 'г', '1')"_s));
            // Its answers have gaps at 3 and 4 while 5 is the right one, so closing the gaps
            // during the copy would show. The other question has two answers, no picture and no
            // comment.
            versionthree::TicketQuestion eight{
                8, 12, 20, u"Знак?"_s, {u"а"_s, u"б"_s, QString(), QString(), u"д"_s}, u"5"_s, sign, u"Пояснение"_s};
            versionthree::TicketQuestion nine{9, 1, 1, u"Кто первый?"_s, {u"а"_s, u"б"_s}, u"2"_s, {}, QString()};
            if (versionThree) {
                // The database has to be turned back first, as the two questions are then stored
                // in the way of that version.
                versionthree::turnBack(db, false);
                versionthree::addTicketQuestion(db, eight);
                versionthree::addTicketQuestion(db, nine);
            } else {
                for (const versionthree::TicketQuestion& t : {eight, nine}) {
                    // Stays a null QVariant when there is no picture, which is bound as NULL and
                    // leaves the question without a PictureID.
                    QVariant picture;
                    if (!t.picture.isEmpty())
                        picture = db::tickets::storePicture(db, t.picture);
                    QVERIFY(q.prepare(u"INSERT INTO \"TicketQuestions\" (\"ID\", \"Ticket\", \"Number\", \"Question\", "
                                      "\"Answer1\", \"Answer2\", \"Answer5\", \"RightAnswer\", \"PictureID\", "
                                      "\"Comment\") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s));
                    // Ten values in the order of the ten columns above. Answer3 and Answer4 are
                    // not in the list and so stay NULL. For the question with two answers,
                    // value(4) is past the end and gives a null QString, which is stored as NULL
                    // and not as an empty text.
                    const QVariantList values{t.id,
                                              t.ticket,
                                              t.number,
                                              t.text,
                                              t.answers.value(0),
                                              t.answers.value(1),
                                              t.answers.value(4),
                                              t.rightAnswer.toInt(),
                                              picture,
                                              t.comment};
                    for (int i = 0; i < values.size(); ++i)
                        q.bindValue(i, values.at(i));
                    QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
                }
            }
        }
        QCOMPARE(run({u"copy"_s, source.path()}), admin::kOk);
        QCOMPARE(m_err, QString());
        // The same words for both kinds of source: the ticket questions are counted apart from the
        // 1 question even when the old file kept them together.
        QCOMPARE(m_out, u"Copied 0 users and 1 question from %1 to %2.\nCopied 2 questions of the ticket bank, "
                        "with their pictures.\n"_s.arg(
                            QDir::toNativeSeparators(QDir(source.path()).filePath(u"gai.sqlite"_s)), description()));
        // The keys 8 and 9 come through the copy unchanged, and so do the unanswered places 3 and
        // 4.
        QCOMPARE(m_db->exec(kTickets), (QStringList{u"8|12|20|Знак?|а|б|<null>|<null>|д|5|Пояснение"_s,
                                                    u"9|1|1|Кто первый?|а|б|<null>|<null>|<null>|2|<null>"_s}));
        QCOMPARE(pictures(), (QList<QByteArray>{sign, {}}));
        // For a source of version 3 this shows that the ticket questions did not come along into
        // the question table as well.
        QCOMPARE(m_db->exec(u"SELECT \"ID\", \"Question\" FROM \"Questions\""_s), QStringList{u"3|Вне билетов"_s});
    }

private:
    // Does not look whether the path exists, so it also serves to name a folder that is missing.
    QString dir(const QString& name) const { return QDir(m_files->path()).filePath(name); }

    // Gives back the full path, ready for the command line. Folders within the name must have been
    // made beforehand.
    QString writeFile(const QString& name, const QByteArray& bytes) const
    {
        const QString path = dir(name);
        QFile f(path);
        // QVERIFY cannot be used in a function that returns a value, so a failure ends the run.
        // The file is closed, and its buffer written out, when f goes out of scope, before the
        // caller starts a command.
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

    // One question of the question table, and number 2 of ticket 7 in the ticket bank (key 702).
    void seed() const
    {
        m_db->addQuestion(u"Без билета"_s, {u"а"_s, u"б"_s, u"в"_s, u"г"_s}, u"1"_s);
        ticketbank::Question q;
        q.ticket = 7;
        q.number = 2;
        q.text = u"Билет 7, вопрос 2"_s;
        q.answers = QStringList{u"а"_s, u"б"_s};
        q.rightAnswer = u"1"_s;
        ticketbank::addQuestion(*m_db, q);
    }

    // The pictures of the ticket bank's questions in key order, read as bytes (empty for none).
    QList<QByteArray> pictures() const
    {
        // Each engine has its own way to give bytes as hexadecimal text. One writes small letters
        // and the other capitals, and fromHex reads both.
        const QString hex = testengine::isPostgres() ? u"encode(p.\"Bytes\", 'hex')"_s : u"hex(p.\"Bytes\")"_s;
        QList<QByteArray> result;
        // The left join keeps questions without a picture, so the list has one entry for each
        // question. For these PostgreSQL gives NULL and SQLite's hex an empty text; both become an
        // empty array.
        for (const QString& row : m_db->exec(u"SELECT %1 FROM \"TicketQuestions\" t LEFT JOIN \"TicketPictures\" p ON "
                                             "p.\"ID\" = t.\"PictureID\" ORDER BY t.\"ID\""_s.arg(hex)))
            result.append(row == u"<null>"_s ? QByteArray() : QByteArray::fromHex(row.toLatin1()));
        return result;
    }
};

GAI_ENGINE_TEST_MAIN(TestTicketFiles)
#include "tst_ticketfiles.moc"
