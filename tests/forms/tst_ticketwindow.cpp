/*
 * Tests the ticket exam window through the whole running program, from the menu command to the
 * rows left in the database. A test builds a ProgramFixture from settings text, adds an examinee
 * and a ticket bank, then hands runSignedIn() a lambda that clicks, types and looks at the forms
 * while the examinee is signed in. What the program recorded and which message boxes it showed are
 * compared after that call. Where time matters, a FakeClock is given to the form before signing
 * in, and the test moves it by hand. The helpers at the top turn screen state and query results
 * into plain strings, so that one comparison covers several facts.
 */
#include "Files.h"
#include "PngBytes.h"
#include "ProgramHarness.h"
#include "TicketBankFixture.h"
#include "TicketWindowDriver.h"
#include "controls/ExamScreen.h"
#include "core/RunningExams.h"
#include "core/TicketExam.h"
#include "db/Session.h"
#include "forms/TicketExamForm.h"
#include "forms/Unit3.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTextEdit>
#include <QTimer>

using namespace Qt::StringLiterals;
using namespace ticketwindow;
namespace tickets = core::tickets;
using NumberState = controls::QuestionNumber::State;

namespace {

// A picture twice as wide as high.
QByteArray widePicture()
{
    // passedExam() compares the label's pixmap with this exact size, so the two must be changed
    // together.
    return solidPng(Qt::darkGreen, {400, 200});
}

// A window counts as open when it has a frame, the frame is listed in the main form's MDI area and
// the window itself is visible. A missing frame gives false before anything uses it.
bool windowOpen(QWidget* window)
{
    QMdiSubWindow* frame = frameOfWindow(window);
    return frame && Form1->MdiArea->subWindowList().contains(frame) && window->isVisible();
}

// Keys, circles and texts in turn.
Input inTurn(int i)
{
    // The index must not be negative, because at() throws outside 0 to 2. Question index 3 gives
    // Key, 4 gives Mouse, 5 gives TextClick and 6 gives Key again.
    return std::array{Input::Key, Input::Mouse, Input::TextClick}.at(i % 3);
}

// The options on the screen: "<number>. <text>" of each visible one.
QStringList shownOptions()
{
    // isVisible() is also false when a parent is hidden, so the list is empty unless the exam page
    // is on the screen.
    QStringList texts;
    for (int i = 0; i < tickets::kMaxOptions; ++i) {
        // A circle without its text, or the reverse, comes back as a single message in place of
        // the options. A plain QVERIFY does not fit a function that returns a value; this way the
        // caller's QCOMPARE fails and prints the place.
        if (ticketForm()->Options.at(i)->isVisible() != ticketForm()->OptionTexts.at(i)->isVisible())
            return {u"circle and text differ at %1"_s.arg(i + 1)};
        if (ticketForm()->Options.at(i)->isVisible())
            texts.append(ticketForm()->Options.at(i)->text() + u' ' + ticketForm()->OptionTexts.at(i)->text());
    }
    return texts;
}

QStringList expectedOptions(const tickets::TicketQuestion& q)
{
    // Numbers follow the order of q.options from 1, the same order in which the form must fill its
    // places. The text is put in last, so a percent sign inside it is not taken for a place
    // marker.
    QStringList texts;
    for (int i = 0; i < q.options.size(); ++i)
        texts.append(u"%1. %2"_s.arg(i + 1).arg(q.options.at(i).text));
    return texts;
}

QStringList stripNumbers()
{
    // findChildren() looks through the strip at any depth and picks by type, so other widgets in
    // the strip do not count. The tests use the size of the list: 20 at the start, 25 once five
    // extras have been added.
    QStringList numbers;
    for (controls::QuestionNumber* b : ticketForm()->NumberStrip->findChildren<controls::QuestionNumber*>())
        numbers.append(b->text());
    return numbers;
}

// The recorded attempts: "NameU|Questions|RightAnswers|Mode|Ticket|Passed".
QStringList attempts(const TempDatabase& database)
{
    // Each row arrives as one string with its columns joined by "|", and ordering by ID keeps the
    // attempts in the order of their IDs.
    return database.exec(u"SELECT \"NameU\", \"Questions\", \"RightAnswers\", \"Mode\", \"Ticket\", \"Passed\" "
                         "FROM \"Attempts\" ORDER BY \"ID\""_s);
}

// The answer rows: "<all>|<extras>".
QString answerRows(const TempDatabase& database)
{
    // SUM over no rows is NULL, so COALESCE is what makes an empty table read "0|0".
    return database.exec(u"SELECT COUNT(*), COALESCE(SUM(\"Extra\"), 0) FROM \"AttemptAnswers\""_s).value(0);
}

QString triesAndBest(const TempDatabase& database)
{
    // The result has the form "tries|best". If the login has no row, value(0) gives an empty
    // string, and the comparison fails instead of the test crashing.
    return database.exec(u"SELECT \"TriesU\", \"BestU\" FROM \"UsersU\" WHERE \"NameU\" = ?"_s, {kLogin}).value(0);
}

QString ticketsText()
{
    // Joined with commas because passedExam() and theRunningExamIsKeptAsItGoes() compare this text
    // directly with the "Ticket" column.
    QStringList numbers;
    for (int t : exam().ticketNumbers())
        numbers.append(QString::number(t));
    return numbers.join(u',');
}

} // namespace

