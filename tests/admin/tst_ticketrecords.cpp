#include "AdminRun.h"
#include "PdfFiles.h"
#include "PngBytes.h"
#include "RecordedExam.h"
#include "TempDatabase.h"
#include "TestEngine.h"
#include "TicketBankFixture.h"
#include "core/Protocol.h"
#include "core/TicketAttempt.h"
#include "core/TicketExam.h"
#include "db/TicketSchema.h"

#include <QGuiApplication>
#include <QTest>
#include <map>

using namespace Qt::StringLiterals;
using namespace core::tickets;

// The records of ticket exams as gai-admin shows them: the list of attempts and the protocol,
// with the mode, the tickets, the verdict, the extra questions and the mistakes' pictures.
namespace {

class FakeClock final : public ExamClock {
public:
    qint64 nowMs() const override { return now; }
    qint64 now = 1'000'000;
};

// A picture of the size the official bank's have, in one colour the rendered page is searched for.
QByteArray picture(QColor colour)
{
    return solidPng(colour, {604, 225});
}

const QColor kRightAnswersPicture(200, 0, 200);  // question 1, answered right
const QColor kMistakesPicture(220, 20, 60);      // question 3, a wrong answer
const QColor kUnansweredPicture(0, 170, 80);     // question 17, left unanswered
const QColor kExtraMistakesPicture(30, 80, 220); // the last extra question, a wrong answer
const QColor kNewcomersPicture(250, 210, 0);     // a question added to the bank after the exam

int wrongOption(const TicketQuestion& q)
{
    for (const Option& o : q.options) {
        if (o.number != q.rightAnswer)
            return o.number;
    }
    return 0;
}

const QString kInsertAttempt =
    u"INSERT INTO \"Attempts\" (\"ID\", \"AttemptKey\", \"UserID\", \"NameU\", \"StartedAt\", \"FinishedAt\", "
    "\"Workstation\", \"Questions\", \"RightAnswers\", \"Mode\", \"Ticket\", \"Passed\") "
    "VALUES (?, ?, 1, ?, ?, ?, ?, 20, ?, ?, ?, ?)"_s;

// Where a colour shows on the pages: the page and the box, or page -1.
struct Shown {
    int page = -1;
    QRect box;
    int pixels = 0;
};

Shown whereShown(const QList<QImage>& pages, QColor colour)
{
    Shown shown;
    for (int page = 0; page < pages.size(); ++page) {
        const pdffiles::ColourArea area = pdffiles::colourArea(pages.at(page), colour);
        if (area.pixels == 0)
            continue;
        if (shown.page >= 0)
            return {-2, {}, 0}; // on two pages: more than the one picture
        shown = {page, area.box, area.pixels};
    }
    return shown;
}

} // namespace

