/*
 * Sends a generated ticket bank through the admin tool's import and export commands and checks
 * that nothing is lost on the way. Both the tables and the generated bank are turned into lines of
 * text, by bankRows() and expectedRows(), and compared as lists; Moodle XML is parsed by the small
 * reader below and compared question by question. Each test starts from an empty database and
 * folder made by init(), and most fill them through importBank(). The remaining tests check wrong
 * arguments, exports that must fail without leaving a file, and what export-questions says about
 * the ticket bank.
 */
#include "AdminRun.h"
#include "GeneratedBank.h"
#include "TempDatabase.h"
#include "TestEngine.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSet>
#include <QSqlQuery>
#include <QTest>
#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

// export-tickets: a bank shaped like an office's goes in, comes out and goes in again the same, on
// either engine; and its Moodle XML holds each ticket as a category with every question whole.
namespace {

// Lower-case hexadecimal, 64 characters. The first 16 of them are the name that an exported
// picture file must carry.
QString hashOf(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// Keeps a missing value apart from an empty one. The marker has to be the same as the one
// bankRows() writes, or equal banks would compare as different.
QString shown(const QString& text)
{
    return text.isNull() ? u"<null>"_s : text;
}

// The bank as the tables hold it, by ticket and number: every column, no value apart from an empty
// text, each picture by the hash of its bytes (hashed here), with or without the question's key.
QStringList bankRows(const TempDatabase& db, bool withKeys)
{
    // Columns 0 to 10 are the question's own, from ID to Comment, and column 11 holds the
    // picture's bytes. The LEFT JOIN keeps questions without a picture, whose bytes are then null,
    // and the ORDER BY gives the lines a fixed order to be compared in.
    QSqlQuery q(db.secondConnection());
    if (!q.exec(u"SELECT t.\"ID\", t.\"Ticket\", t.\"Number\", t.\"Question\", t.\"Answer1\", t.\"Answer2\", "
                "t.\"Answer3\", t.\"Answer4\", t.\"Answer5\", t.\"RightAnswer\", t.\"Comment\", p.\"Bytes\" FROM "
                "\"TicketQuestions\" t LEFT JOIN \"TicketPictures\" p ON p.\"ID\" = t.\"PictureID\" ORDER BY "
                "t.\"Ticket\", t.\"Number\""_s))
        qFatal("cannot read the ticket bank");
    QStringList rows;
    while (q.next()) {
        QStringList fields;
        // Without keys the loop starts at 1, the ticket. The generated bank has no IDs, so a
        // comparison with expectedRows() has to leave them out.
        for (int c = withKeys ? 0 : 1; c <= 10; ++c)
            fields.append(q.value(c).isNull() ? u"<null>"_s : q.value(c).toString());
        fields.append(q.value(11).isNull() ? u"<null>"_s : hashOf(q.value(11).toByteArray()));
        rows.append(fields.join(u'|'));
    }
    return rows;
}

// The same rows as the generated bank gives them.
QStringList expectedRows(const generatedbank::Bank& bank, const QList<generatedbank::Question>& questions)
{
    // The fields follow the order of the columns in bankRows() without the ID: ticket, number,
    // text, answers, right answer, comment, picture. The list of answers has to hold five entries,
    // nulls included, for the two kinds of lines to match.
    QStringList rows;
    for (const generatedbank::Question& q : questions) {
        QStringList fields{QString::number(q.ticket), QString::number(q.number), q.text};
        for (const QString& answer : q.answers)
            fields.append(shown(answer));
        // A question names its picture, and the bytes are looked up in the bank by that name.
        // Questions that share a picture therefore get the same hash.
        fields << QString::number(q.right) << shown(q.comment)
               << (q.picture.isEmpty() ? u"<null>"_s : hashOf(bank.pictures.value(q.picture)));
        rows.append(fields.join(u'|'));
    }
    return rows;
}

// The questions of one ticket in the bank's order, for tests that need only a small import.
QList<generatedbank::Question> ticket(const generatedbank::Bank& bank, int number)
{
    QList<generatedbank::Question> questions;
    for (const generatedbank::Question& q : bank.questions) {
        if (q.ticket == number)
            questions.append(q);
    }
    return questions;
}

// One question of a Moodle XML file, read with a reader of the test's own.
struct XmlQuestion {
    // The category in force where the question stood; the file does not repeat it inside the
    // question.
    QString category;
    QString text;
    QStringList answers; // an answer without <text>: a null string
    // Runs parallel to `answers`: one entry for each <answer>, also for one without a text.
    QStringList fractions;
    // Null when the feedback has no <text>, empty when it has an empty one.
    QString feedback;
    QList<QByteArray> files;
};

// Called with the reader on an element's start, and returns at its end. Each child has to be
// consumed whole, by reading or by skipping it, or the loop would step down into it. The result
// stays null if there is no <text> among the children.
QString readText(QXmlStreamReader& xml, QList<QByteArray>* files = nullptr)
{
    QString text;
    while (xml.readNextStartElement()) {
        if (xml.name() == u"text") {
            text = xml.readElementText();
            // An empty <text/> may be read as a null string. It is made an empty one here, so that
            // null is left to mean that the element was absent.
            if (text.isNull())
                text = u""_s;
        } else if (xml.name() == u"file" && files) {
            if (xml.attributes().value(u"encoding"_s) != u"base64")
                qFatal("a file not in base64");
            files->append(QByteArray::fromBase64(xml.readElementText().toLatin1()));
        } else {
            xml.skipCurrentElement();
        }
    }
    return text;
}

// On a fault the questions read so far are returned, so callers have to look at `fault` before
// they rely on the list.
QList<XmlQuestion> readXml(const QByteArray& bytes, QString& fault)
{
    QList<XmlQuestion> result;
    QXmlStreamReader xml(bytes);
    if (!xml.readNextStartElement() || xml.name() != u"quiz") {
        fault = u"not a <quiz>"_s;
        return result;
    }
    QString category;
    while (xml.readNextStartElement()) {
        const QString type = xml.attributes().value(u"type"_s).toString();
        // A category is an entry of its own in the quiz and holds for the questions after it until
        // the next one. With 20 questions to a ticket, one such entry serves the 20 that follow.
        if (type == u"category") {
            while (xml.readNextStartElement()) {
                if (xml.name() == u"category")
                    category = readText(xml);
                else
                    xml.skipCurrentElement();
            }
            continue;
        }
        if (type != u"multichoice") {
            fault = u"a question of type "_s + type;
            return result;
        }
        XmlQuestion q;
        q.category = category;
        while (xml.readNextStartElement()) {
            if (xml.name() == u"questiontext") {
                q.text = readText(xml, &q.files);
            } else if (xml.name() == u"generalfeedback") {
                // Without <text>: no comment.
                while (xml.readNextStartElement()) {
                    if (xml.name() == u"text") {
                        q.feedback = xml.readElementText();
                        if (q.feedback.isNull())
                            q.feedback = u""_s;
                    } else {
                        xml.skipCurrentElement();
                    }
                }
            } else if (xml.name() == u"answer") {
                // The fraction is taken from the start tag before the children are read, since
                // reading on moves the reader away from the attributes.
                q.fractions.append(xml.attributes().value(u"fraction"_s).toString());
                QString text;
                while (xml.readNextStartElement()) {
                    if (xml.name() == u"text") {
                        text = xml.readElementText();
                        if (text.isNull())
                            text = u""_s;
                    } else {
                        xml.skipCurrentElement();
                    }
                }
                // Added even when null, so that a missing option keeps its place: answers with
                // texts, no text and texts again give three entries, the second of them null.
                q.answers.append(text);
            } else {
                xml.skipCurrentElement();
            }
        }
        result.append(q);
    }
    // Malformed XML makes readNextStartElement() return false, just as the end of the quiz does,
    // so the loops end quietly and the error has to be asked for here.
    if (xml.hasError())
        fault = xml.errorString();
    return result;
}

} // namespace

class TestTicketExport : public AdminFilesTest {
    Q_OBJECT

private slots:
    // Qt Test calls this before every test and every data row, so no bank, export or half-made
    // file carries over from one to the next.
    void init()
    {
        m_db = std::make_unique<TempDatabase>();
        m_files = std::make_unique<QTemporaryDir>();
    }
    void cleanup() { m_db.reset(); }