class TestTicketWindow : public QObject {
    Q_OBJECT

private slots:
    // QTest calls init() before each test function and again before each data row, so the warning
    // check covers every row separately.
    void init() { failOnUnexpectedWarnings(); }

    // A whole exam passed without a mistake: the start page's warning, the time running, the
    // picture, 2 and 5 options, keys and mouse, questions skipped and coming back, the strip, the
    // end and its records.
    void passedExam()
    {
        ProgramFixture program(kTicketMode);
        addExaminee(program);
        // Two tickets are enough to start an exam; bankShortage() shows that one is refused.
        ticketbank::addStandardTickets(program.database(), 1, 2, widePicture());
        FakeClock clock;
        // The clock is handed over before the exam starts, so the start of the exam and the later
        // readings of the time left come from the same source.
        ticketForm()->setClock(&clock);
        // Declared outside the lambda because the tickets are read from the exam while it runs but
        // compared with the record after the program has ended.
        QString ticket;
        // A failed check inside the lambda returns from the lambda only, not from the test
        // function.
        QVERIFY(runSignedIn(kLogin, kPassword, [&] {
            Form1->N2->trigger();
            QVERIFY(windowOpen(ticketForm()));
            QVERIFY(frameOfWindow(ticketForm())->isMaximized());
            QVERIFY(!windowOpen(Form3));
            QCOMPARE(ticketForm()->Pages->currentWidget(), ticketForm()->StartPage);
            const QString rules = ticketForm()->StartText->text();
            QVERIFY2(rules.contains(u"20 вопросов"_s) && rules.contains(u"20 минут"_s), qPrintable(rules));
            QVERIFY2(rules.contains(u"если закрыть это окно или завершить программу во время экзамена, экзамен "
                                    "засчитывается как не сданный и записывается как попытка"_s),
                     qPrintable(rules));
            // The time must not run while the examinee is still reading the rules.
            QVERIFY(!ticketForm()->Timer->isActive());

            QTest::mouseClick(ticketForm()->StartButton, Qt::LeftButton);
            QCOMPARE(ticketForm()->Pages->currentWidget(), ticketForm()->ExamPage);
            ticket = ticketsText();
            QCOMPARE(ticketForm()->TimeLabel->text(), u"Осталось 20:00"_s);
            // The window's own timer looks at the clock.
            clock.now += 18 * 1000;
            // The fake clock counts milliseconds, so 20:00 less 18 seconds is 19:42. QTRY_COMPARE
            // keeps the event loop going until the form's timer fires; a plain QCOMPARE would
            // still see the old text.
            QTRY_COMPARE(ticketForm()->TimeLabel->text(), u"Осталось 19:42"_s);
            QCOMPARE(stripNumbers().size(), 20);
            QVERIFY(!ticketForm()->ExtrasLabel->isVisible());

            // Question 1 has a picture (its size on the screen: tst_ticketscreen).
            QCOMPARE(exam().current(), 0);
            QVERIFY(ticketForm()->PictureLabel->isVisible());
            QCOMPARE(ticketForm()->PictureLabel->pixmap().size(), QSize(400, 200));
            // Indexes in the exam count from 0 and numbers on the screen from 1, so question(0) is
            // shown as number 1.
            QCOMPARE(ticketForm()->QuestionLabel->text(), u"Вопрос 1. "_s + exam().question(0).text);
            // The question wraps to the window's width.
            QVERIFY(ticketForm()->QuestionLabel->heightForWidth(60) > ticketForm()->QuestionLabel->heightForWidth(600));
            QVERIFY(!ticketForm()->AnswerButton->isEnabled()); // nothing chosen yet
            QTest::keyClick(ticketForm(), Qt::Key_Return);     // and Enter answers nothing
            QCOMPARE(exam().current(), 0);
            // Options are numbered from 1, and 0 stands for no answer.
            QCOMPARE(exam().chosen(0), 0);

            // Questions 1 and 2 skipped; question 3 has five options, answered by key 5 ... .
            QTest::mouseClick(ticketForm()->SkipButton, Qt::LeftButton);
            QCOMPARE(exam().current(), 1);
            QCOMPARE(shownOptions(), expectedOptions(exam().question(1)));
            QCOMPARE(shownOptions().size(), 2);
            QVERIFY(!ticketForm()->PictureLabel->isVisible());
            QTest::mouseClick(ticketForm()->SkipButton, Qt::LeftButton);
            QCOMPARE(exam().current(), 2);
            QCOMPARE(shownOptions(), expectedOptions(exam().question(2)));
            // Going from two options to five also checks that places hidden for the last question
            // are shown again.
            QCOMPARE(shownOptions().size(), 5);
            // Each key must move the choice, not just make a first one. The loop ends with option
            // 1 chosen, so answer(true) below has to replace a choice already made.
            for (int place = 5; place >= 1; --place) {
                choose(place, Input::Key);
                QVERIFY(ticketForm()->Options.at(place - 1)->isChecked());
            }
            answer(true, Input::Key);
            QCOMPARE(exam().chosen(2), exam().question(2).rightAnswer);
            // number() counts from 1 while exam() counts from 0, so number(3) is the button of
            // question(2), answered just above.
            QVERIFY(number(3)->state() == NumberState::Answered);
            QVERIFY(!number(3)->isEnabled());
            QVERIFY(number(1)->state() == NumberState::Skipped);
            QVERIFY(number(1)->isEnabled());
            QVERIFY(number(4)->state() == NumberState::Current);
            QVERIFY(number(5)->state() == NumberState::Open);
            // Nothing stays chosen for the next question.
            QCOMPARE(exam().current(), 3);
            QVERIFY(!ticketForm()->AnswerButton->isEnabled());

            // A click on a skipped number shows it; skipping goes on after it.
            QTest::mouseClick(number(2), Qt::LeftButton);
            QCOMPARE(exam().current(), 1);
            QVERIFY(number(2)->state() == NumberState::Current);
            QTest::mouseClick(ticketForm()->SkipButton, Qt::LeftButton);
            // After question 2 is skipped again the exam passes question 3, which is answered, and
            // does not return to question 1. Skipped questions wait until the questions not yet
            // shown have had their turn.
            QCOMPARE(exam().current(), 3);

            // Questions 4 to 20, keys, circles and texts in turn; then the skipped ones come back.
            for (int i = 3; i < 20; ++i) {
                QCOMPARE(exam().current(), i);
                answer(true, inTurn(i));
            }
            // The skipped questions return in their own order, index 0 and then 1, and the exam
            // stays open until both are answered.
            QCOMPARE(exam().current(), 0);
            QCOMPARE(ticketForm()->Pages->currentWidget(), ticketForm()->ExamPage);
            answer(true, Input::TextClick);
            QCOMPARE(exam().current(), 1);
            answer(true, Input::Key);

            // Without a mistake there are no extras, so the twentieth answer leads straight to the
            // result.
            QCOMPARE(ticketForm()->Pages->currentWidget(), ticketForm()->ResultPage);
            QVERIFY(!ticketForm()->Timer->isActive());
            QCOMPARE(ticketForm()->VerdictLabel->text(), u"Экзамен сдан"_s);
            QCOMPARE(ticketForm()->ReasonsLabel->text(), tickets::verdictReasons(exam()).join(u'\n'));
            QVERIFY(ticketForm()->ReasonsLabel->text().contains(u"Все 20 основных вопросов отвечены правильно."_s));
            QCOMPARE(ticketForm()->MistakesText->toPlainText(), u"Ошибок нет."_s);
        }));
        QCOMPARE(program.boxes().shown, QStringList());
        // The row reads login, 20 questions, 20 right answers, mode, tickets and 1 for passed.
        QCOMPARE(attempts(program.database()), QStringList{kLogin + u"|20|20|TICKETS|"_s + ticket + u"|1"_s});
        QCOMPARE(answerRows(program.database()), u"20|0"_s);
        QCOMPARE(triesAndBest(program.database()), u"1|20"_s);
    }

