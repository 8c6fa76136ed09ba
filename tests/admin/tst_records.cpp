/*
 * Runs the attempts, protocol and copy commands through runAdmin and checks their exit status,
 * their output or error text, and the text of the PDF that protocol writes. Each test works on its
 * own temporary database: it fills the tables first, either with raw inserts or with takeExam,
 * then runs the command on that database's folder. Records made by takeExam go through
 * testhelpers::recordFor, and the key it returns is what protocol is given as its attempt number.
 * Time zone matters to the expected texts, so main sets it before the application object and the
 * tests exist.
 */
#include "AdminRun.h"
#include "PdfFiles.h"
#include "RecordedExam.h"
#include "TempDatabase.h"
#include "TestEngine.h"
#include "core/AttemptRecord.h"

#include <QGuiApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace {

// An attempt as the exam window records it: `count` questions of the table, the first `right` of
// them answered right (the right option is 2), the rest with option 3.
qint64 takeExam(TempDatabase& database, const QString& login, int count, int right,
                const QString& workstation = u"КАБИНЕТ-1"_s)
{
    // Each row comes back as one string with its fields joined by '|', so question texts used here
    // must not contain that character. The table must hold at least `count` questions, because
    // at(i) does not tolerate an index past the end.
    const QStringList questions = database.exec(u"SELECT \"ID\", \"Question\" FROM \"Questions\" ORDER BY \"ID\""_s);
    core::Attempt attempt = core::startAttempt();
    attempt.workstation = workstation;
    for (int i = 0; i < count; ++i) {
        const QStringList q = questions.at(i).split(u'|');
        // Option 2 is written as the right one without looking at the question, so callers must
        // add their questions with "2" as the right option. With count 60 and right 57, indexes 0
        // to 56 get option 2 and 57 to 59 get option 3, which makes question 60 a wrong answer.
        attempt.answers.append({q[0].toLongLong(), q[1], i < right ? 2 : 3, u"2"_s, i < right});
    }
    attempt.finishedAt = attempt.startedAt;
    return testhelpers::recordFor(database, login, attempt);
}

// The user ID is fixed at 1; the eight placeholders take ID, key, login, start, finish,
// workstation, questions and right answers. The question total comes before the right answers, the
// reverse of the CSV column order, so 20, 5 means 5 right out of 20.
const QString kInsertAttempt =
    u"INSERT INTO \"Attempts\" (\"ID\", \"AttemptKey\", \"UserID\", \"NameU\", \"StartedAt\", \"FinishedAt\", "
    "\"Workstation\", \"Questions\", \"RightAnswers\") VALUES (?, ?, 1, ?, ?, ?, ?, ?, ?)"_s;

} // namespace

// Qt Test finds the private slots by name and pairs a test with the slot of the same name ending
// in _data, so both must be renamed together.
class TestRecords : public QObject {
    Q_OBJECT

private slots:
    // Called before each test function and again before each data row, which is why
    // attemptsFiltersAndFormats can insert keys 1 to 3 every time without a clash.
    void init() { m_db = std::make_unique<TempDatabase>(); }
    // Destroys the old database before init builds the next one; assigning in init alone would
    // keep both alive for a moment.
    void cleanup() { m_db.reset(); }

    void attemptsFiltersAndFormats_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("output"); // standard output, or the error's text