    // In, out and in again: the same bank, byte for byte in its texts and pictures, a picture two
    // questions show stored once and written once.
    void theBankComesOutAsItWent()
    {
        const generatedbank::Bank& bank = generatedbank::bank();
        const QString csv = path(u"in/tickets.csv"_s);
        QVERIFY(QDir().mkpath(path(u"in"_s)));
        QVERIFY(generatedbank::write(bank, bank.questions, csv, path(u"in/pictures"_s)));
        // A picture shown by two questions counts once here, which is why the number of files is
        // below the number of questions with a picture.
        const qint64 distinct = bank.pictures.size();
        QCOMPARE(distinct, generatedbank::kWithPicture - generatedbank::kSharedPictures);

        QCOMPARE(run({u"import-tickets"_s, csv, u"--pictures"_s, path(u"in/pictures"_s)}), admin::kOk);
        QCOMPARE(m_err, QString());
        QCOMPARE(m_out, u"Imported 800 questions in 40 tickets from %1 into %2; 548 of them with a picture (%3 "
                        "picture files).\n"_s.arg(csv, description())
                            .arg(distinct));
        // Compared without keys, as the file written from the generated bank has none and the
        // engine has given them.
        QCOMPARE(bankRows(*m_db, false), expectedRows(bank, bank.questions));
        QCOMPARE(m_db->exec(u"SELECT COUNT(*) FROM \"TicketPictures\""_s), QStringList{QString::number(distinct)});
        // The shape of an office's bank: how many questions have 2, 3, 4 and 5 options.
        QStringList given;
        // Each option adds 1 if it holds more than blanks, else 0, and the sum is the number of
        // options. A question with options 1, 2 and 4 filled gives 1 + 1 + 0 + 1 + 0 = 3. The four
        // groups below add up to the whole bank: 18 + 656 + 124 + 2 = 800.
        for (int a = 1; a <= 5; ++a)
            given.append(u"CASE WHEN TRIM(COALESCE(\"Answer%1\", '')) <> '' THEN 1 ELSE 0 END"_s.arg(a));
        QCOMPARE(m_db->exec(u"SELECT n, COUNT(*) FROM (SELECT %1 AS n FROM \"TicketQuestions\") o GROUP BY n ORDER BY "
                            "n"_s.arg(given.join(u" + "_s))),
                 (QStringList{u"2|18"_s, u"3|656"_s, u"4|124"_s, u"5|2"_s}));
        // With the keys this time: the exported file carries them, and the second import has to
        // bring the same ones back.
        const QStringList before = bankRows(*m_db, true);

        const QString out = path(u"out/bank.csv"_s);
        const QString pictures = path(u"out/pictures"_s);
        QVERIFY(QDir().mkpath(path(u"out"_s)));
        QCOMPARE(run({u"export-tickets"_s, out, u"--pictures"_s, pictures}), admin::kOk);
        QCOMPARE(m_err, QString());
        QCOMPARE(m_out, u"Exported 800 questions in 40 tickets from %1 to %2 (CSV); 548 of them with a picture.\n"
                        "Wrote %3 picture files to %4.\n"_s.arg(description(), out)
                            .arg(distinct)
                            .arg(pictures));
        // One file a picture, named by its bytes, with the ending of its format.
        QSet<QString> written;
        for (QDirIterator it(pictures, QDir::Files); it.hasNext();) {
            it.next();
            QFile file(it.filePath());
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            // The part of the name before the first dot is compared with a hash of the bytes in
            // the file itself, so a picture written under another's name is caught.
            QCOMPARE(it.fileName().section(u'.', 0, 0), hashOf(bytes).left(16));
            written.insert(hashOf(bytes));
        }
        QSet<QString> wanted;
        for (const QByteArray& bytes : bank.pictures)
            wanted.insert(hashOf(bytes));
        // As sets of hashes, the two sides show a missing picture and a surplus one alike.
        QCOMPARE(written, wanted);

        // An empty database for the second import. The new one is built before the assignment
        // destroys the old one, so both exist for a moment.
        m_db = std::make_unique<TempDatabase>();
        QCOMPARE(run({u"import-tickets"_s, out, u"--pictures"_s, pictures}), admin::kOk);
        QCOMPARE(m_err, QString());
        QVERIFY2(m_out.contains(u", with the keys of the file; 548 of them with a picture"_s), qPrintable(m_out));
        // Line by line the same with the IDs included, so the second import took the file's keys
        // and did not number the questions anew.
        QCOMPARE(bankRows(*m_db, true), before);
        QCOMPARE(m_db->exec(u"SELECT COUNT(*) FROM \"TicketPictures\""_s), QStringList{QString::number(distinct)});
        // The keys of the file taken, the engine goes on after the highest.
        m_db->exec(u"INSERT INTO \"TicketQuestions\" (\"Ticket\", \"Number\", \"Question\", \"Answer1\", "
                   "\"Answer2\", \"RightAnswer\") VALUES (41, 1, 'Новый', 'а', 'б', 1)"_s);
        // The 800 imported questions hold the keys up to 800. An engine that had not noticed keys
        // written by the import would offer one of those again.
        QCOMPARE(m_db->exec(u"SELECT \"ID\" FROM \"TicketQuestions\" WHERE \"Ticket\" = 41"_s), QStringList{u"801"_s});
    }