    // The verdicts as the window shows and records them: mistakes answered at the given main
    // questions (in the order asked), the extras, the time.
    void verdicts_data()
    {
        QTest::addColumn<QList<int>>("wrong");          // main questions answered wrong, by index
        QTest::addColumn<int>("answeredBeforeTimeOut"); // main questions answered before the time is over; -1: all
        QTest::addColumn<int>("extrasRight");           // extras answered right before the next step
        QTest::addColumn<QString>("extraStep");         // after them: "wrong", "timeout" or ""
        QTest::addColumn<int>("extras");                // extra questions that appeared
        QTest::addColumn<QString>("timeWithExtras");
        QTest::addColumn<bool>("passed");
        QTest::addColumn<QString>("rows"); // answer rows "<all>|<extras>"
        QTest::addColumn<QString>("best");

        // One mistake adds a block of 5 extras and 5 minutes: 20:00 becomes 25:00, and 20 + 5
        // answers give "25|5". The best result counts the main questions only, so it is 19 even
        // though the extras were right.
        QTest::newRow("one mistake, right extras")
            << QList<int>{7} << -1 << 5 << QString() << 5 << u"Осталось 25:00"_s << true << u"25|5"_s << u"19"_s;
        // Five extras appear, but the third is answered wrong and ends the exam at once: 20 + 2 +
        // 1 answers make "23|3".
        QTest::newRow("one mistake, a wrong extra")
            << QList<int>{7} << -1 << 2 << u"wrong"_s << 5 << u"Осталось 25:00"_s << false << u"23|3"_s << u"19"_s;
        // Indexes 2 and 12 lie in different blocks of five (0 to 4 and 10 to 14), so each mistake
        // brings its own 5 extras and 5 minutes: 30:00 and "30|10".
        QTest::newRow("mistakes in two blocks, right extras")
            << QList<int>{2, 12} << -1 << 10 << QString() << 10 << u"Осталось 30:00"_s << true << u"30|10"_s << u"18"_s;
        // Indexes 5 and 6 share the block 5 to 9, so the second mistake ends the exam after 7
        // answers, 5 of them right, and no extras appear.
        QTest::newRow("two mistakes in one block")
            << QList<int>{5, 6} << -1 << 0 << QString() << 0 << QString() << false << u"7|0"_s << u"5"_s;
        // Three mistakes fail the exam even in three different blocks. It stops at index 10, after
        // 11 answers with 8 right.
        QTest::newRow("three mistakes") << QList<int>{0, 5, 10} << -1 << 0 << QString() << 0 << QString() << false
                                        << u"11|0"_s << u"8"_s;
        QTest::newRow("time out in the main questions")
            << QList<int>{} << 10 << 0 << QString() << 0 << QString() << false << u"10|0"_s << u"10"_s;
        // All main questions are answered and then two extras before the time is over, which gives
        // 22 answer rows, 2 of them extras.
        QTest::newRow("time out in the extras")
            << QList<int>{0} << -1 << 2 << u"timeout"_s << 5 << u"Осталось 25:00"_s << false << u"22|2"_s << u"19"_s;
    }
    void verdicts()
    {
        QFETCH(QList<int>, wrong);
        QFETCH(int, answeredBeforeTimeOut);
        QFETCH(int, extrasRight);
        QFETCH(QString, extraStep);
        QFETCH(int, extras);
        QFETCH(QString, timeWithExtras);
        QFETCH(bool, passed);
        QFETCH(QString, rows);
        QFETCH(QString, best);

        ProgramFixture program(kTicketMode);
        addExaminee(program);
        ticketbank::addStandardTickets(program.database(), 1, 2);
        FakeClock clock;
        ticketForm()->setClock(&clock);
        QString firstMistake;
        QVERIFY(runSignedIn(kLogin, kPassword, [&] {
            startTicketExam();
            // The loop has to stop when the exam finishes, as the rows with too many mistakes end
            // it before question 20 and answer() would have no question left.
            for (int i = 0; i < 20 && !exam().finished(); ++i) {
                if (i == answeredBeforeTimeOut) {
                    // The clock has stood still since the start, so this uses up exactly the whole
                    // time. Calling timerTick() directly saves waiting for the real timer.
                    clock.now += 20 * kMinute;
                    ticketForm()->timerTick();
                    break;
                }
                answer(!wrong.contains(i), inTurn(i));
                // No word of right or wrong while the exam runs.
                if (!exam().finished())
                    QCOMPARE(ticketForm()->Pages->currentWidget(), ticketForm()->ExamPage);
            }
            if (extras > 0) {
                QCOMPARE(ticketForm()->Pages->currentWidget(), ticketForm()->ExamPage);
                QCOMPARE(stripNumbers().size(), 20 + extras);
                QVERIFY(ticketForm()->ExtrasLabel->isVisible());
                QCOMPARE(number(21)->toolTip(), u"Дополнительный вопрос"_s);
                // Index 20 is the first extra question, the one whose button is number(21).
                QCOMPARE(exam().current(), 20);
                QCOMPARE(ticketForm()->TimeLabel->text(), timeWithExtras);
                for (int i = 0; i < extrasRight; ++i)
                    answer(true, inTurn(i));
                if (extraStep == u"wrong"_s)
                    answer(false);
                if (extraStep == u"timeout"_s) {
                    // The full 25 minutes are needed here: 20 for the main questions and 5 added
                    // for the single block of extras.
                    clock.now += 25 * kMinute;
                    ticketForm()->timerTick();
                }
            }
            QCOMPARE(ticketForm()->Pages->currentWidget(), ticketForm()->ResultPage);
            QCOMPARE(ticketForm()->VerdictLabel->text(), passed ? u"Экзамен сдан"_s : u"Экзамен не сдан"_s);
            QCOMPARE(ticketForm()->ReasonsLabel->text(), tickets::verdictReasons(exam()).join(u'\n'));

            // Every mistake with the option chosen, the right one and the comment.
            const QString mistakes = ticketForm()->MistakesText->toPlainText();
            // The exam can still be read after it has finished, and questionCount() takes in the
            // extras, so mistakes made there are checked too.
            for (int i = 0; i < exam().questionCount(); ++i) {
                const tickets::TicketQuestion& q = exam().question(i);
                // An unanswered question has 0 chosen and is not counted as answered wrong; it
                // matches neither branch below.
                const bool answeredWrong = exam().chosen(i) != 0 && exam().chosen(i) != q.rightAnswer;
                const QString heading =
                    u"Вопрос %1 (билет %2, номер %3). %4\n"_s.arg(i + 1).arg(q.ticket).arg(q.number).arg(q.text);
                if (answeredWrong) {
                    const tickets::Option* right = q.option(q.rightAnswer);
                    QVERIFY2(mistakes.contains(heading + u"Ваш ответ: "_s), qPrintable(mistakes));
                    QVERIFY2(mistakes.contains(u"Правильный ответ: "_s) && mistakes.contains(right->text),
                             qPrintable(mistakes));
                    QVERIFY2(mistakes.contains(u"Пояснение: "_s + q.comment), qPrintable(mistakes));
                } else if (exam().chosen(i) == q.rightAnswer) {
                    QVERIFY2(!mistakes.contains(heading), qPrintable(mistakes));
                }
            }
            if (answeredBeforeTimeOut >= 0) {
                // With 10 questions answered, question 11 was on the screen when the time ran out,
                // and it must be listed as having no answer.
                QVERIFY2(mistakes.contains(u"Вопрос %1 (билет"_s.arg(answeredBeforeTimeOut + 1)), qPrintable(mistakes));
                QVERIFY2(mistakes.contains(u"Ваш ответ: нет ответа"_s), qPrintable(mistakes));
            }
            if (wrong.isEmpty() && answeredBeforeTimeOut < 0)
                QCOMPARE(mistakes, u"Ошибок нет."_s);
            firstMistake = mistakes;
        }));
        QCOMPARE(program.boxes().shown, QStringList());
        const QStringList recorded = attempts(program.database());
        QCOMPARE(recorded.size(), 1);
        // The number of questions is recorded as 20 even when extras were asked or the exam ended
        // early. The tickets in the middle of the row are left out of the comparison.
        QVERIFY2(recorded.first().startsWith(kLogin + u"|20|"_s + best + u"|TICKETS|"_s), qPrintable(recorded.first()));
        QVERIFY2(recorded.first().endsWith(passed ? u"|1"_s : u"|0"_s), qPrintable(recorded.first()));
        QCOMPARE(answerRows(program.database()), rows);
        QCOMPARE(triesAndBest(program.database()), u"1|"_s + best);
    }

