/*
 * Plays ticket exams against a clock moved by hand and a scripted source of extra blocks, then
 * checks the verdict, the order of the questions and the record made from the exam. Run ties the
 * parts together: the exam reads its clock, and calls its lambda when the main part ends with
 * mistakes that call for extra blocks. A test moves the clock first and then answers or calls
 * update(), which is where the exam acts on the time. Question indexes count from 0, so the extras
 * start at index 20, while question numbers within a ticket count from 1.
 */
#include "core/TicketAttempt.h"
#include "core/TicketExam.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace core::tickets;

namespace {

// The type is qint64 so that 12 * kMinute fits a qint64 column as it is; QTest wants the exact
// type, which is also why the rows write 0LL and -1LL.
constexpr qint64 kMinute = 60 * 1000;

// Time stands still until a test adds to `now`, so remaining times can be compared to the
// millisecond.
class FakeClock final : public ExamClock {
public:
    qint64 nowMs() const override { return now; }
    qint64 now = 1'000'000; // any fixed point: the exam counts from its start
};

// Question `number` of `ticket`: 2 to 5 options, some with gaps in their numbers (an empty
// Answer2 leaves 1, 3, 4 ...), the right one not always the first.
TicketQuestion makeQuestion(int ticket, int number)
{
    TicketQuestion q;
    // Makes ids readable in the checks: ticket 12, question 8 gives 1208. They stay unique while
    // numbers are below 100.
    q.id = ticket * 100 + number;
    q.ticket = ticket;
    q.number = number;
    q.text = u"Билет %1, вопрос %2"_s.arg(ticket).arg(number);
    // Picked by the number modulo 5, so question 1 has options 1 and 2, question 2 has 1, 3 and 4,
    // and question 5 has 2 and 5. The same place in any block has the same layout.
    const QList<QList<int>> layouts{{2, 5}, {1, 2}, {1, 3, 4}, {1, 2, 3, 4}, {1, 2, 3, 4, 5}};
    for (int option : layouts.at(number % layouts.size()))
        q.options.append({option, u"Ответ %1"_s.arg(option)});
    // Takes an option by its place and stores its number, so the right answer always exists.
    // Question 2 has three options, 2 % 3 = 2 is the last place, and the right answer is 4.
    q.rightAnswer = q.options.at(number % q.options.size()).number;
    q.rightAnswerText = QString::number(q.rightAnswer);
    return q;
}

// Takes the five questions of the group from the given ticket: group 2 of ticket 12 holds its
// questions 6 to 10.
Block makeBlock(int group, int ticket)
{
    Block block{group, ticket, {}};
    for (int number = (group - 1) * kBlockSize + 1; number <= group * kBlockSize; ++number)
        block.questions.append(makeQuestion(ticket, number));
    return block;
}

// One ticket per group, all different and not in rising order, so a mix-up of groups or a sorted
// list would show in the checks.
const std::array<int, kGroups> kTickets{3, 12, 7, 1};

std::array<Block, kGroups> makeTicket()
{
    std::array<Block, kGroups> ticket;
    for (int group = 1; group <= kGroups; ++group)
        ticket.at(group - 1) = makeBlock(group, kTickets.at(group - 1));
    return ticket;
}

// Gives the first option that is not the right one: 1 for question 2, whose right answer is 4.
// Made questions have at least two options, so the 0 at the end, which is no option's number, is
// not reached for them.
int wrongOption(const TicketQuestion& q)
{
    for (const Option& o : q.options) {
        if (o.number != q.rightAnswer)
            return o.number;
    }
    return 0;
}

// An exam on makeTicket() whose extra blocks come from ticket 90 + group, with every draw kept.
struct Run {
    // Declared before the exam, as are the two lists, because members are built in the order they
    // are declared and the exam uses them. The lambda holds `this`, so a Run must stay where it
    // was made and not be copied.
    FakeClock clock;
    QList<int> drawnGroups;
    QList<QList<int>> shownTickets;
    TicketExam exam{makeTicket(),
                    [this](int group, const QList<int>& shown) {
                        // Both arguments are kept so that a test can check which groups were asked
                        // for, in what order, and which tickets the exam reported as shown.
                        drawnGroups.append(group);
                        shownTickets.append(shown);
                        // Group 2 gets ticket 92, which is in none of the main blocks, so an extra
                        // question can be told by its ticket.
                        return makeBlock(group, 90 + group);
                    },
                    clock};