    // Each ticket a category, its questions in number order with 2 to 5 answers (a missing option
    // before the last keeps its place), the comment as the general feedback, the picture inside.
    void moodleXmlHoldsEveryTicketWhole()
    {
        const generatedbank::Bank& bank = generatedbank::bank();
        importBank(bank, bank.questions);
        const QString xml = path(u"bank.xml"_s);
        QCOMPARE(run({u"export-tickets"_s, xml}), admin::kOk);
        QCOMPARE(m_out, u"Exported 800 questions in 40 tickets from %1 to %2 (Moodle XML); 548 of them with a "
                        "picture.\n"_s.arg(description(), xml));
        QFile file(xml);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QString fault;
        const QList<XmlQuestion> read = readXml(file.readAll(), fault);
        QCOMPARE(fault, QString());
        // Checked before the loop, which uses one index for both lists. Matching by position also
        // means that the export must keep the bank's order.
        QCOMPARE(read.size(), bank.questions.size());
        for (qsizetype i = 0; i < read.size(); ++i) {
            const XmlQuestion& x = read.at(i);
            const generatedbank::Question& q = bank.questions.at(i);
            const QString at = u"ticket %1, number %2"_s.arg(q.ticket).arg(q.number);
            QCOMPARE(x.category, u"$course$/top/Билет %1"_s.arg(q.ticket));
            QCOMPARE(x.text, q.text);
            QStringList answers = q.answers;
            // Only the nulls at the end go: text, null, text, null, null becomes text, null, text.
            // An empty text is not null and stops the loop. The loop relies on each question
            // having at least one answer that is not null.
            while (answers.constLast().isNull())
                answers.removeLast();
            QVERIFY2(answers.size() >= 2 && answers.size() <= 5, qPrintable(at));
            QCOMPARE(x.answers.size(), answers.size());
            for (qsizetype a = 0; a < answers.size(); ++a) {
                // Qt treats a null and an empty string as equal, so the comparison on the next
                // line alone would miss an option that had turned from missing into empty.
                QCOMPARE(x.answers.at(a).isNull(), answers.at(a).isNull());
                QCOMPARE(x.answers.at(a), answers.at(a));
                // The right answer is numbered from 1 and the list from 0. For right = 2 with
                // three options the fractions are 0, 100, 0.
                QCOMPARE(x.fractions.at(a), a + 1 == q.right ? u"100"_s : u"0"_s);
            }
            QCOMPARE(x.feedback.isNull(), q.comment.isNull());
            QCOMPARE(x.feedback, q.comment);
            // Either no file or exactly one, and that one equal to the picture byte for byte after
            // decoding.
            QCOMPARE(x.files,
                     q.picture.isEmpty() ? QList<QByteArray>{} : QList<QByteArray>{bank.pictures.value(q.picture)});
        }
    }

