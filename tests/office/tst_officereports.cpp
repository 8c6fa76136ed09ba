#include "AttemptRows.h"
#include "OfficeHarness.h"
#include "TicketBankFixture.h"
#include "Warnings.h"
#include "office/BarChart.h"
#include "office/ReportsPage.h"

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace Qt::StringLiterals;
using attemptrows::local;
using core::reports::Step;

Q_DECLARE_METATYPE(core::reports::Step)

namespace {

// Four exams, each figure below counted from them by hand: Monday 3 March every question 18 of
// 20 and a ticket exam passed 19 of 20; Tuesday a ticket exam failed 15 of 20; Tuesday a week
// later a ticket exam passed 20 of 20. Question 101 of the bank was answered wrong twice in three.
void addExams(const TempDatabase& database)
{
    ticketbank::addQuestion(database, {1, 1, u"Знак"_s, {u"а"_s, u"б"_s}, u"1"_s, {}, {}});
    auto add = [&database](const QDateTime& end, std::optional<bool> passed, int right,
                           const QList<attemptrows::Answer>& answers) {
        attemptrows::add(database, {.finishedAt = end,
                                    .mode = passed ? u"TICKETS"_s : u"ALL"_s,
                                    .ticket = passed ? u"1,1,1,1"_s : QString(),
                                    .passed = passed,
                                    .rightAnswers = right,
                                    .answers = answers});
    };
    const attemptrows::Answer wrong{.questionId = 101, .question = u"Знак"_s, .chosen = 2, .correct = false};
    const attemptrows::Answer right{.questionId = 101, .question = u"Знак"_s};
    add(local(0, 10), {}, 18, {});
    add(local(0, 12), true, 19, {wrong});
    add(local(1, 9), false, 15, {wrong, {.questionId = 102, .question = u"Разметка"_s}});
    add(local(8, 9), true, 20, {right});
}

QStringList rows(const QTableWidget* table)
{
    QStringList out;
    for (int r = 0; r < table->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < table->columnCount(); ++c)
            cells.append(table->item(r, c)->text());
        out.append(cells.join(u'|'));
    }
    return out;
}

} // namespace

// The reports as the staff read them: the counts of the database in the table's cells, the same
// periods in the chart, the totals of the period, the questions most often answered wrong.
class TestOfficeReports : public QObject {
    Q_OBJECT

private slots:
    void init() { failOnUnexpectedWarnings(); }

    void periods_data()
    {
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        QTest::addColumn<Step>("step");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("weeks") << QDate(2025, 3, 3) << QDate(2025, 3, 11) << Step::Week
                               << QStringList{u"03.03.2025 – 09.03.2025|3|2|1|50,0 %|86,7 %"_s,
                                              u"10.03.2025 – 11.03.2025|1|1|1|100,0 %|100,0 %"_s};
        QTest::newRow("a whole month and a cut one")
            << QDate(2025, 2, 1) << QDate(2025, 3, 5) << Step::Month
            << QStringList{u"февраль 2025|0|0|0|—|—"_s, u"01.03.2025 – 05.03.2025|3|2|1|50,0 %|86,7 %"_s};
        QTest::newRow("days") << QDate(2025, 3, 3) << QDate(2025, 3, 5) << Step::Day
                              << QStringList{u"03.03.2025, пн|2|1|1|100,0 %|92,5 %"_s,
                                             u"04.03.2025, вт|1|1|0|0,0 %|75,0 %"_s, u"05.03.2025, ср|0|0|0|—|—"_s};
    }
    void periods()
    {
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        QFETCH(Step, step);
        QFETCH(QStringList, expected);
        OfficeFixture fixture;
        addExams(fixture.database());
        office::ReportsPage page(fixture.connection());
        page.setPeriod(first, last, step);
        page.findChild<QPushButton*>(u"build"_s)->click();
        QCOMPARE(fixture.boxes().shown, QStringList());
        QCOMPARE(rows(page.periodsTable()), expected);
        QCOMPARE(page.chart()->periods().size(), expected.size());
        QCOMPARE(page.chart()->periods().constFirst().first, first);
        QCOMPARE(page.chart()->periods().constLast().last, last);
    }

    void totalsAndMissedQuestions()
    {
        OfficeFixture fixture;
        addExams(fixture.database());
        office::ReportsPage page(fixture.connection());
        page.setPeriod(QDate(2025, 3, 3), QDate(2025, 3, 11), Step::Week);
        page.build();
        QCOMPARE(page.totals()->text(), u"За период с 03.03.2025 по 11.03.2025: экзаменов 4, из них по билетам 3, "
                                        "сдано 2 (доля сдавших 66,7 %), верных ответов 90,0 %."_s);
        QCOMPARE(rows(page.missedTable()), QStringList{u"по билетам|101|1, 1|3|2|66,7 %|Знак"_s});

        // A period that ends before it begins is refused with a word, the report left as it was.
        page.setPeriod(QDate(2025, 3, 11), QDate(2025, 3, 3), Step::Week);
        page.findChild<QPushButton*>(u"build"_s)->click();
        QCOMPARE(fixture.boxes().shown, QStringList{u"message: Начало периода позже его конца."_s});
        QCOMPARE(page.periodsTable()->rowCount(), 2);
    }
};

GAI_OFFICE_TEST_MAIN(TestOfficeReports)
#include "tst_officereports.moc"
