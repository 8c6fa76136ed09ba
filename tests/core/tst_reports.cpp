/*
 * Checks the exam reports against figures worked out by hand from one small set of exams. Tests
 * that need data create their own TempDatabase, fill it through addExams() and query it over the
 * GAI connection, so none depends on what another left behind. Report rows are flattened into text
 * with bars between the figures, so one comparison covers a whole report in its order. The period
 * arithmetic alone is tested from dates, without a database. Changing an exam in addExams() shifts
 * expected figures in several tests at once.
 */
#include "AttemptRows.h"
#include "TempDatabase.h"
#include "TicketBankFixture.h"
#include "core/Reports.h"

#include <QTest>

using namespace Qt::StringLiterals;
using attemptrows::local;
using core::reports::Step;

Q_DECLARE_METATYPE(core::reports::Step)

namespace {

// The period of the cases: Monday 3 March to Tuesday 1 April 2025.
const QDate kFirst(2025, 3, 3);
// Both ends belong to the period, 30 days in all. It ends on a Tuesday and one day into April, so
// the last week and the last month are both cut short.
const QDate kLast(2025, 4, 1);

attemptrows::Answer answer(qint64 question, const QString& text, bool correct)
{
    return {.questionId = question, .question = text, .correct = correct};
}

// Seven exams in the period and one the day before it, with answers; every figure in the cases is
// counted from this by hand.
void addExams(const TempDatabase& database)
{
    auto add = [&database](const QDateTime& end, std::optional<bool> passed, int right,
                           const QList<attemptrows::Answer>& answers) {
        // `passed` also picks the kind of exam: a value makes a ticket exam, an empty one an exam
        // over every question, with no ticket and no verdict. The number of questions is left to
        // the helper's default; the expected figures count 20 an exam.
        attemptrows::add(database, {.finishedAt = end,
                                    .mode = passed ? u"TICKETS"_s : u"ALL"_s,
                                    .ticket = passed ? u"1,1,1,1"_s : QString(),
                                    .passed = passed,
                                    .rightAnswers = right,
                                    .answers = answers});
    };
    // The first argument of local() counts days from kFirst, so this is 2 March. Its wrong answer
    // to question 2 would make that question 2|2 instead of 1|1 in mostMissed() if the period let
    // it in.
    add(local(-1, 12), {}, 20, {answer(2, u"Вопрос 2"_s, false)});
    add(local(0, 10), {}, 18,
        {answer(1, u"Вопрос 1"_s, true), answer(2, u"Вопрос 2"_s, false), answer(3, u"Вопрос 3"_s, false)});
    // One second before midnight, and the next exam exactly at midnight: they must fall on 3 and 4
    // March.
    add(local(0, 23, 59, 59), true, 19, {answer(101, u"Знак"_s, false), answer(102, u"Обгон"_s, true)});
    // The only exam with 15 right answers, which is how voidedAttemptsLeftOut() finds it. Its
    // extra question 102 adds to the times shown but not to the times wrong.
    add(local(1, 0), false, 15,
        {answer(101, u"Знак"_s, false),
         answer(103, u"Стоянка"_s, false),
         {.questionId = 102, .question = u"Обгон"_s, .extra = true}});
    // Sunday 9 March, with the next exam on Monday the 10th: the pair straddles the edge between
    // two weeks.
    add(local(6, 12), true, 20, {answer(101, u"Знак"_s, true), answer(102, u"Обгон"_s, false)});
    add(local(7, 8), false, 17, {});
    add(local(28, 18), {}, 10, {});
    // On the last day of the period, and with a newer wording of question 101 than the earlier
    // exams recorded.
    add(local(29, 9), true, 18, {answer(101, u"Знак (новая редакция)"_s, false)});
}

// first|last|exams|ticket exams|passed|right answers|questions
QStringList lines(const QList<core::reports::PeriodRow>& rows)
{
    // The year is not printed, so longPeriod(), which spans more than one, compares the dates
    // themselves.
    QStringList out;
    for (const core::reports::PeriodRow& r : rows) {
        out.append(u"%1|%2|%3|%4|%5|%6|%7"_s.arg(r.first.toString(u"dd.MM"_s), r.last.toString(u"dd.MM"_s))
                       .arg(r.exams)
                       .arg(r.ticketExams)
                       .arg(r.passed)
                       .arg(r.rightAnswers)
                       .arg(r.questions));
    }
    return out;
}

} // namespace