    // A ticket exported to Moodle XML and imported into a ticket is the same ticket again: long
    // texts, missing options and empty texts, pictures.
    void aTicketThroughMoodleXml()
    {
        const generatedbank::Bank& bank = generatedbank::bank();
        const QList<generatedbank::Question> first = ticket(bank, 1);
        importBank(bank, first);
        // Taken without keys, so the questions may get new IDs in the second database while
        // everything else has to agree.
        const QStringList before = bankRows(*m_db, false);
        const QString xml = path(u"ticket.xml"_s);
        QCOMPARE(run({u"export-tickets"_s, xml}), admin::kOk);

        m_db = std::make_unique<TempDatabase>();
        // The ticket is named on the command line and is part of the compared lines, so it has to
        // be the same ticket 1 that was exported.
        QCOMPARE(run({u"import-questions"_s, xml, u"--ticket"_s, u"1"_s}), admin::kOk);
        QCOMPARE(m_err, QString());
        QCOMPARE(bankRows(*m_db, false), before);
    }

    // Each row is refused for its arguments, so the names a.xml and a.csv need no folder behind
    // them. The file's ending decides the format, and with it which options fit.
    void exportArgumentsAreChecked_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");

        QTest::newRow("no file") << QStringList{u"export-tickets"_s} << u"export-tickets needs one FILE"_s;
        QTest::newRow("pictures for XML") << QStringList{u"export-tickets"_s, u"a.xml"_s, u"--pictures"_s, u"p"_s}
                                          << u"--pictures is for CSV files: Moodle XML holds the pictures itself"_s;
        QTest::newRow("delimiter for XML") << QStringList{u"export-tickets"_s, u"a.xml"_s, u"--delimiter"_s, u","_s}
                                           << u"--delimiter is for CSV files"_s;
        QTest::newRow("an import's option") << QStringList{u"export-tickets"_s, u"a.csv"_s, u"--append"_s}
                                            << u"export-tickets does not take the option --append"_s;
    }