    // Plays `pattern` from question `first` on: 'r' a right answer, 'w' a wrong one, '.' a skip.
    // Each step is meant for the next question in order; once the exam is over, answers must be
    // refused.
    void play(const QString& pattern, int first)
    {
        int index = first;
        for (QChar c : pattern) {
            // Blanks separate the blocks for the reader and stand for no question.
            if (c == u' ')
                continue;
            // The rest of the pattern is still walked through after the end, and each step left
            // checks that an answer is refused.
            if (exam.finished()) {
                QVERIFY2(!exam.answer(1), "an answer was taken after the end");
                continue;
            }
            // Checked before each step, so the pattern also proves that the exam moves on by one
            // question after an answer or a skip. A failed check leaves play() alone; the calling
            // test carries on.
            QCOMPARE(exam.current(), index);
            const TicketQuestion& q = exam.question(index);
            if (c == u'.')
                exam.skip();
            else
                exam.answer(c == u'r' ? q.rightAnswer : wrongOption(q));
            ++index;
        }
    }

    // chosen() gives 0 for a question without an answer, and option numbers start at 1. Extras
    // count too.
    int answered() const
    {
        int count = 0;
        for (int i = 0; i < exam.questionCount(); ++i)
            count += exam.chosen(i) != 0 ? 1 : 0;
        return count;
    }
};

// One digit per group is enough, as a block has five questions: "0200" means two mistakes in group
// 2.
QString joined(const std::array<int, kGroups>& values)
{
    QString text;
    for (int v : values)
        text += QString::number(v);
    return text;
}

} // namespace

