#pragma once

#include "core/Reports.h"
#include "db/Session.h"

#include <QWidget>

class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QTableWidget;

namespace office {

class BarChart;

// The reports over a chosen period, counted by the database: the exams and the pass rate of each
// day, week or month as a table and a chart, and the questions most often answered wrong, so the
// staff can find a bad item.
class ReportsPage : public QWidget {
    Q_OBJECT
public:
    // The questions listed at most.
    static constexpr int kMissedShown = 50;

    explicit ReportsPage(const db::Connection& connection, QWidget* parent = nullptr);

    void setPeriod(const QDate& first, const QDate& last, core::reports::Step step);
    // Counts the period in the boxes. Engine errors are DatabaseErrors.
    void build();

    QTableWidget* periodsTable() const { return m_periods; }
    QTableWidget* missedTable() const { return m_missed; }
    BarChart* chart() const { return m_chart; }
    QLabel* totals() const { return m_totals; }

private:
    QWidget* buildControls();
    void showPeriods(const QList<core::reports::PeriodRow>& rows, core::reports::Step step);
    void showMissed(const QList<core::reports::MissedQuestion>& rows);

    db::Connection m_connection;
    QDateEdit* m_first;
    QDateEdit* m_last;
    QComboBox* m_step;
    QPushButton* m_build;
    QLabel* m_totals;
    QTableWidget* m_periods;
    BarChart* m_chart;
    QTableWidget* m_missed;
};

} // namespace office