    void exportArgumentsAreChecked()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        // The status and the complete error text are compared, with the program's name in front
        // and the hint about --help behind the row's message.
        QCOMPARE(run(arguments), admin::kBadArguments);
        QCOMPARE(m_err, u"gai-admin: %1\nTry gai-admin --help for the commands.\n"_s.arg(message));
    }

    // An export that cannot be written whole leaves no file that names what is not there.
    void exportFailuresLeaveNoFile_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("pictures"); // empty: the option is not given
        // The beginning of the expected error. <dir> stands for the temporary folder, whose path
        // is known only when the test runs, and a reason from the system may follow.
        QTest::addColumn<QString>("message");

        QTest::newRow("a folder that is not there")
            << u"нет/tickets.csv"_s << u"pictures"_s << u"cannot write <dir>/нет/tickets.csv: "_s;
        // "taken" is made as an ordinary file by the test before the export, so no folder of that
        // name can be created.
        QTest::newRow("a pictures folder that is a file")
            << u"tickets.csv"_s << u"taken"_s << u"cannot make the pictures folder <dir>/taken"_s;
        // The bell character U+0007 is not allowed in XML 1.0, not even as a character reference,
        // so the export has to refuse the text and say where it is.
        QTest::newRow("a text XML cannot carry")
            << u"tickets.xml"_s << QString()
            << u"nothing was exported: ticket 5, number 2, column Answer2: the text holds a control character "
               "that XML cannot carry"_s;
    }

    void exportFailuresLeaveNoFile()
    {
        QFETCH(QString, file);
        QFETCH(QString, pictures);
        QFETCH(QString, message);
        const generatedbank::Bank& bank = generatedbank::bank();
        importBank(bank, ticket(bank, 5));
        // Done for each row, though only the XML export has to stop at this character. The text is
        // bound as a parameter, which keeps the control character out of the SQL itself.
        m_db->exec(u"UPDATE \"TicketQuestions\" SET \"Answer2\" = ? WHERE \"Ticket\" = 5 AND \"Number\" = 2"_s,
                   {u"звонок \u0007"_s});
        QFile taken(path(u"taken"_s));
        QVERIFY(taken.open(QIODevice::WriteOnly));
        taken.close();
        QStringList arguments{u"export-tickets"_s, path(file)};
        if (!pictures.isEmpty())
            arguments << u"--pictures"_s << path(pictures);
        QCOMPARE(run(arguments), admin::kFailed);
        // replace() changes `message` in place, which is fine because it is fetched anew for each
        // row. Only the beginning is compared, as the system's own reason can differ.
        QVERIFY2(m_err.startsWith(u"gai-admin: "_s + message.replace(u"<dir>"_s, m_files->path())), qPrintable(m_err));
        // Holds for the pictures row too: the folder for its CSV file exists, so the file could
        // have been written, but it would name pictures that are not there.
        QVERIFY(!QFile::exists(path(file)));
    }

    // export-questions writes the question table; it says where the ticket bank goes.
    void exportQuestionsNamesTheTicketBank()
    {
        // One question in the table and 20 in the bank, so the message shows if the two counts are
        // ever mixed up.
        m_db->addQuestion(u"Вопрос таблицы"_s, {u"а"_s, u"б"_s, u"в"_s, u"г"_s}, u"1"_s);
        const generatedbank::Bank& bank = generatedbank::bank();
        importBank(bank, ticket(bank, 3));
        const QString csv = path(u"questions.csv"_s);
        QCOMPARE(run({u"export-questions"_s, csv}), admin::kOk);
        QCOMPARE(m_out, u"Exported 1 question from %1 to %2 (CSV).\nThe 20 questions of the ticket bank are not "
                        "in this file: export-tickets writes them.\n"_s.arg(description(), csv));
    }

private:
    // Only joins the names and creates nothing, so a test that uses a subfolder for its CSV file
    // makes it first.
    QString path(const QString& name) const { return QDir(m_files->path()).filePath(name); }

    // Goes through the real import command rather than SQL, then compares the whole ticket table
    // with what was asked for. It therefore expects a database without other tickets. Its run()
    // comes before the test's own, so a test looks at the output after its own command.
    void importBank(const generatedbank::Bank& bank, const QList<generatedbank::Question>& questions)
    {
        const QString csv = path(u"generated.csv"_s);
        QVERIFY(generatedbank::write(bank, questions, csv, path(u"generated"_s)));
        QCOMPARE(run({u"import-tickets"_s, csv, u"--pictures"_s, path(u"generated"_s)}), admin::kOk);
        QCOMPARE(bankRows(*m_db, false), expectedRows(bank, questions));
    }
};

GAI_ENGINE_TEST_MAIN(TestTicketExport)
#include "tst_ticketexport.moc"