// Each test starts from a new exam, so no answers or clock time pass between the tests or between
// the rows of a table.
class TestTicketExam : public QObject {
    Q_OBJECT

private slots:
    // The verdict over answer patterns: `spent` passes before the main answers, `afterMain` after
    // them (then the clock is looked at), likewise `afterExtras`; `abandon` closes the window at
    // the end. `extraRemaining` is the time left just after the extras began (-1: no extras);
    // `answered` counts the answers taken, so a fail "at once" refuses the rest; `reason` is
    // one of the sentences the result window shows.
    void verdict_data()
    {
        // The order and types of these columns must match the values streamed in each row.
        QTest::addColumn<qint64>("spent");
        QTest::addColumn<QString>("main");
        QTest::addColumn<qint64>("afterMain");
        QTest::addColumn<QString>("extras");
        QTest::addColumn<qint64>("afterExtras");
        QTest::addColumn<bool>("abandon");
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<FailReason>("failReason");
        QTest::addColumn<QString>("mistakes");
        QTest::addColumn<QList<int>>("extraGroups");
        QTest::addColumn<qint64>("extraRemaining");
        QTest::addColumn<int>("answered");
        QTest::addColumn<QString>("reason");

        const QString allRight = u"rrrrr rrrrr rrrrr rrrrr"_s;
        QTest::newRow("no mistake") << 5 * kMinute << allRight << 0LL << QString() << 0LL << false << Outcome::Passed
                                    << FailReason::None << u"0000"_s << QList<int>{} << -1LL << 20
                                    << u"Все 20 основных вопросов отвечены правильно."_s;
        // Of the 20 minutes 12 are spent, 8 are left, and one extra block adds 5, which gives 13.
        // The count is 20 main answers and 5 extra ones.
        QTest::newRow("one mistake, right extras")
            << 12 * kMinute << u"rrrrr rwrrr rrrrr rrrrr"_s << 0LL << u"rrrrr"_s << 0LL << false << Outcome::Passed
            << FailReason::None << u"0100"_s << QList<int>{2} << 13 * kMinute << 25
            << u"Одна ошибка в блоке 2 (вопросы 6-10)."_s;
        // The third extra answer is wrong and ends the exam, so 20 + 3 = 23 answers are taken and
        // the last two refused.
        QTest::newRow("one mistake, a wrong extra")
            << 12 * kMinute << u"rrrrr rrrrr rrrrr rrwrr"_s << 0LL << u"rrwrr"_s << 0LL << false << Outcome::Failed
            << FailReason::MistakeInExtras << u"0001"_s << QList<int>{4} << 13 * kMinute << 23
            << u"Ошибка в дополнительном вопросе: ошибки в дополнительных вопросах не допускаются."_s;
        // Two extra blocks add 10 minutes to the 8 left, which gives 18, and bring the answers to
        // 30.
        QTest::newRow("one each in two blocks, right extras")
            << 12 * kMinute << u"wrrrr rrrrr rrrrw rrrrr"_s << 0LL << u"rrrrr rrrrr"_s << 0LL << false
            << Outcome::Passed << FailReason::None << u"1010"_s << QList<int>{1, 3} << 18 * kMinute << 30
            << u"Дополнительные блоки из групп 1 (вопросы 1-5) и 3 (вопросы 11-15): 10 вопросов, к времени добавлено "
               "10 минут."_s;
        // The first extra block is all right and the second goes wrong at its third question: 20 +
        // 5 + 3 = 28 answers.
        QTest::newRow("one each in two blocks, a wrong answer in the second extra block")
            << 12 * kMinute << u"rrrrr rrrrw rrrrr rrrwr"_s << 0LL << u"rrrrr rrwrr"_s << 0LL << false
            << Outcome::Failed << FailReason::MistakeInExtras << u"0101"_s << QList<int>{2, 4} << 18 * kMinute << 28
            << u"Одна ошибка в блоке 4 (вопросы 16-20)."_s;
        // The second mistake of group 2 falls on question 9, so 9 answers are taken and no extra
        // block is drawn.
        QTest::newRow("two in one block fail at once")
            << kMinute << u"rrrrr rwrwr rrrrr rrrrr"_s << 0LL << QString() << 0LL << false << Outcome::Failed
            << FailReason::TwoMistakesInOneBlock << u"0200"_s << QList<int>{} << -1LL << 9
            << u"Две ошибки в блоке 2 (вопросы 6-10)."_s;
        // One mistake each in groups 1, 2 and 3; the third falls on question 11 and ends the exam
        // there.
        QTest::newRow("three in three blocks fail at once")
            << kMinute << u"wrrrr wrrrr wrrrr rrrrr"_s << 0LL << QString() << 0LL << false << Outcome::Failed
            << FailReason::ThreeMistakes << u"1110"_s << QList<int>{} << -1LL << 11
            << u"Ошибок в основных вопросах: 3; допускается не больше двух, по одной в разных блоках."_s;
        // The main time runs out with question 15 open. It counts as the one mistake of group 3,
        // and as nothing is left of the 20 minutes, the extras have just their own 5. The answers
        // are 19 + 5 = 24.
        QTest::newRow("main time out, one unanswered brings extras")
            << 2 * kMinute << u"rrrrr rrrrr rrrr. rrrrr"_s << 18 * kMinute << u"rrrrr"_s << 0LL << false
            << Outcome::Passed << FailReason::None << u"0010"_s << QList<int>{3} << 5 * kMinute << 24
            << u"Время на основные вопросы истекло; без ответа: 1 вопрос, он засчитан как ошибка."_s;
        // The skipped question 4 becomes a mistake at the time out and joins the wrong answer to
        // question 2, so the block has two and fails the exam.
        QTest::newRow("main time out, unanswered beside a wrong one in its block")
            << 2 * kMinute << u"rwr.r rrrrr rrrrr rrrrr"_s << 18 * kMinute << QString() << 0LL << false
            << Outcome::Failed << FailReason::TwoMistakesInOneBlock << u"2000"_s << QList<int>{} << -1LL << 19
            << u"В одном блоке допускается не больше одной ошибки."_s;
        QTest::newRow("main time out, three unanswered")
            << 2 * kMinute << u"rrrr. rrrr. rrrr. rrrrr"_s << 18 * kMinute << QString() << 0LL << false
            << Outcome::Failed << FailReason::ThreeMistakes << u"1110"_s << QList<int>{} << -1LL << 17
            << u"Время на основные вопросы истекло; без ответа: 3 вопроса, они засчитаны как ошибки."_s;
        // At exactly 20 minutes the time is over, so no answer is taken and all questions count as
        // mistakes. Both fail rules would fit here; two mistakes in one block is the one reported.
        QTest::newRow("an answer at the deadline is too late")
            << 20 * kMinute << allRight << 0LL << QString() << 0LL << false << Outcome::Failed
            << FailReason::TwoMistakesInOneBlock << u"5555"_s << QList<int>{} << -1LL << 0
            << u"Пять ошибок в блоке 1 (вопросы 1-5)."_s;
        // All 13 minutes pass with two extra answers given. The open extras give TimeOut and are
        // not added to the mistakes of the main part.
        QTest::newRow("extras time out") << 12 * kMinute << u"rrwrr rrrrr rrrrr rrrrr"_s << 0LL << u"rr"_s
                                         << 13 * kMinute << false << Outcome::Failed << FailReason::TimeOut << u"1000"_s
                                         << QList<int>{1} << 13 * kMinute << 22
                                         << u"Время на дополнительные вопросы истекло; без ответа: 3 вопроса."_s;
        // One millisecond earlier the exam still runs with its last extra question open. The empty
        // reason skips the check of the sentences.
        QTest::newRow("extras a moment before their time out")
            << 12 * kMinute << u"rrwrr rrrrr rrrrr rrrrr"_s << 0LL << u"rrrr"_s << 13 * kMinute - 1 << false
            << Outcome::Running << FailReason::None << u"1000"_s << QList<int>{1} << 13 * kMinute << 24 << QString();
        // Closing the window does not turn open questions into mistakes: the one wrong answer
        // gives "0100" although 12 questions were never answered.
        QTest::newRow("abandoned in the main part")
            << kMinute << u"rrrrr rrw"_s << 0LL << QString() << 0LL << true << Outcome::Failed << FailReason::Abandoned
            << u"0100"_s << QList<int>{} << -1LL << 8 << u"Экзамен прерван: окно экзамена закрыто до его окончания."_s;
        // One minute is spent, so 19 + 5 = 24 minutes are left when the extras begin. The sentence
        // about the extra block is listed although the exam was broken off.
        QTest::newRow("abandoned during the extras")
            << kMinute << u"rrrrr rrrrr rrrrr rrrrw"_s << 0LL << u"rr"_s << 0LL << true << Outcome::Failed
            << FailReason::Abandoned << u"0001"_s << QList<int>{4} << 24 * kMinute << 22
            << u"Дополнительный блок из группы 4 (вопросы 16-20): 5 вопросов, к времени добавлено 5 минут."_s;
    }
    void verdict()
    {
        QFETCH(qint64, spent);
        QFETCH(QString, main);
        QFETCH(qint64, afterMain);
        QFETCH(QString, extras);
        QFETCH(qint64, afterExtras);
        QFETCH(bool, abandon);
        QFETCH(Outcome, outcome);
        QFETCH(FailReason, failReason);
        QFETCH(QString, mistakes);
        QFETCH(QList<int>, extraGroups);
        QFETCH(qint64, extraRemaining);
        QFETCH(int, answered);
        QFETCH(QString, reason);

        Run run;
        QCOMPARE(run.exam.remainingMs(), kMainTimeMs);
        // All the answers of a part are given at one instant, so the time left can be worked out
        // from `spent` alone.
        run.clock.now += spent;
        run.play(main, 0);
        run.clock.now += afterMain;
        // Lets the exam act on time that passed without an answer; an expired main part is closed
        // here, which may start the extras.
        run.exam.update();
        QCOMPARE(run.exam.inExtras(), extraRemaining >= 0);
        if (run.exam.inExtras()) {
            QCOMPARE(run.exam.remainingMs(), extraRemaining);
            QCOMPARE(run.exam.current(), kMainQuestions);
        }
        // An empty pattern does nothing, so rows without extras pass through here as well.
        run.play(extras, kMainQuestions);
        run.clock.now += afterExtras;
        run.exam.update();
        if (abandon)
            run.exam.abandon();

        QCOMPARE(run.exam.outcome(), outcome);
        QCOMPARE(run.exam.failReason(), failReason);
        // The current question is -1 exactly when the exam is over.
        QCOMPARE(run.exam.current() == -1, outcome != Outcome::Running);
        QCOMPARE(joined(run.exam.mainMistakes()), mistakes);
        QCOMPARE(run.drawnGroups, extraGroups);
        // The draw must be told the ticket already shown in its own group and no other: for group
        // 2 that is {12}.
        for (int k = 0; k < run.drawnGroups.size(); ++k)
            QCOMPARE(run.shownTickets.at(k), QList<int>{kTickets.at(run.drawnGroups.at(k) - 1)});
        // The cast is there because size() is wider than int and QCOMPARE wants both sides of one
        // type.
        QCOMPARE(run.exam.questionCount(), kMainQuestions + kBlockSize * int(extraGroups.size()));
        for (int i = 0; i < run.exam.questionCount(); ++i)
            QCOMPARE(run.exam.isExtra(i), i >= kMainQuestions);
        QCOMPARE(run.answered(), answered);
        // A finished exam shows no time left even if it was passed after five minutes.
        if (run.exam.finished())
            QCOMPARE(run.exam.remainingMs(), qint64(0));
        // A verdict may have several sentences; a row names one of them, and the others are not
        // checked.
        const QStringList reasons = verdictReasons(run.exam);
        if (!reason.isEmpty())
            QVERIFY2(reasons.contains(reason), qPrintable(reasons.join(u" | "_s)));
    }

