#pragma once

#include "core/Reports.h"

#include <QList>
#include <QWidget>

namespace office {

// The exams of each day, week or month as bars, painted without a charting library: each bar
// stacks the ticket exams passed, those failed, and the exams over every question; a line over
// them gives the pass rate of the ticket exams against the scale on the right. Labels under the
// bars are thinned out to what fits.
class BarChart : public QWidget {
    Q_OBJECT
public:
    explicit BarChart(QWidget* parent = nullptr);

    void setPeriods(const QList<core::reports::PeriodRow>& periods, core::reports::Step step);
    const QList<core::reports::PeriodRow>& periods() const { return m_periods; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The colours of the three parts of a bar and of the line, also used by the legend.
    static QColor passedColor();
    static QColor failedColor();
    static QColor allColor();
    static QColor rateColor();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString label(const core::reports::PeriodRow& period) const;

    QList<core::reports::PeriodRow> m_periods;
    core::reports::Step m_step = core::reports::Step::Day;
};

} // namespace office