class TestReports : public QObject {
    Q_OBJECT

private slots:
    // Weeks from Monday and months from the 1st, cut to the period; the local midnight between two
    // days parts them.
    void examsByPeriod_data()
    {
        QTest::addColumn<Step>("step");
        QTest::addColumn<QStringList>("expected");
        // First week: 18 + 19 + 15 + 20 = 72 right of 4 × 20, three of the four being ticket exams
        // and two of those passed. Weeks without exams still get a row of zeros.
        QTest::newRow("week") << Step::Week
                              << QStringList{u"03.03|09.03|4|3|2|72|80"_s, u"10.03|16.03|1|1|0|17|20"_s,
                                             u"17.03|23.03|0|0|0|0|0"_s, u"24.03|30.03|0|0|0|0|0"_s,
                                             u"31.03|01.04|2|1|1|28|40"_s};
        QTest::newRow("month") << Step::Month
                               << QStringList{u"03.03|31.03|6|4|2|99|120"_s, u"01.04|01.04|1|1|1|18|20"_s};
    }
    void examsByPeriod()
    {
        QFETCH(Step, step);
        QFETCH(QStringList, expected);
        TempDatabase database;
        addExams(database);
        QCOMPARE(lines(core::reports::examsByPeriod(database.session().connection(u"GAI"_s), kFirst, kLast, step)),
                 expected);
    }

    // Every day gets a row, with or without exams; the empty ones are dropped before comparing,
    // and the rest must come in date order.
    void examsByDay()
    {
        TempDatabase database;
        addExams(database);
        const QList<core::reports::PeriodRow> days =
            core::reports::examsByPeriod(database.session().connection(u"GAI"_s), kFirst, kLast, Step::Day);
        QCOMPARE(days.size(), 30);
        QStringList withExams;
        for (const QString& line : lines(days)) {
            if (!line.contains(u"|0|0|0|0|0"_s))
                withExams.append(line);
        }
        QCOMPARE(withExams, (QStringList{u"03.03|03.03|2|1|1|37|40"_s, u"04.03|04.03|1|1|0|15|20"_s,
                                         u"09.03|09.03|1|1|1|20|20"_s, u"10.03|10.03|1|1|0|17|20"_s,
                                         u"31.03|31.03|1|0|0|10|20"_s, u"01.04|01.04|1|1|1|18|20"_s}));
        // Two exams that day but one ticket exam, passed: 1 of 1. The exam over every question
        // stays out of the pass rate, yet counts in the share of right answers, (18 + 19) / 40.
        QCOMPARE(days.at(0).passRate(), std::optional(1.0));
        QCOMPARE(days.at(0).rightShare(), std::optional(37.0 / 40.0));
        QCOMPARE(days.at(28).passRate(), std::nullopt);  // 31.03: the exam over every question only
        QCOMPARE(days.at(2).rightShare(), std::nullopt); // 05.03: no exams
    }

    // An annulled attempt counts in no report: neither its exam nor its answers.
    void voidedAttemptsLeftOut()
    {
        TempDatabase database;
        addExams(database);
        const QStringList ids = database.exec(u"SELECT \"ID\" FROM \"Attempts\" WHERE \"RightAnswers\" = 15"_s);
        QCOMPARE(ids.size(), 1); // Tuesday's failed ticket exam
        attemptrows::voidAttempt(database, ids.first().toLongLong(), u"сбой"_s);
        const db::Connection& connection = database.session().connection(u"GAI"_s);
        // The full week's 4|3|2|72|80 less one failed ticket exam with 15 right of 20.
        QCOMPARE(lines(core::reports::examsByPeriod(connection, kFirst, QDate(2025, 3, 9), Step::Week)),
                 QStringList{u"03.03|09.03|3|2|2|57|60"_s});
        const QList<core::reports::MissedQuestion> missed = core::reports::mostMissed(connection, kFirst, kLast, 10);
        QStringList got;
        for (const core::reports::MissedQuestion& m : missed)
            got.append(u"%1|%2|%3"_s.arg(m.questionId).arg(m.shown).arg(m.wrong));
        // Question 101 drops from 4|3 to 3|2 and 102 from 3|1 to 2|1; 103 was shown only in the
        // annulled exam and disappears.
        QCOMPARE(got, (QStringList{u"101|3|2"_s, u"102|2|1"_s, u"2|1|1"_s, u"3|1|1"_s}));
    }