class TestTicketRecords : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_db = std::make_unique<TempDatabase>();
        m_db->addUser(u"иванов"_s, u"x"_s, u"3"_s, u"-1"_s);
        const std::map<std::pair<int, int>, QColor> pictures{{{1, 1}, kRightAnswersPicture},
                                                             {{1, 3}, kMistakesPicture},
                                                             {{2, 17}, kUnansweredPicture},
                                                             {{3, 20}, kExtraMistakesPicture}};
        for (int ticket = 1; ticket <= 3; ++ticket) {
            for (int number = 1; number <= db::tickets::kNumbersPerTicket; ++number) {
                ticketbank::Question q = ticketbank::standardQuestion(ticket, number);
                if (const auto p = pictures.find({ticket, number}); p != pictures.end())
                    q.picture = picture(p->second);
                ticketbank::addQuestion(*m_db, q);
            }
        }
        // The question table has its own question under the key of question 3 of ticket 1, even
        // with its text: a ticket exam's record must not take its options from there.
        m_db->exec(u"INSERT INTO \"Questions\" (\"ID\", \"Question\", \"Answer1\", \"Answer2\", \"Answer3\", "
                   "\"Answer4\", \"RightAnswer\") VALUES (103, 'Билет 1, вопрос 3', 'из таблицы вопросов', "
                   "'из таблицы вопросов', 'из таблицы вопросов', 'из таблицы вопросов', '1')"_s);
    }
    void cleanup() { m_db.reset(); }

    void attemptsShowTicketExams_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("output");
        QTest::newRow("table") << QStringList{u"attempts"_s}
                               << u"ID  Finished             Login  Workstation  Result  Questions  Mode     Tickets  "
                                  "  Verdict\n"
                                  "3   2026-03-03 10:00:00  petr   PC-3         20      20         TICKETS  "
                                  "40,1,2,39  сдан\n"
                                  "2   2026-03-02 10:00:00  ivan   КАБИНЕТ-2    19      20         TICKETS  "
                                  "3,12,7,1   не сдан\n"
                                  "1   2026-03-01 10:00:00  ivan   PC-1         18      20         ALL\n"_s;
        // The exam over every question listed alone looks as it did before there were ticket exams.
        QTest::newRow("table without ticket exams")
            << QStringList{u"attempts"_s, u"--to"_s, u"2026-03-01"_s}
            << u"ID  Finished             Login  Workstation  Result  Questions\n"
               "1   2026-03-01 10:00:00  ivan   PC-1         18      20\n"_s;
        QTest::newRow("csv, the new columns last")
            << QStringList{u"attempts"_s, u"--format"_s, u"csv"_s}
            << u"ID,Finished,Login,Workstation,RightAnswers,Questions,Mode,Tickets,Verdict,Voided\r\n"
               "3,2026-03-03T10:00:00Z,petr,PC-3,20,20,TICKETS,\"40,1,2,39\",сдан,\r\n"
               "2,2026-03-02T10:00:00Z,ivan,КАБИНЕТ-2,19,20,TICKETS,\"3,12,7,1\",не сдан,\r\n"
               "1,2026-03-01T10:00:00Z,ivan,PC-1,18,20,ALL,,,\r\n"_s;
    }
    void attemptsShowTicketExams()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, output);
        const QVariant none(QMetaType::fromType<int>());
        m_db->exec(kInsertAttempt, {1, u"k1"_s, u"ivan"_s, u"2026-03-01T09:40:00Z"_s, u"2026-03-01T10:00:00Z"_s,
                                    u"PC-1"_s, 18, u"ALL"_s, QVariant(QMetaType::fromType<QString>()), none});
        m_db->exec(kInsertAttempt, {2, u"k2"_s, u"ivan"_s, u"2026-03-02T09:40:00Z"_s, u"2026-03-02T10:00:00Z"_s,
                                    u"КАБИНЕТ-2"_s, 19, u"TICKETS"_s, u"3,12,7,1"_s, 0});
        m_db->exec(kInsertAttempt, {3, u"k3"_s, u"petr"_s, u"2026-03-03T09:40:00Z"_s, u"2026-03-03T10:00:00Z"_s,
                                    u"PC-3"_s, 20, u"TICKETS"_s, u"40,1,2,39"_s, 1});
        const AdminRun r = runAdmin(m_db->folder(), arguments);
        QCOMPARE(r.err, QString());
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out, output);
    }

    // A failed exam as the program records it: 19 of the 20 main questions answered (question 3
    // wrong, question 17 left when the time ran out), then two extra blocks, the last of their
    // questions wrong. The protocol says what happened, and prints the picture of each recorded
    // mistake in its question's cell, and no other.
    void protocolOfAFailedTicketExam()
    {
        const qint64 id = takeExam();
        const QString file = QDir(m_db->folder()).filePath(u"protocol.pdf"_s);
        const AdminRun r = runAdmin(m_db->folder(), {u"protocol"_s, QString::number(id), u"--pdf"_s, file});
        QCOMPARE(r.err, QString());
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out, u"The protocol of attempt %1 (иванов, ticket exam, 18 of 20 main questions, not passed) is "
                        "in %2.\n"_s.arg(id)
                            .arg(QDir::toNativeSeparators(file)));

        const QString text = pdffiles::text(file);
        const QStringList said{
            u"Экзамен:"_s,
            u"по билетам"_s,
            u"Билеты:"_s,
            u"1 (вопросы 1-5), 2 (6-10), 1 (11-15), 2 (16-20)"_s,
            u"Результат:"_s,
            u"18 из 20 основных вопросов"_s,
            u"Основных вопросов без ответа:"_s,
            u"Дополнительные вопросы, правильно:"_s,
            u"9 из 10 отвеченных"_s,
            u"Итог:"_s,
            u"не сдан"_s,
            // The five options of question 3 come from the ticket bank: the right one is the fifth.
            u"1. 1.3.1"_s,
            u"5. 1.3.5"_s,
        };
        for (const QString& s : said)
            QVERIFY2(text.contains(s), qPrintable(s + u"\n"_s + text.left(3000)));
        QVERIFY(!text.contains(u"Все ответы правильные"_s)); // the other exam's verdict
        QVERIFY(!text.contains(u"из таблицы вопросов"_s));
        QVERIFY(!text.contains(u"Билет 2, вопрос 17"_s)); // not recorded: only counted as unanswered
        QVERIFY(!text.contains(u"рисун"_s, Qt::CaseInsensitive));

        // The extras under a heading of their own, each marked; no main question is.
        const QString heading = u"Дополнительные вопросы (в результат основных вопросов не входят)"_s;
        QCOMPARE(text.count(heading), 1);
        QCOMPARE(text.count(u"доп."_s), 10);
        QVERIFY(text.indexOf(u"доп."_s) > text.indexOf(heading));
        QVERIFY(text.indexOf(u"Билет 2, вопрос 20"_s) < text.indexOf(heading));
        QVERIFY(text.indexOf(u"Билет 3, вопрос 1"_s) > text.indexOf(heading));

        const QList<QImage> pages = pdffiles::pages(file, 72); // one pixel a point, as the words' boxes
        QVERIFY(!pages.isEmpty());
        const QList<QList<pdffiles::Word>> words = pdffiles::words(file);
        QCOMPARE(words.size(), pages.size());
        for (const auto& [colour, question] :
             {std::pair{kMistakesPicture, u"Билет 1, вопрос 3"_s}, {kExtraMistakesPicture, u"Билет 3, вопрос 20"_s}}) {
            const Shown shown = whereShown(pages, colour);
            const pdffiles::Found found = pdffiles::findPhrase(words, question);
            QVERIFY2(shown.page >= 0, qPrintable(question));
            QCOMPARE(shown.page, found.page);
            // Whole and undistorted: a filled box of the picture's proportions, wide enough to see.
            QVERIFY2(shown.pixels >= shown.box.width() * shown.box.height() * 9 / 10, qPrintable(question));
            QVERIFY2(qAbs(double(shown.box.width()) / shown.box.height() - 604.0 / 225) < 0.1, qPrintable(question));
            QVERIFY2(shown.box.width() >= 170, qPrintable(QString::number(shown.box.width()))); // 60 mm
            // In the question's cell, right under its text.
            QVERIFY2(qAbs(shown.box.left() - found.box.left()) < 6, qPrintable(question));
            QVERIFY2(shown.box.top() >= found.box.bottom() - 2 && shown.box.top() <= found.box.bottom() + 20,
                     qPrintable(u"%1: picture at %2, text ends at %3"_s.arg(question)
                                    .arg(shown.box.top())
                                    .arg(found.box.bottom())));
        }
        QCOMPARE(whereShown(pages, kRightAnswersPicture).page, -1);
        QCOMPARE(whereShown(pages, kUnansweredPicture).page, -1);
    }

    // The protocol the program writes into the office's folder after each exam reads the same
    // record: the attempt found again by its ID, with its mode and verdict.
    void protocolIntoTheOfficeFolder()
    {
        const qint64 id = takeExam();
        QTemporaryDir folder;
        QCOMPARE(core::writeProtocolInto(m_db->secondConnection(), id, folder.path()), QString());
        const QStringList files = QDir(folder.path()).entryList({u"*.pdf"_s}, QDir::Files);
        QCOMPARE(files.size(), 1);
        const QString file = QDir(folder.path()).filePath(files.first());
        const QString text = pdffiles::text(file);
        QVERIFY2(text.contains(u"по билетам"_s) && text.contains(u"не сдан"_s), qPrintable(text.left(2000)));
        QVERIFY(whereShown(pdffiles::pages(file, 36), kMistakesPicture).page >= 0);
    }

    // The bank changes after the exam. The protocol keeps the recorded question and shows its
    // options and picture only while the bank still holds that question; it says nothing of a
    // picture it does not print.
    void protocolAfterTheBankChanged_data()
    {
        QTest::addColumn<QString>("change"); // a "?" in it stands for bytes that are no image
        QTest::addColumn<bool>("newcomer");  // then a new question takes the key, with a picture
        QTest::addColumn<bool>("pictureShown");
        QTest::addColumn<bool>("optionsShown");
        const QString remove = u"DELETE FROM \"TicketQuestions\" WHERE \"ID\" = 103"_s;
        QTest::newRow("unchanged") << QString() << false << true << true;
        QTest::newRow("question deleted") << remove << false << false << false;
        QTest::newRow("picture taken off")
            << u"UPDATE \"TicketQuestions\" SET \"PictureID\" = NULL WHERE \"ID\" = 103"_s << false << false << true;
        QTest::newRow("question rewritten")
            << u"UPDATE \"TicketQuestions\" SET \"Question\" = 'Новый текст' WHERE \"ID\" = 103"_s << false << false
            << false;
        QTest::newRow("picture no longer an image")
            << u"UPDATE \"TicketPictures\" SET \"Bytes\" = ? WHERE \"ID\" = (SELECT \"PictureID\" FROM "
               "\"TicketQuestions\" WHERE \"ID\" = 103)"_s
            << false << false << true;
        QTest::newRow("key taken by another question") << remove << true << false << false;
    }
    void protocolAfterTheBankChanged()
    {
        QFETCH(QString, change);
        QFETCH(bool, newcomer);
        QFETCH(bool, pictureShown);
        QFETCH(bool, optionsShown);
        const qint64 id = takeExam();
        if (!change.isEmpty())
            m_db->exec(change, change.contains(u'?') ? QVariantList{QByteArray("это не рисунок")} : QVariantList{});
        if (newcomer) {
            ticketbank::addQuestion(*m_db, {1,
                                            3,
                                            u"Другой вопрос"_s,
                                            {u"чужой ответ"_s, u"чужой ответ"_s},
                                            u"1"_s,
                                            picture(kNewcomersPicture),
                                            {}});
        }
        const QString file = QDir(m_db->folder()).filePath(u"protocol.pdf"_s);
        const AdminRun r = runAdmin(m_db->folder(), {u"protocol"_s, QString::number(id), u"--pdf"_s, file});
        QCOMPARE(r.err, QString());
        QCOMPARE(r.status, 0);

        const QString text = pdffiles::text(file);
        QVERIFY2(text.contains(u"Билет 1, вопрос 3"_s), qPrintable(text.left(3000)));
        QCOMPARE(text.contains(u"5. 1.3.5"_s), optionsShown);
        QVERIFY(!text.contains(u"чужой ответ"_s));
        QVERIFY(!text.contains(u"Другой вопрос"_s));
        QVERIFY(!text.contains(u"рисун"_s, Qt::CaseInsensitive));
        const QList<QImage> pages = pdffiles::pages(file, 36);
        QVERIFY(!pages.isEmpty());
        QCOMPARE(whereShown(pages, kMistakesPicture).page >= 0, pictureShown);
        QCOMPARE(whereShown(pages, kNewcomersPicture).page, -1);
        QVERIFY(whereShown(pages, kExtraMistakesPicture).page >= 0); // the other mistake, untouched
    }