    // Closing the window or ending the program during the exam fails it, and it is recorded.
    void leavingMidExamRecordsAFailedAttempt_data()
    {
        QTest::addColumn<bool>("endProgram");
        QTest::newRow("window closed") << false;
        QTest::newRow("program ended") << true;
    }
    void leavingMidExamRecordsAFailedAttempt()
    {
        QFETCH(bool, endProgram);
        ProgramFixture program(kTicketMode);
        addExaminee(program);
        ticketbank::addStandardTickets(program.database(), 1, 2);
        FakeClock clock;
        ticketForm()->setClock(&clock);
        QVERIFY(runSignedIn(kLogin, kPassword, [&] {
            startTicketExam();
            answer(true);
            answer(true);
            answer(true);
            if (endProgram) {
                Form1->close();
                // Ending the program leaves no window to look at, so this row goes straight to the
                // database checks, which both rows share.
                return;
            }
            frameOfWindow(ticketForm())->close();
            // Closing only minimizes the frame, so the form still exists and its result page can
            // be read below.
            QVERIFY(frameOfWindow(ticketForm())->isMinimized());
            QCOMPARE(ticketForm()->Pages->currentWidget(), ticketForm()->ResultPage);
            QCOMPARE(ticketForm()->VerdictLabel->text(), u"Экзамен не сдан"_s);
            QVERIFY(ticketForm()->ReasonsLabel->text().contains(u"Экзамен прерван"_s));
            QVERIFY(!ticketForm()->Timer->isActive());
            // Coming back to a finished exam starts a new one from the start page.
            Form1->N2->trigger();
            QCOMPARE(ticketForm()->Pages->currentWidget(), ticketForm()->StartPage);
        }));
        QCOMPARE(program.boxes().shown, QStringList());
        const QStringList recorded = attempts(program.database());
        QCOMPARE(recorded.size(), 1);
        QVERIFY2(recorded.first().startsWith(kLogin + u"|20|3|TICKETS|"_s) && recorded.first().endsWith(u"|0"_s),
                 qPrintable(recorded.first()));
        QCOMPARE(answerRows(program.database()), u"3|0"_s);
        QCOMPARE(triesAndBest(program.database()), u"1|3"_s);
    }