    // A period of several hundred days is counted in several statements, every day in its place.
    void longPeriod()
    {
        TempDatabase database;
        addExams(database);
        const QList<core::reports::PeriodRow> days = core::reports::examsByPeriod(
            database.session().connection(u"GAI"_s), QDate(2024, 3, 1), QDate(2025, 12, 31), Step::Day);
        // 306 days from 1 March 2024 to the year's end, and 365 in 2025.
        QCOMPARE(days.size(), 671);
        qint64 exams = 0;
        for (qsizetype i = 0; i < days.size(); ++i) {
            QCOMPARE(days.at(i).first, QDate(2024, 3, 1).addDays(i));
            exams += days.at(i).exams;
        }
        // All eight, as this period also takes in the exam of 2 March.
        QCOMPARE(exams, 8);
        QCOMPARE(days.at(QDate(2024, 3, 1).daysTo(QDate(2025, 3, 3))).exams, 2);
    }

    // A reversed period gives no rows, a single day gives one, a Sunday and the Monday after it
    // fall in two weeks, and February 2024 ends on the 29th.
    void periodsOfEdges()
    {
        QCOMPARE(core::reports::periodsOf(kLast, kFirst, Step::Day).size(), 0);
        QCOMPARE(core::reports::periodsOf(QDate(2025, 3, 5), QDate(2025, 3, 5), Step::Week).size(), 1);
        const QList<core::reports::PeriodRow> weeks =
            core::reports::periodsOf(QDate(2025, 3, 9), QDate(2025, 3, 10), Step::Week);
        QCOMPARE(lines(weeks), (QStringList{u"09.03|09.03|0|0|0|0|0"_s, u"10.03|10.03|0|0|0|0|0"_s}));
        QCOMPARE(lines(core::reports::periodsOf(QDate(2024, 1, 31), QDate(2024, 3, 1), Step::Month)),
                 (QStringList{u"31.01|31.01|0|0|0|0|0"_s, u"01.02|29.02|0|0|0|0|0"_s, u"01.03|01.03|0|0|0|0|0"_s}));
    }

    // Most often wrong first, then most often shown; the text the newest exam of the period showed;
    // the bank's place only while the bank still asks the question so. Exams outside the period,
    // and questions never answered wrong, do not count.
    void mostMissed()
    {
        TempDatabase database;
        addExams(database);
        // Same wording as the newest exam showed for question 101, so its place 1.1 is reported.
        // The next one differs from the recorded text of 102, which therefore gets 0.0, as do
        // questions the bank lacks.
        ticketbank::addQuestion(database, {1, 1, u"Знак (новая редакция)"_s, {u"а"_s, u"б"_s}, u"1"_s, {}, {}});
        ticketbank::addQuestion(database, {1, 2, u"Обгон запрещён?"_s, {u"а"_s, u"б"_s}, u"1"_s, {}, {}});
        const QList<core::reports::MissedQuestion> rows =
            core::reports::mostMissed(database.session().connection(u"GAI"_s), kFirst, kLast, 10);
        QStringList got;
        for (const core::reports::MissedQuestion& m : rows)
            got.append(u"%1|%2|%3|%4|%5|%6.%7"_s.arg(m.mode)
                           .arg(m.questionId)
                           .arg(m.shown)
                           .arg(m.wrong)
                           .arg(m.text)
                           .arg(m.ticket)
                           .arg(m.number));
        // Questions 2, 3 and 103 tie at 1|1, so their order here is fixed too. Question 1,
        // answered right, is absent.
        QCOMPARE(got, (QStringList{u"TICKETS|101|4|3|Знак (новая редакция)|1.1"_s, u"TICKETS|102|3|1|Обгон|0.0"_s,
                                   u"ALL|2|1|1|Вопрос 2|0.0"_s, u"ALL|3|1|1|Вопрос 3|0.0"_s,
                                   u"TICKETS|103|1|1|Стоянка|0.0"_s}));
        QCOMPARE(core::reports::mostMissed(database.session().connection(u"GAI"_s), kFirst, kLast, 2).size(), 2);
        // The gap between the exams of 10 and 31 March, missing each by one day.
        QVERIFY(core::reports::mostMissed(database.session().connection(u"GAI"_s), QDate(2025, 3, 11),
                                          QDate(2025, 3, 30), 10)
                    .isEmpty());
    }
};

GAI_ENGINE_TEST_MAIN(TestReports)
#include "tst_reports.moc"
