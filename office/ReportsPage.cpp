/*
 * Builds exam reports for a chosen period and shows them as two tables, a chart and a line of
 * totals. build() reads the dates and step from the controls, runs both database reports, and
 * passes the rows to showPeriods() and showMissed(). showPeriods() fills the table, the chart and
 * the totals from the same rows, so the three agree. The helpers at the top keep numbers,
 * percentages and dates in Russian form and size the columns from sample texts.
 */
#include "office/ReportsPage.h"

#include "controls/Guard.h"
#include "controls/MessageBoxes.h"
#include "core/Journal.h"
#include "db/RecordsSchema.h"
#include "office/BarChart.h"
#include "office/Widgets.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

using namespace Qt::StringLiterals;
using core::reports::Step;

namespace office {

namespace {

// Built on the first call and then shared, as it is needed for nearly every cell.
const QLocale& russian()
{
    static const QLocale locale(QLocale::Russian, QLocale::Russia);
    return locale;
}

// Takes a fraction, not a percentage: 0.857 becomes "85,7 %". A missing value, such as a rate with
// nothing to divide by, becomes a dash instead of a misleading zero.
QString percent(const std::optional<double>& share)
{
    return share ? russian().toString(*share * 100, 'f', 1) + u" %"_s : u"—"_s;
}

// The step decides the form: one date with its weekday, a range for a week, a name for a whole
// month. March from the 1st to the 31st shows as its name and year, but if the period begins on
// the 10th, both end dates are shown.
QString periodText(const core::reports::PeriodRow& p, Step step)
{
    switch (step) {
    case Step::Day:
        return russian().toString(p.first, u"dd.MM.yyyy, ddd"_s);
    case Step::Week:
        return u"%1 – %2"_s.arg(p.first.toString(u"dd.MM.yyyy"_s), p.last.toString(u"dd.MM.yyyy"_s));
    case Step::Month:
        // The month's name with the year; a month cut by the period shows its days.
        if (p.first.day() == 1 && p.last.day() == p.last.daysInMonth())
            return russian().standaloneMonthName(p.first.month()) + u' ' + QString::number(p.first.year());
        return u"%1 – %2"_s.arg(p.first.toString(u"dd.MM.yyyy"_s), p.last.toString(u"dd.MM.yyyy"_s));
    }
    // Reached only by a value outside the three steps.
    return {};
}

QTableWidgetItem* cell(const QString& text, bool number)
{
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(number ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
    return item;
}

// Columns as wide as their title or a sample of what they hold, whichever is wider: sized once,
// without measuring every row.
void sizeColumns(QTableWidget* table, const QStringList& samples)
{
    const QFontMetrics metrics = table->fontMetrics();
    // The loop runs over the samples, so columns beyond them keep their width: the missed table
    // gives six samples for seven columns and leaves the last to stretching. The header items must
    // already exist, so prepareTable() has to come first.
    for (int c = 0; c < samples.size(); ++c) {
        const QString title = table->horizontalHeaderItem(c)->text();
        table->horizontalHeader()->resizeSection(
            c, std::max(metrics.horizontalAdvance(title), metrics.horizontalAdvance(samples.at(c))) + 24);
    }
}

void prepareTable(QTableWidget* table, const QStringList& titles)
{
    table->setColumnCount(int(titles.size()));
    table->setHorizontalHeaderLabels(titles);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setAlternatingRowColors(true);
    table->verticalHeader()->hide();
    // Rows share one fixed height taken from the font, so long reports need no measuring row by
    // row.
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 8);
}

} // namespace

ReportsPage::ReportsPage(const db::Connection& connection, QWidget* parent)
    : QWidget(parent), m_connection(connection), m_first(named(new QDateEdit(this), u"first"_s, u"Начало периода"_s)),
      m_last(named(new QDateEdit(this), u"last"_s, u"Конец периода"_s)),
      m_step(named(new QComboBox(this), u"step"_s, u"Шаг отчёта"_s)),
      m_build(named(new QPushButton(u"Построить"_s, this), u"build"_s, u"Построить отчёт"_s)),
      m_totals(named(new QLabel(this), u"totals"_s, u"Итоги периода"_s)),
      m_periods(named(new QTableWidget(this), u"periods"_s, u"Экзамены и доля сдавших по периодам"_s)),
      m_chart(named(new BarChart(this), u"chart"_s, u"Диаграмма экзаменов и доли сдавших"_s)),
      m_missed(named(new QTableWidget(this), u"missed"_s, u"Вопросы, чаще всего отвечаемые неверно"_s))
{
    setObjectName(u"reportsPage"_s);
    setAccessibleName(u"Отчёты"_s);
    for (QDateEdit* edit : {m_first, m_last}) {
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(u"dd.MM.yyyy"_s);
    }
    // The step travels as the item's data, not as its index. setPeriod() looks it up and build()
    // casts it back, so the entries can be reordered without changing either.
    m_step->addItem(u"по дням"_s, int(Step::Day));
    m_step->addItem(u"по неделям"_s, int(Step::Week));
    m_step->addItem(u"по месяцам"_s, int(Step::Month));
    prepareTable(m_periods,
                 {u"Период"_s, u"Экзаменов"_s, u"По билетам"_s, u"Сдано"_s, u"Доля сдавших"_s, u"Верных ответов"_s});
    prepareTable(m_missed, {u"Экзамен"_s, u"Вопрос"_s, u"Билет, номер"_s, u"Показан"_s, u"Неверно"_s,
                            u"Доля неверных"_s, u"Текст вопроса"_s});
    sizeColumns(m_periods,
                {u"00.00.0000 – 00.00.0000"_s, u"000 000"_s, u"000 000"_s, u"000 000"_s, u"100,0 %"_s, u"100,0 %"_s});
    sizeColumns(m_missed, {u"по всем вопросам"_s, u"000000"_s, u"000, 00"_s, u"000 000"_s, u"000 000"_s, u"100,0 %"_s});
    // The table shows all its columns; the chart takes the rest of the width.
    m_periods->setMinimumWidth(m_periods->horizontalHeader()->length() +
                               m_periods->verticalScrollBar()->sizeHint().width() + 2 * m_periods->frameWidth());
    // The question's text has no natural width, so it takes whatever the other six columns leave.
    m_missed->horizontalHeader()->setStretchLastSection(true);
    m_periods->horizontalHeader()->setStretchLastSection(true);
    m_totals->setWordWrap(true);

    auto* periodsBox = new QGroupBox(u"Экзамены и доля сдавших"_s, this);
    periodsBox->setObjectName(u"periodsBox"_s);
    auto* split = new QSplitter(Qt::Horizontal, periodsBox);
    split->setObjectName(u"periodsSplit"_s);
    split->addWidget(m_periods);
    split->addWidget(m_chart);
    // Spare width is shared 2 to 3 between the table and the chart; the table's minimum width
    // still holds when the window is narrow.
    split->setStretchFactor(0, 2);
    split->setStretchFactor(1, 3);
    auto* periodsLayout = new QVBoxLayout(periodsBox);
    periodsLayout->addWidget(m_totals);
    periodsLayout->addWidget(split, 1);

    auto* missedBox = new QGroupBox(u"Вопросы, на которые чаще всего отвечают неверно"_s, this);
    missedBox->setObjectName(u"missedBox"_s);
    (new QVBoxLayout(missedBox))->addWidget(m_missed);

    auto* vertical = new QSplitter(Qt::Vertical, this);
    vertical->setObjectName(u"reportsSplit"_s);
    vertical->addWidget(periodsBox);
    vertical->addWidget(missedBox);
    vertical->setStretchFactor(0, 3);
    vertical->setStretchFactor(1, 2);

    auto* layout = new QVBoxLayout(this);
    // The date boxes, step list and button already exist from the initializer list;
    // buildControls() only places them in a row.
    layout->addWidget(buildControls());
    layout->addWidget(vertical, 1);

    const QDate today = QDate::currentDate();
    // Both ends count, so going back 29 days gives a period of 30 days. This only fills the
    // controls; no report is run until build() is called.
    setPeriod(today.addDays(-29), today, Step::Day);
    controls::connectGuarded(m_build, &QPushButton::clicked, this, [this](bool) { build(); });
}

QWidget* ReportsPage::buildControls()
{
    auto* bar = new QWidget(this);
    bar->setObjectName(u"reportControls"_s);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    auto label = [bar](const QString& text, const QString& name, QWidget* buddy) {
        auto* l = new QLabel(text, bar);
        l->setObjectName(name);
        // With a buddy set, the letter after & in the label's text becomes a shortcut that moves
        // the focus to that control.
        l->setBuddy(buddy);
        return l;
    };
    row->addWidget(label(u"Период &с"_s, u"firstLabel"_s, m_first));
    row->addWidget(m_first);
    row->addWidget(label(u"п&о"_s, u"lastLabel"_s, m_last));
    row->addWidget(m_last);
    row->addWidget(label(u"&Шаг:"_s, u"stepLabel"_s, m_step));
    row->addWidget(m_step);
    row->addWidget(m_build);
    row->addStretch(1);
    return bar;
}

void ReportsPage::setPeriod(const QDate& first, const QDate& last, Step step)
{
    m_first->setDate(first);
    m_last->setDate(last);
    m_step->setCurrentIndex(m_step->findData(int(step)));
}

void ReportsPage::build()
{
    const QDate first = m_first->date();
    const QDate last = m_last->date();
    // Equal dates pass and give a report for a single day.
    if (first > last) {
        controls::messageBoxes().showMessage(u"Начало периода позже его конца."_s);
        return;
    }
    const Step step = Step(m_step->currentData().toInt());
    // Created after the check above, so the message about the dates does not appear under a wait
    // cursor.
    WaitCursor wait;
    // Both reports are read before any widget is touched. If either throws, the page still shows
    // the previous report as a whole.
    const QList<core::reports::PeriodRow> periods = core::reports::examsByPeriod(m_connection, first, last, step);
    const QList<core::reports::MissedQuestion> missed =
        core::reports::mostMissed(m_connection, first, last, kMissedShown);
    showPeriods(periods, step);
    showMissed(missed);
}

void ReportsPage::showPeriods(const QList<core::reports::PeriodRow>& rows, Step step)
{
    // Extra rows from a longer earlier report are dropped here. In the rows that remain, setItem()
    // replaces the old items and the table deletes them.
    m_periods->setRowCount(int(rows.size()));
    // Adds up counts, not percentages, so that each period weighs by its size. Days with 1 of 1
    // and 1 of 9 passed add up to 2 of 10, whereas averaging their rates would give over 55 %.
    core::reports::PeriodRow total;
    for (int r = 0; r < rows.size(); ++r) {
        const core::reports::PeriodRow& p = rows.at(r);
        total.exams += p.exams;
        total.ticketExams += p.ticketExams;
        total.passed += p.passed;
        total.rightAnswers += p.rightAnswers;
        total.questions += p.questions;
        m_periods->setItem(r, 0, cell(periodText(p, step), false));
        m_periods->setItem(r, 1, cell(russian().toString(p.exams), true));
        m_periods->setItem(r, 2, cell(russian().toString(p.ticketExams), true));
        m_periods->setItem(r, 3, cell(russian().toString(p.passed), true));
        m_periods->setItem(r, 4, cell(percent(p.passRate()), true));
        m_periods->setItem(r, 5, cell(percent(p.rightShare()), true));
    }
    m_chart->setPeriods(rows, step);
    // The dates come from the boxes, not from the rows, so this relies on being called while the
    // boxes still hold the period that was counted. A single arg() call fills all seven places at
    // once, so a percent sign inside an inserted value is not taken for a place marker.
    m_totals->setText(u"За период с %1 по %2: экзаменов %3, из них по билетам %4, сдано %5 (доля сдавших %6), "
                      "верных ответов %7."_s.arg(
                          m_first->date().toString(u"dd.MM.yyyy"_s), m_last->date().toString(u"dd.MM.yyyy"_s),
                          russian().toString(total.exams), russian().toString(total.ticketExams),
                          russian().toString(total.passed), percent(total.passRate()), percent(total.rightShare())));
}

void ReportsPage::showMissed(const QList<core::reports::MissedQuestion>& rows)
{
    m_missed->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const core::reports::MissedQuestion& m = rows.at(r);
        // A ticket and number are shown only for the tickets mode and a positive ticket: ticket
        // 12, number 5 reads "12, 5". Other rows get a dash.
        const bool tickets = m.mode == QLatin1String(db::records::kModeTickets);
        m_missed->setItem(r, 0, cell(core::journal::modeText(m.mode), false));
        m_missed->setItem(r, 1, cell(QString::number(m.questionId), true));
        m_missed->setItem(r, 2,
                          cell(tickets && m.ticket > 0 ? u"%1, %2"_s.arg(m.ticket).arg(m.number) : u"—"_s, false));
        m_missed->setItem(r, 3, cell(russian().toString(m.shown), true));
        m_missed->setItem(r, 4, cell(russian().toString(m.wrong), true));
        // The counts are converted before dividing, since whole-number division would drop the
        // fraction: 3 wrong of 8 gives 0.375 and shows as "37,5 %".
        m_missed->setItem(r, 5, cell(percent(double(m.wrong) / double(m.shown)), true));
        QTableWidgetItem* text = cell(m.text, false);
        // The column cuts off a long text, so the tooltip carries it in full.
        text->setToolTip(m.text);
        m_missed->setItem(r, 6, text);
    }
}

} // namespace office