    // While the exam runs, the database holds it as the hall sees it: its start, each answer with
    // the counters; its record ends it.
    void theRunningExamIsKeptAsItGoes()
    {
        ProgramFixture program(kTicketMode);
        addExaminee(program);
        ticketbank::addStandardTickets(program.database(), 1, 2);
        FakeClock clock;
        ticketForm()->setClock(&clock);
        // Reads the table afresh at each call, so the same query serves during the exam and after
        // the program has ended.
        const auto running = [&] {
            return program.database().exec(u"SELECT \"NameU\", \"Mode\", \"Ticket\", \"Questions\", \"Answered\", "
                                           "\"Mistakes\" FROM \"RunningExams\""_s);
        };
        QVERIFY(runSignedIn(kLogin, kPassword, [&] {
            startTicketExam();
            QCOMPARE(running(), QStringList{u"%1|TICKETS|%2|20|0|0"_s.arg(kLogin, ticketsText())});
            answer(true);
            answer(false);
            // The counters are answered and mistakes: one right and one wrong answer give 2 and 1.
            QCOMPARE(running(), QStringList{u"%1|TICKETS|%2|20|2|1"_s.arg(kLogin, ticketsText())});
            // Positions count from 1, and a wrong answer is kept as a row with Correct 0.
            QCOMPARE(program.database().exec(u"SELECT \"Position\", \"Correct\", \"Extra\" FROM \"RunningAnswers\" "
                                             "ORDER BY \"Position\""_s),
                     (QStringList{u"1|1|0"_s, u"2|0|0"_s}));
            // Closing the program fails the running exam. Its record must replace the running
            // rows, so both tables are empty afterwards and one attempt is left.
            Form1->close();
        }));
        QCOMPARE(running(), QStringList());
        QCOMPARE(program.database().exec(u"SELECT COUNT(*) FROM \"RunningAnswers\""_s), QStringList{u"0"_s});
        QCOMPARE(attempts(program.database()).size(), 1);
    }