    // Skipped questions come back before the main part ends, in order from the one after the
    // current; a click on a number shows an unanswered question of the running part only.
    void skipAndShowComeBackToSkippedQuestions()
    {
        Run run;
        TicketExam& exam = run.exam;
        exam.skip();
        exam.skip();
        QCOMPARE(exam.current(), 2);
        // Answers indexes 2 to 19; from the last one the exam comes round to the first skipped
        // question.
        for (int i = 2; i < kMainQuestions; ++i)
            QVERIFY(exam.answer(exam.question(i).rightAnswer));
        QCOMPARE(exam.current(), 0);
        exam.show(19); // answered: stays
        QCOMPARE(exam.current(), 0);
        exam.show(1);
        QCOMPARE(exam.current(), 1);
        // From index 1 the search goes past the answered questions to the end and round to index
        // 0.
        exam.skip();
        QCOMPARE(exam.current(), 0);
        QVERIFY(exam.answer(exam.question(0).rightAnswer));
        QCOMPARE(exam.current(), 1);
        exam.skip(); // the only one left: stays
        QCOMPARE(exam.current(), 1);
        // The last open question gets a wrong answer, the only mistake, so the extras start inside
        // this call without an update().
        QVERIFY(exam.answer(wrongOption(exam.question(1))));

        QVERIFY(exam.inExtras());
        QCOMPARE(exam.current(), kMainQuestions);
        exam.show(1); // a main question, during the extras
        QCOMPARE(exam.current(), kMainQuestions);
        exam.skip();
        exam.skip();
        QCOMPARE(exam.current(), kMainQuestions + 2);
        exam.show(kMainQuestions + 4);
        QCOMPARE(exam.current(), kMainQuestions + 4);
        QVERIFY(exam.answer(exam.question(kMainQuestions + 4).rightAnswer));
        QCOMPARE(exam.current(), kMainQuestions); // comes round from the last
        // Index 24 is answered already, so after 20, 21, 22 and 23 no question is open and the
        // exam ends as passed.
        for (int i : {0, 1, 2, 3}) {
            QCOMPARE(exam.current(), kMainQuestions + i);
            QVERIFY(exam.answer(exam.question(kMainQuestions + i).rightAnswer));
        }
        QCOMPARE(exam.outcome(), Outcome::Passed);
        // Main questions alone are counted: 20 less the wrong one, with the five right extras left
        // out.
        QCOMPARE(exam.mainRightAnswers(), 19);
    }