private:
    // Plays the failed exam of protocolOfAFailedTicketExam on tickets 1, 2, 1, 2 of the bank, the
    // extras from ticket 3, and records it; returns the attempt's ID.
    qint64 takeExam()
    {
        const Bank bank = loadBank(m_db->session().connection(u"GAI"_s));
        auto block = [&](int group, int ticket) {
            for (const Block& b : bank.groups.at(group - 1)) {
                if (b.ticket == ticket)
                    return b;
            }
            qFatal("no block of ticket %d in group %d", ticket, group);
        };
        FakeClock clock;
        TicketExam exam(
            {block(1, 1), block(2, 2), block(3, 1), block(4, 2)},
            [&](int group, const QList<int>&) { return block(group, 3); }, clock);
        const core::Attempt started = core::startAttempt();
        for (int i = 0; i < kMainQuestions; ++i) {
            if (i == 16)
                continue;
            exam.show(i);
            exam.answer(i == 2 ? wrongOption(exam.question(i)) : exam.question(i).rightAnswer);
        }
        clock.now += kMainTimeMs;
        exam.update();
        if (exam.questionCount() != kMainQuestions + 2 * kBlockSize)
            qFatal("the exam drew %d questions", exam.questionCount());
        for (int i = kMainQuestions; i < exam.questionCount(); ++i) {
            exam.show(i);
            exam.answer(i + 1 == exam.questionCount() ? wrongOption(exam.question(i)) : exam.question(i).rightAnswer);
        }
        if (exam.outcome() != Outcome::Failed)
            qFatal("the exam did not fail");
        return testhelpers::recordFor(*m_db, u"иванов"_s, core::ticketAttempt(exam, started));
    }

    std::unique_ptr<TempDatabase> m_db;
};

int main(int argc, char* argv[])
{
    if (const int status = testengine::announceEngine(); status != 0)
        return status;
    qputenv("TZ", "UTC");
    QGuiApplication app(argc, argv);
    TestTicketRecords tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_ticketrecords.moc"