    // A ticket exam of the login running on another workstation: this one starts none and says where
    // the other runs; nothing is recorded.
    void aSecondTicketExamOfTheLoginIsRefused()
    {
        ProgramFixture program(kTicketMode);
        addExaminee(program);
        ticketbank::addStandardTickets(program.database(), 1, 2);
        core::running::RunningExam elsewhere;
        // The other exam gets a key of its own, as any new attempt would.
        elsewhere.key = core::startAttempt().key;
        elsewhere.userId = program.database()
                               .exec(u"SELECT \"ID\" FROM \"UsersU\" WHERE \"NameU\" = ?"_s, {kLogin})
                               .value(0)
                               .toLongLong();
        elsewhere.login = kLogin;
        elsewhere.workstation = u"ЗАЛ-3"_s;
        elsewhere.mode = QString::fromLatin1(db::records::kModeTickets);
        // Started two minutes ago with 30 minutes allowed, the other exam has 28 minutes left and
        // so counts as still running. Real time is used, since no fake clock is set in this test.
        elsewhere.startedAt = QDateTime::currentDateTimeUtc().addSecs(-120);
        elsewhere.deadline = elsewhere.startedAt.addSecs(30 * 60);
        elsewhere.questions = 20;
        core::running::start(program.database().session().connection(db::officeAlias()), elsewhere);
        QVERIFY(runSignedIn(kLogin, kPassword, [&] {
            Form1->N2->trigger();
            // The command still opens the start page; the refusal comes when the start button is
            // clicked.
            QTest::mouseClick(ticketForm()->StartButton, Qt::LeftButton);
            QCOMPARE(ticketForm()->Pages->currentWidget(), ticketForm()->StartPage);
            QVERIFY(!ticketForm()->Timer->isActive());
            Form1->close();
        }));
        QCOMPARE(program.boxes().shown.size(), 1);
        QVERIFY2(program.boxes().shown.constFirst().startsWith(u"error: "_s) &&
                     program.boxes().shown.constFirst().contains(u"ЗАЛ-3"_s),
                 qPrintable(program.boxes().shown.constFirst()));
        QCOMPARE(attempts(program.database()), QStringList());
        // The other workstation's row must survive both the refusal and the end of this program.
        QCOMPARE(program.database().exec(u"SELECT \"Workstation\" FROM \"RunningExams\""_s), QStringList{u"ЗАЛ-3"_s});
    }