    // Only a number of one of the current question's options is an answer: a gap left by an
    // empty option, 0 and numbers past the last are refused and change nothing.
    void answerOutsideTheOptionsIsRefused_data()
    {
        QTest::addColumn<int>("number");
        QTest::newRow("zero") << 0;
        QTest::newRow("a gap between options") << 2; // question 1 has options 1, 3, 4
        // The options of this question end at 4.
        QTest::newRow("past the last option") << 5;
        QTest::newRow("negative") << -1;
    }
    void answerOutsideTheOptionsIsRefused()
    {
        QFETCH(int, number);
        Run run;
        // Moves on to index 1, which is question 2 and has a gap in its option numbers.
        run.exam.skip();
        QCOMPARE(run.exam.current(), 1);
        QCOMPARE(run.exam.question(1).options.size(), 3); // 1, 3, 4
        QVERIFY(!run.exam.question(1).option(number));
        QVERIFY(!run.exam.answer(number));
        QCOMPARE(run.exam.chosen(1), 0);
        // A refused answer does not move the exam on, so the same question can still be answered.
        QCOMPARE(run.exam.current(), 1);
        // The number 4 is taken although there are three options: answers go by option number, not
        // by place in the list.
        QVERIFY(run.exam.answer(4));
        QCOMPARE(run.exam.chosen(1), 4);
    }