        // A column is as wide as its widest cell plus two spaces, and the last one is not padded.
        // The times stretch Finished to 19 characters, while the headings set the other widths, so
        // the same row strings stay valid whichever rows a filter leaves.
        const QString header = u"ID  Finished             Login  Workstation  Result  Questions\n"_s;
        const QString row3 = u"3   2026-03-02 23:59:59  petr   PC-2         20      20\n"_s;
        const QString row2 = u"2   2026-03-02 00:00:00  ivan   PC-1, зал    18      20\n"_s;
        const QString row1 = u"1   2026-03-01 10:00:00  ivan   PC-1         5       20\n"_s;
        QTest::newRow("all, newest first") << QStringList{u"attempts"_s} << 0 << header + row3 + row2 + row1;
        QTest::newRow("one login") << QStringList{u"attempts"_s, u"--user"_s, u"ivan"_s} << 0 << header + row2 + row1;
        // Row 2 ends at the first second of the day and row 3 at its last, so an exclusive bound
        // at either end would lose one of them.
        QTest::newRow("one day, both ends inclusive")
            << QStringList{u"attempts"_s, u"--from"_s, u"2026-03-02"_s, u"--to"_s, u"2026-03-02"_s} << 0
            << header + row3 + row2;
        // Row 2 started on 1 March at 23:40 but finished at midnight, so its absence here shows
        // that the filter goes by the finishing time.
        QTest::newRow("up to a day") << QStringList{u"attempts"_s, u"--to"_s, u"2026-03-01"_s} << 0 << header + row1;
        QTest::newRow("login and day") << QStringList{u"attempts"_s, u"--user"_s, u"ivan"_s, u"--from"_s,
                                                      u"2026-03-02"_s}
                                       << 0 << header + row2;
        // An empty result counts as success: status 0 and a sentence in place of the table.
        QTest::newRow("nothing matches") << QStringList{u"attempts"_s, u"--user"_s, u"nobody"_s} << 0
                                         << u"No attempts.\n"_s;
        // Only the workstation with a comma is quoted. Lines end in CR LF, times keep their T and
        // Z, and the three trailing commas stand for empty Tickets, Verdict and Voided fields.
        QTest::newRow("csv quotes what needs it")
            << QStringList{u"attempts"_s, u"--format"_s, u"csv"_s, u"--user"_s, u"ivan"_s} << 0
            << u"ID,Finished,Login,Workstation,RightAnswers,Questions,Mode,Tickets,Verdict,Voided\r\n"
               "2,2026-03-02T00:00:00Z,ivan,\"PC-1, зал\",18,20,ALL,,,\r\n"
               "1,2026-03-01T10:00:00Z,ivan,PC-1,5,20,ALL,,,\r\n"_s;
        // Also covers the joined spelling --format=csv, where the row above passes the value as a
        // separate argument.
        QTest::newRow("csv of nothing is its header")
            << QStringList{u"attempts"_s, u"--format=csv"_s, u"--user"_s, u"nobody"_s} << 0
            << u"ID,Finished,Login,Workstation,RightAnswers,Questions,Mode,Tickets,Verdict,Voided\r\n"_s;
        // Status 2 marks a mistake in the command line itself, here and in the rows below.
        QTest::newRow("unknown format") << QStringList{u"attempts"_s, u"--format"_s, u"xml"_s} << 2
                                        << u"--format is table or csv, not \"xml\""_s;
        QTest::newRow("bad date") << QStringList{u"attempts"_s, u"--from"_s, u"02.03.2026"_s} << 2
                                  << u"--from needs a date written YYYY-MM-DD, not \"02.03.2026\""_s;
        QTest::newRow("days the wrong way round")
            << QStringList{u"attempts"_s, u"--from"_s, u"2026-03-02"_s, u"--to"_s, u"2026-03-01"_s} << 2
            << u"--from is later than --to"_s;
        QTest::newRow("an argument") << QStringList{u"attempts"_s, u"ivan"_s} << 2
                                     << u"attempts takes no arguments, only options"_s;
    }
    void attemptsFiltersAndFormats()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, output);
        // Times on the edges of the days the filters name (the tests run in UTC).
        m_db->exec(kInsertAttempt,
                   {1, u"k1"_s, u"ivan"_s, u"2026-03-01T09:40:00Z"_s, u"2026-03-01T10:00:00Z"_s, u"PC-1"_s, 20, 5});
        m_db->exec(kInsertAttempt, {2, u"k2"_s, u"ivan"_s, u"2026-03-01T23:40:00Z"_s, u"2026-03-02T00:00:00Z"_s,
                                    u"PC-1, зал"_s, 20, 18});
        m_db->exec(kInsertAttempt,
                   {3, u"k3"_s, u"petr"_s, u"2026-03-02T23:40:00Z"_s, u"2026-03-02T23:59:59Z"_s, u"PC-2"_s, 20, 20});
        const AdminRun r = runAdmin(m_db->folder(), arguments);
        QCOMPARE(r.status, status);
        // Successful output must match to the last character and leave the error stream empty. For
        // an error only the beginning is compared, so more text may follow the message.
        if (status == 0) {
            QCOMPARE(r.out, output);
            QCOMPARE(r.err, QString());
        } else {
            QVERIFY2(r.err.startsWith(u"gai-admin: "_s + output), qPrintable(r.err));
        }
    }

    // A long exam: the protocol runs over several pages and holds every question, the login, the
    // result and the signature lines, as text.
    void protocolOfALongExam()
    {
        m_db->addUser(u"иванов"_s, u"x"_s, u"3"_s, u"-1"_s);
        const int count = 60;
        // The number goes into the question and all four options, so that a text found in the PDF
        // points to one particular question.
        for (int i = 1; i <= count; ++i)
            m_db->addQuestion(
                u"Вопрос номер %1 о правилах движения на перекрёстке"_s.arg(i),
                {u"Ответ А%1"_s.arg(i), u"Ответ Б%1"_s.arg(i), u"Ответ В%1"_s.arg(i), u"Ответ Г%1"_s.arg(i)}, u"2"_s);
        const qint64 id = takeExam(*m_db, u"иванов"_s, count, 57);
        const QString file = QDir(m_db->folder()).filePath(u"protocol.pdf"_s);
        const AdminRun r = runAdmin(m_db->folder(), {u"protocol"_s, QString::number(id), u"--pdf"_s, file});
        // The error text is compared before the status because a failed comparison ends the test,
        // and the message tells more than the number.
        QCOMPARE(r.err, QString());
        QCOMPARE(r.status, 0);
        const QString text = pdffiles::text(file);
        QVERIFY2(text.contains(u"Протокол экзамена"_s), qPrintable(text.left(500)));
        QVERIFY(text.contains(u"иванов"_s));
        QVERIFY(text.contains(u"57 из 60"_s));
        QVERIFY(text.contains(u"КАБИНЕТ-1"_s));
        QVERIFY(text.contains(u"(UTC+00:00)"_s));
        // The words after the number keep question 6 from being found inside question 60.
        for (int i = 1; i <= count; ++i)
            QVERIFY2(text.contains(u"Вопрос номер %1 о правилах"_s.arg(i)), qPrintable(QString::number(i)));
        QVERIFY(text.contains(u"2. Ответ Б60"_s)); // the right option's text
        QVERIFY(text.contains(u"3. Ответ В60"_s)); // the chosen one, wrong
        QVERIFY(text.contains(u"Экзаменуемый: ______"_s));
        QVERIFY(text.contains(u"Экзаменатор: ______"_s));
        // The extracted text carries one form feed per page, so counting them gives the page total
        // that the footers must also state.
        const int pages = int(text.count(u'\f'));
        QVERIFY2(pages >= 3, qPrintable(QString::number(pages)));
        QVERIFY(text.contains(u"Страница 1 из %1"_s.arg(pages)));
        // A single arg call replaces both %1 markers: with 4 pages the text sought is "Страница 4
        // из 4".
        QVERIFY(text.contains(u"Страница %1 из %1"_s.arg(pages)));
    }

    // The examinee and the examiner sign on one page, wherever the answers end: exams of every
    // length from one row to a page and a half more than a page.
    void signaturesShareAPage()
    {
        m_db->addUser(u"ivan"_s, u"x"_s, u"3"_s, u"-1"_s);
        const int longest = 70;
        for (int i = 1; i <= longest; ++i)
            m_db->addQuestion(u"Вопрос %1"_s.arg(i), {u"a"_s, u"b"_s, u"c"_s, u"d"_s}, u"2"_s);
        const QString file = QDir(m_db->folder()).filePath(u"protocol.pdf"_s);
        // Each pass adds one row, so the end of the answers moves down the page step by step and
        // crosses the page break at some length. Attempts pile up in the database and the PDF path
        // is reused, so the returned id selects the exam just recorded.
        for (int count = 1; count <= longest; ++count) {
            const qint64 id = takeExam(*m_db, u"ivan"_s, count, count);
            const AdminRun r = runAdmin(m_db->folder(), {u"protocol"_s, QString::number(id), u"--pdf"_s, file});
            QCOMPARE(r.status, 0);
            const QStringList pages = pdffiles::text(file).split(u'\f');
            // Gives the index of the first page holding the text, or -1 when no page has it.
            auto pageOf = [&](const QString& text) {
                for (int page = 0; page < pages.size(); ++page) {
                    if (pages.at(page).contains(text))
                        return page;
                }
                return -1;
            };
            const int examinee = pageOf(u"Экзаменуемый: ______"_s);
            // Without this check two missing signature lines would both give -1 and pass as being
            // on the same page.
            QVERIFY2(examinee >= 0, qPrintable(QString::number(count)));
            QVERIFY2(examinee == pageOf(u"Экзаменатор: ______"_s), qPrintable(u"%1 answers"_s.arg(count)));
        }
    }

    void protocolOfTheLastAttemptOfALogin()
    {
        m_db->addUser(u"ivan"_s, u"x"_s, u"3"_s, u"-1"_s);
        m_db->addUser(u"petr"_s, u"x"_s, u"3"_s, u"-1"_s);
        for (int i = 1; i <= 3; ++i)
            m_db->addQuestion(u"Вопрос %1"_s.arg(i), {u"a"_s, u"b"_s, u"c"_s, u"d"_s}, u"2"_s);
        // The three attempts have different results, so the text shows which was chosen: 1 из 3
        // would be the first of ivan, 3 из 3 the later one of petr, found if the login were
        // ignored.
        takeExam(*m_db, u"ivan"_s, 3, 1);
        takeExam(*m_db, u"ivan"_s, 3, 2);
        takeExam(*m_db, u"petr"_s, 3, 3);
        const QString file = QDir(m_db->folder()).filePath(u"last.pdf"_s);
        const AdminRun r =
            runAdmin(m_db->folder(), {u"protocol"_s, u"--user"_s, u"ivan"_s, u"--last"_s, u"--pdf"_s, file});
        QCOMPARE(r.status, 0);
        const QString text = pdffiles::text(file);
        QVERIFY2(text.contains(u"2 из 3"_s), qPrintable(text));
        QVERIFY(!text.contains(u"petr"_s));
        QVERIFY(text.contains(u"Все ответы правильные: нет"_s));
    }

    // Status 2 is for a command that is incomplete or malformed, status 1 for a well-formed one
    // whose attempt does not exist. The database stays empty for these rows, so neither attempt 99
    // nor any attempt of ivan can be found.
    void protocolRefusals_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("no pdf") << QStringList{u"protocol"_s, u"1"_s} << 2 << u"protocol needs --pdf FILE"_s;
        QTest::newRow("no attempt named") << QStringList{u"protocol"_s, u"--pdf"_s, u"x.pdf"_s} << 2
                                          << u"protocol needs ATTEMPT_ID, or --user LOGIN --last"_s;
        QTest::newRow("user without last") << QStringList{u"protocol"_s, u"--user"_s, u"ivan"_s, u"--pdf"_s, u"x.pdf"_s}
                                           << 2 << u"protocol --user LOGIN needs --last"_s;
        QTest::newRow("not a number") << QStringList{u"protocol"_s, u"first"_s, u"--pdf"_s, u"x.pdf"_s} << 2
                                      << u"ATTEMPT_ID is the number"_s;
        QTest::newRow("unknown attempt") << QStringList{u"protocol"_s, u"99"_s, u"--pdf"_s, u"x.pdf"_s} << 1
                                         << u"no attempt 99"_s;
        QTest::newRow("login without attempts")
            << QStringList{u"protocol"_s, u"--user"_s, u"ivan"_s, u"--last"_s, u"--pdf"_s, u"x.pdf"_s} << 1
            << u"no recorded attempt of ivan"_s;
    }
    void protocolRefusals()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, message);
        const AdminRun r = runAdmin(m_db->folder(), arguments);
        QCOMPARE(r.status, status);
        QVERIFY2(r.err.startsWith(u"gai-admin: "_s + message), qPrintable(r.err));
    }

    void protocolIntoAFolderThatCannotBeWritten()
    {
        m_db->addUser(u"ivan"_s, u"x"_s, u"3"_s, u"-1"_s);
        m_db->addQuestion(u"Вопрос"_s, {u"a"_s, u"b"_s, u"c"_s, u"d"_s}, u"2"_s);
        const qint64 id = takeExam(*m_db, u"ivan"_s, 1, 1);
        // The parent folders do not exist, so writing fails without depending on file permissions.
        // The attempt itself is valid, which leaves the output path as the only reason for the
        // refusal.
        const QString file = QDir(m_db->folder()).filePath(u"missing/folder/p.pdf"_s);
        const AdminRun r = runAdmin(m_db->folder(), {u"protocol"_s, QString::number(id), u"--pdf"_s, file});
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.startsWith(u"gai-admin: Cannot write "_s), qPrintable(r.err));
    }

    // copy takes the records along with users and questions: keys, links and every value kept,
    // and the next attempt recorded in the copy gets the next key.
    void copyTakesTheRecords()
    {
        // Declared outside the inner block so that the source folder outlives the session that
        // fills it and is still there for both copy runs. The block ends the session before the
        // command opens the same data.
        QTemporaryDir sourceDir;
        {
            db::Session session; // no gai.conf: the embedded file, whatever engine the run tests
            db::registerAlias(session, u"GAI"_s, sourceDir.path(), u"PARADOX"_s);
            QSqlDatabase source = session.connection(u"GAI"_s).database();
            // Users and questions go in before the attempts and answers that refer to them. The
            // keys 4, 7, 5 and 9 do not start at 1, so renumbering during the copy would show. One
            // attempt has NULLs in its optional columns and the other has values, to cover both.
            for (const QString& sql : {u"INSERT INTO \"UsersU\" VALUES (4, 'ivan', 'h', '3', '-1', '2', '1')"_s,
                                       u"INSERT INTO \"Questions\" VALUES (7, 'Вопрос', 'а', 'б', 'в', 'г', '2')"_s,
                                       u"INSERT INTO \"Attempts\" VALUES (5, 'k5', 4, 'ivan', '2026-03-01T09:00:00Z', "
                                       "'2026-03-01T09:10:00Z', 'PC-1', 1, 0, 'ALL', NULL, NULL, 0)"_s,
                                       u"INSERT INTO \"Attempts\" VALUES (9, 'k9', 4, 'ivan', '2026-03-02T09:00:00Z', "
                                       "'2026-03-02T09:10:00Z', 'PC-2', 1, 0, 'TICKETS', '3,12,7,1', 0, 1)"_s,
                                       u"INSERT INTO \"AttemptAnswers\" VALUES (5, 1, 7, 'Вопрос', 0, '2', 0, 0)"_s,
                                       u"INSERT INTO \"AttemptAnswers\" VALUES (9, 1, 7, 'Вопрос', 2, '2', 1, 1)"_s}) {
                QSqlQuery q(source);
                QVERIFY2(q.exec(sql), qPrintable(q.lastError().text()));
            }
        }
        const AdminRun r = runAdmin(m_db->folder(), {u"copy"_s, sourceDir.path()});
        QCOMPARE(r.err, QString());
        QCOMPARE(r.status, 0);
        QVERIFY2(r.out.endsWith(u"Copied 2 recorded attempts with 2 answers.\n"_s), qPrintable(r.out));
        // NULL is rendered as <null>, so a NULL that turned into 0 or an empty string on the way
        // would fail the comparison.
        QCOMPARE(
            m_db->exec(u"SELECT * FROM \"Attempts\" ORDER BY \"ID\""_s),
            (QStringList{u"5|k5|4|ivan|2026-03-01T09:00:00Z|2026-03-01T09:10:00Z|PC-1|1|0|ALL|<null>|<null>|0"_s,
                         u"9|k9|4|ivan|2026-03-02T09:00:00Z|2026-03-02T09:10:00Z|PC-2|1|0|TICKETS|3,12,7,1|0|1"_s}));
        QCOMPARE(m_db->exec(u"SELECT * FROM \"AttemptAnswers\" ORDER BY \"AttemptID\""_s),
                 (QStringList{u"5|1|7|Вопрос|0|2|0|0"_s, u"9|1|7|Вопрос|2|2|1|1"_s}));
        // The highest copied key is 9, so the next is 10; the gap between 5 and 9 is not filled.
        QCOMPARE(takeExam(*m_db, u"ivan"_s, 1, 1), qint64(10));
        // A single row also shows that recording the attempt used the copied user and did not add
        // another.
        QCOMPARE(m_db->exec(u"SELECT \"TriesU\", \"BestU\" FROM \"UsersU\""_s), QStringList{u"3|1"_s});

        // A second copy would mix two histories: refused, the copy left as it was.
        const AdminRun again = runAdmin(m_db->folder(), {u"copy"_s, sourceDir.path()});
        QCOMPARE(again.status, 1);
        // Three is the two copied attempts plus the one taken afterwards, so the refused run
        // neither added nor removed any.
        QCOMPARE(m_db->exec(u"SELECT COUNT(*) FROM \"Attempts\""_s), QStringList{u"3"_s});
    }

private:
    // Holds a database only between init and cleanup; it is null outside a running test.
    std::unique_ptr<TempDatabase> m_db;
};

int main(int argc, char* argv[])
{
    // A nonzero status becomes the exit code before any test has run.
    if (const int status = testengine::announceEngine(); status != 0)
        return status;
    // The table prints times without a zone and the protocol names its offset, so the expected
    // 00:00:00 and UTC+00:00 hold only in this zone. It is set before anything here works with
    // local time.
    qputenv("TZ", "UTC");
    QGuiApplication app(argc, argv);
    TestRecords tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_records.moc"