    // A bank with too few complete blocks: the command says why and nothing starts.
    void bankShortage_data()
    {
        QTest::addColumn<int>("tickets");     // complete tickets 1 to this
        QTest::addColumn<int>("lastNumbers"); // numbers of one more ticket
        QTest::addColumn<QString>("group");   // a group the message names
        // The range of tickets runs from 1 to 0 here, so nothing is added and even the first group
        // has no block.
        QTest::newRow("empty bank") << 0 << 0 << u"В группе 1 (вопросы 1-5) нет полных блоков."_s;
        QTest::newRow("one ticket") << 1 << 0 << u"В группе 3 (вопросы 11-15) только один полный блок (билет 1)"_s;
        // The second ticket has 19 questions and lacks number 20. Its first three blocks are
        // complete, so group 4 is the one left with a single full block.
        QTest::newRow("second ticket incomplete")
            << 1 << 19 << u"В группе 4 (вопросы 16-20) только один полный блок (билет 1)"_s;
    }
    void bankShortage()
    {
        QFETCH(int, tickets);
        QFETCH(int, lastNumbers);
        QFETCH(QString, group);
        ProgramFixture program(kTicketMode);
        addExaminee(program);
        ticketbank::addStandardTickets(program.database(), 1, tickets);
        if (lastNumbers > 0)
            ticketbank::addStandardTickets(program.database(), tickets + 1, tickets + 1, {}, lastNumbers);
        QVERIFY(runSignedIn(kLogin, kPassword, [&] {
            Form1->N2->trigger();
            QVERIFY(!windowOpen(ticketForm()));
            // A shortage must not fall back to the exam over the question table.
            QVERIFY(!windowOpen(Form3));
        }));
        QCOMPARE(program.boxes().shown.size(), 1);
        const QString box = program.boxes().shown.first();
        QVERIFY2(box.startsWith(u"message: Экзамен по билетам начать нельзя."_s), qPrintable(box));
        QVERIFY2(box.contains(group), qPrintable(box));
        QCOMPARE(attempts(program.database()), QStringList());
        // A refused start counts neither as a try nor as a result.
        QCOMPARE(triesAndBest(program.database()), u"0|0"_s);
    }