    // A draw that fails starts no extras: the main part is not over without them, and the
    // error reaches the window.
    void failedDrawLeavesTheExamAsItWas()
    {
        FakeClock clock;
        bool fails = true;
        // Built by hand, as the draw of Run does not throw.
        TicketExam exam(
            makeTicket(),
            [&](int group, const QList<int>&) {
                if (fails)
                    throw std::runtime_error("no block");
                return makeBlock(group, 90 + group);
            },
            clock);
        for (int i = 0; i < kMainQuestions - 1; ++i)
            exam.answer(exam.question(i).rightAnswer);
        // The single mistake on the last question calls for an extra block, so the exception from
        // the draw comes out of answer() itself.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, exam.answer(wrongOption(exam.question(kMainQuestions - 1))));
        QVERIFY(!exam.inExtras());
        QCOMPARE(exam.questionCount(), kMainQuestions);
        QCOMPARE(exam.outcome(), Outcome::Running);
    }

    // The record of an exam: the answers in the exam's order, whatever order they were given
    // in, extras marked, unanswered ones left out; the main questions are 20 whatever was answered.
    void attemptRecordFollowsTheExam()
    {
        Run run;
        TicketExam& exam = run.exam;
        exam.skip();
        // Index 7 is question 8 of ticket 12, a mistake in group 2. Index 0 stays open after the
        // skip.
        for (int i = 1; i < kMainQuestions; ++i)
            exam.answer(i == 7 ? wrongOption(exam.question(i)) : exam.question(i).rightAnswer);
        run.clock.now += kMainTimeMs;
        exam.update(); // question 1 unanswered: a second mistake, in another block
        QCOMPARE(run.drawnGroups, (QList<int>{1, 2}));
        // The first extra question, from ticket 91 of group 1; one answer is enough to check how
        // extras are recorded.
        exam.answer(exam.question(kMainQuestions).rightAnswer);
        exam.abandon();

        core::Attempt started = core::startAttempt();
        const QString key = started.key;
        // The exam in a new Run is still running, and a record can be made from a finished exam
        // alone.
        QVERIFY_THROWS_EXCEPTION(std::logic_error, core::ticketAttempt(Run().exam, started));
        const core::Attempt attempt = core::ticketAttempt(exam, started);
        QCOMPARE(attempt.key, key);
        QCOMPARE(attempt.startedAt, started.startedAt);
        QVERIFY(attempt.finishedAt.isValid());
        QCOMPARE(attempt.mode, u"TICKETS"_s);
        // The tickets of the four main blocks in group order, without those of the extra blocks.
        QCOMPARE(attempt.ticket, u"3,12,7,1"_s);
        // An exam that was broken off is recorded as failed, not left without a result.
        QCOMPARE(attempt.passed, std::optional<bool>(false));
        QCOMPARE(attempt.questionCount(), 20);
        // One wrong and one unanswered question are taken off the 20; the right extra adds
        // nothing.
        QCOMPARE(attempt.rightAnswers(), 18);
        // The same number as the question count, but made up differently: 19 main answers and one
        // extra.
        QCOMPARE(attempt.answers.size(), 20);
        // Question 1 has no answer and so no record, which makes question 2 of ticket 3 the first.
        // All later main records sit one place earlier than in the exam, so index 7 is found at 6.
        QCOMPARE(attempt.answers.first().questionId, 302);
        QCOMPARE(attempt.answers.at(6).questionId, 1208);
        QVERIFY(!attempt.answers.at(6).correct);
        QCOMPARE(attempt.answers.at(6).chosen, wrongOption(exam.question(7)));
        QCOMPARE(attempt.answers.at(6).rightAnswer, exam.question(7).rightAnswerText);
        const core::AnswerRecord& extra = attempt.answers.last();
        QCOMPARE(extra.questionId, 9101);
        QVERIFY(extra.extra && extra.correct);
        QCOMPARE(extra.question, u"Билет 91, вопрос 1"_s);
        for (int i = 0; i < attempt.answers.size() - 1; ++i)
            QVERIFY(!attempt.answers.at(i).extra);
    }

    // The clock the program runs by never goes back.
    void steadyClockRuns()
    {
        // Two real readings around a wait; the check is >= because a wait can take longer than
        // asked.
        const qint64 first = steadyClock().nowMs();
        QTest::qWait(20);
        QVERIFY(steadyClock().nowMs() >= first + 20);
    }
};

// Runs with a QCoreApplication and no GUI, which is enough for the event loop behind qWait.
QTEST_GUILESS_MAIN(TestTicketExam)
#include "tst_ticketexam.moc"