    // The switch: without it (or with MODE=ALL) "Экзамен" opens the exam over every question of the
    // question table as always, which never asks the ticket bank's; with it the ticket exam. Either
    // way the access is checked first.
    void modeSwitch_data()
    {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<QString>("access");
        QTest::addColumn<bool>("tickets");
        QTest::addColumn<QStringList>("boxes");
        QTest::newRow("no [EXAM]") << QByteArray() << u"-1"_s << false << QStringList();
        QTest::newRow("MODE=ALL") << QByteArray("[EXAM]\nMODE=ALL\n") << u"-1"_s << false << QStringList();
        // Section name, key and value are accepted in small letters, with spaces around the equals
        // sign and a comment line between.
        QTest::newRow("mode = all") << QByteArray("[exam]\n; comment\nmode = all\n") << u"-1"_s << false
                                    << QStringList();
        QTest::newRow("MODE=TICKETS") << kTicketMode << u"-1"_s << true << QStringList();
        QTest::newRow("MODE=tickets, no access")
            << QByteArray("[EXAM]\nMODE=tickets\n") << u"0"_s << true << QStringList{u"message: Не разрешено"_s};
        QTest::newRow("no [EXAM], no access")
            << QByteArray() << u"0"_s << false << QStringList{u"message: Не разрешено"_s};
    }
    void modeSwitch()
    {
        QFETCH(QByteArray, settings);
        QFETCH(QString, access);
        QFETCH(bool, tickets);
        QFETCH(QStringList, boxes);
        ProgramFixture program(settings);
        addExaminee(program, access);
        ticketbank::addStandardTickets(program.database(), 1, 2);
        // This is the one question the test puts in the question table, and its text tells it
        // apart from the ticket bank, so seeing it in Form3 shows where the question came from.
        program.database().addQuestion(u"Вопрос таблицы"_s, {u"а"_s, u"б"_s, u"в"_s, u"г"_s}, u"2"_s);
        // The refusal of access is the only box expected in this table, so a row without boxes is
        // one where the exam may open.
        const bool allowed = boxes.isEmpty();
        QVERIFY(runSignedIn(kLogin, kPassword, [&] {
            Form1->N2->trigger();
            QCOMPARE(windowOpen(ticketForm()), allowed && tickets);
            QCOMPARE(windowOpen(Form3), allowed && !tickets);
            if (allowed && !tickets) {
                QCOMPARE(Form3->Label1->text(), u"Вопрос таблицы"_s);
                QCOMPARE(Form3->RadioButton4->text(), u"г"_s);
            }
        }));
        QCOMPARE(program.boxes().shown, boxes);
        // Opening either window is not yet an attempt.
        QCOMPARE(attempts(program.database()), QStringList());
    }

    // A damaged [EXAM] section is reported at start with the file and the line, and again by
    // "Экзамен", which then opens nothing.
    void damagedSettings_data()
    {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<QString>("badLine");
        QTest::addColumn<QString>("what");
        QTest::newRow("unknown mode") << QByteArray("[EXAM]\nMODE=SOMETIMES\n") << u"MODE=SOMETIMES"_s
                                      << u"неизвестный режим экзамена \"SOMETIMES\" (известны: ALL, TICKETS)"_s;
        QTest::newRow("empty mode") << QByteArray("[EXAM]\nMODE=\n") << u"MODE="_s
                                    << u"неизвестный режим экзамена \"\" (известны: ALL, TICKETS)"_s;
        QTest::newRow("unknown key") << QByteArray("[PROTOCOLS]\nFOLDER=p\n[EXAM]\nTIME=30\n") << u"TIME=30"_s
                                     << u"неизвестная настройка TIME в разделе [EXAM] (известна: MODE)"_s;
        // The %1 stays in the text because the line of the first MODE is looked up in the file by
        // the test.
        QTest::newRow("mode twice") << QByteArray("[EXAM]\nMODE=ALL\n\nMODE=TICKETS\n") << u"MODE=TICKETS"_s
                                    << u"MODE задан второй раз (первый раз в строке %1)"_s;
    }
    void damagedSettings()
    {
        QFETCH(QByteArray, settings);
        QFETCH(QString, badLine);
        QFETCH(QString, what);
        ProgramFixture program(settings);
        const QString file = QDir(program.database().folder()).filePath(u"gai.conf"_s);
        QFile conf(file);
        QVERIFY(conf.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(conf.readAll()).split(u'\n');
        // Whole lines are compared, so "MODE=" does not match "MODE=ALL". A line that is not found
        // gives -1 + 1 = 0, which the next check catches.
        const int line = int(lines.indexOf(badLine)) + 1;
        QVERIFY(line > 0);
        // Only one row has the marker. Calling arg() on a text without one makes Qt print a
        // warning.
        if (what.contains(u"%1"_s))
            what = what.arg(lines.indexOf(u"MODE=ALL"_s) + 1);
        const QString error = u"error: %1, строка %2: %3"_s.arg(QDir::toNativeSeparators(file)).arg(line).arg(what);
        // The first report comes while the fixture starts the program, before anyone signs in.
        QCOMPARE(program.boxes().shown, QStringList{error});

        addExaminee(program);
        ticketbank::addStandardTickets(program.database(), 1, 2);
        QVERIFY(runSignedIn(kLogin, kPassword, [&] {
            Form1->N2->trigger();
            QVERIFY(!windowOpen(ticketForm()));
            QVERIFY(!windowOpen(Form3));
        }));
        // The command repeats the same error, and the damaged setting is not treated as MODE=ALL.
        QCOMPARE(program.boxes().shown, (QStringList{error, error}));
    }
};

GAI_FORMS_ENGINE_TEST_MAIN(TestTicketWindow)

#include "tst_ticketwindow.moc"
