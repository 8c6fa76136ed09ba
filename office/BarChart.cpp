/*
 * Paints a stacked bar chart with a rate line over it, using QPainter alone. setPeriods() stores
 * the rows and asks for a repaint; paintEvent() then works out the whole geometry afresh from the
 * widget's size, the font and the rows, so nothing has to be kept in step on a resize. Bars are
 * measured against a rounded maximum on the left, the line against a fixed 0 to 100 on the right.
 */
#include "office/BarChart.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <array>
#include <cmath>

using namespace Qt::StringLiterals;

namespace office {

namespace {

// A step of the left scale that gives at most about five lines: 1, 2 or 5 times a power of ten.
qint64 niceStep(qint64 maximum)
{
    // Tries 1, 2, 5, 10, 20, 50 and so on until the whole steps in the maximum are five or fewer.
    // For 37 the quotients are 37, 18, 7 and 3, so the step is 10. The division drops the
    // remainder: 11 gives step 2, and the scale then runs to 12.
    qint64 step = 1;
    while (true) {
        for (const qint64 f : {qint64(1), qint64(2), qint64(5)}) {
            if (maximum / (step * f) <= 5)
                return step * f;
        }
        step *= 10;
    }
}

} // namespace

BarChart::BarChart(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setBackgroundRole(QPalette::Base);
    // Qt fills the background before each paint, so paintEvent() does not erase anything itself.
    setAutoFillBackground(true);
}

QColor BarChart::passedColor()
{
    return QColor(0x2e, 0x8b, 0x57);
}

QColor BarChart::failedColor()
{
    return QColor(0xc0, 0x39, 0x2b);
}

QColor BarChart::allColor()
{
    return QColor(0x95, 0xa5, 0xa6);
}

QColor BarChart::rateColor()
{
    return QColor(0x1f, 0x4e, 0x9a);
}

// The total goes into the accessible description, as the painted bars cannot be read by a screen
// reader. update() only schedules the repaint.
void BarChart::setPeriods(const QList<core::reports::PeriodRow>& periods, core::reports::Step step)
{
    m_periods = periods;
    m_step = step;
    qint64 exams = 0;
    for (const core::reports::PeriodRow& p : periods)
        exams += p.exams;
    setAccessibleDescription(u"Периодов: %1, экзаменов: %2"_s.arg(periods.size()).arg(exams));
    update();
}

QSize BarChart::sizeHint() const
{
    return {640, 320};
}

QSize BarChart::minimumSizeHint() const
{
    return {320, 200};
}

QString BarChart::label(const core::reports::PeriodRow& period) const
{
    switch (m_step) {
    case core::reports::Step::Month:
        return period.first.toString(u"MM.yyyy"_s);
    case core::reports::Step::Week:
    case core::reports::Step::Day:
        break;
    }
    return period.first.toString(u"dd.MM"_s);
}

void BarChart::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFontMetrics metrics = painter.fontMetrics();
    const int line = metrics.height();

    // The legend along the top.
    const QList<std::pair<QColor, QString>> legend{{passedColor(), u"сдано"_s},
                                                   {failedColor(), u"не сдано"_s},
                                                   {allColor(), u"по всем вопросам"_s},
                                                   {rateColor(), u"доля сдавших, %"_s}};
    int x = 8;
    for (const auto& [colour, text] : legend) {
        painter.fillRect(QRect(x, 6 + line / 4, line / 2 + 4, line / 2 + 2), colour);
        x += line / 2 + 10;
        painter.setPen(palette().color(QPalette::Text));
        painter.drawText(x, 6 + metrics.ascent(), text);
        x += metrics.horizontalAdvance(text) + 16;
    }

    // Starting at 1 keeps `top` above zero when there are no rows or no exams; the heights below
    // are divided by it.
    qint64 maximum = 1;
    for (const core::reports::PeriodRow& p : std::as_const(m_periods))
        maximum = std::max(maximum, p.exams);
    const qint64 step = niceStep(maximum);
    // Rounds up to a whole step so that the highest line is at or above the tallest bar: 37 with
    // step 10 gives 46 / 10 * 10 = 40.
    const qint64 top = (maximum + step - 1) / step * step;

    const int left = metrics.horizontalAdvance(QString::number(top)) + 14;
    const int right = metrics.horizontalAdvance(u"100"_s) + 14;
    // Two text lines are kept free above for the legend and two below for the labels, and the side
    // margins fit the widest number of each scale.
    const QRect plot(left, 12 + line * 2, width() - left - right, height() - 24 - line * 4);
    if (plot.width() < 20 || plot.height() < 20)
        return;

    // The scales and their lines.
    painter.setPen(palette().color(QPalette::Mid));
    for (qint64 v = 0; v <= top; v += step) {
        const int y = plot.bottom() - int(double(v) / double(top) * plot.height());
        painter.drawLine(plot.left(), y, plot.right(), y);
        painter.drawText(QRect(0, y - line / 2, left - 6, line), Qt::AlignRight | Qt::AlignVCenter, QString::number(v));
    }
    for (int percent = 0; percent <= 100; percent += 25) {
        const int y = plot.bottom() - percent * plot.height() / 100;
        painter.drawText(QRect(plot.right() + 6, y - line / 2, right - 6, line), Qt::AlignLeft | Qt::AlignVCenter,
                         QString::number(percent));
    }
    // The empty chart still shows its scales; leaving here also avoids dividing by zero rows.
    if (m_periods.isEmpty())
        return;

    const double slot = double(plot.width()) / double(m_periods.size());
    const double bar = std::max(1.0, slot * 0.7);
    // Every n-th label, so that they do not run into each other.
    const int labelWidth = metrics.horizontalAdvance(u"00.0000"_s) + 8;
    // With labels 60 pixels wide and slots of 25, 60 / 25 rounds up to 3, so bars 0, 3, 6 and so
    // on get a label.
    const int every = std::max(1, int(std::ceil(labelWidth / slot)));
    QPainterPath rate;
    bool rateOpen = false;
    for (qsizetype i = 0; i < m_periods.size(); ++i) {
        const core::reports::PeriodRow& p = m_periods.at(i);
        const double x0 = plot.left() + slot * double(i) + (slot - bar) / 2;
        double y = plot.bottom();
        // The three parts add up to p.exams, so the stack stays within the scale. With 10 exams, 8
        // of them ticket exams and 6 passed, the parts are 6, 2 and 2.
        const std::array<std::pair<qint64, QColor>, 3> parts{{{p.passed, passedColor()},
                                                              {p.ticketExams - p.passed, failedColor()},
                                                              {p.exams - p.ticketExams, allColor()}}};
        for (const auto& [count, colour] : parts) {
            const double h = double(count) / double(top) * plot.height();
            painter.fillRect(QRectF(x0, y - h, bar, h), colour);
            y -= h;
        }
        if (i % every == 0) {
            painter.setPen(palette().color(QPalette::Text));
            painter.drawText(QRectF(x0 + bar / 2 - labelWidth / 2.0, plot.bottom() + 4, labelWidth, line),
                             Qt::AlignHCenter | Qt::AlignTop, label(p));
        }
        // A period without a rate breaks the line: the next point starts a new stretch instead of
        // being joined across the gap. The rate is a fraction, so 0.75 on a plot 200 high lies 150
        // above the bottom.
        if (const std::optional<double> r = p.passRate()) {
            const QPointF point(x0 + bar / 2, plot.bottom() - *r * plot.height());
            if (rateOpen)
                rate.lineTo(point);
            else
                rate.moveTo(point);
            rateOpen = true;
        } else {
            rateOpen = false;
        }
    }
    painter.setPen(QPen(rateColor(), 2));
    // With a brush set, drawPath would also fill the area enclosed by the line.
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(rate);
    painter.setBrush(rateColor());
    // Dots come last, on top of bars and line, and at the same bar centres as the path. A rate
    // with gaps on both sides has no line segment and shows only through its dot.
    for (qsizetype i = 0; i < m_periods.size(); ++i) {
        if (const std::optional<double> r = m_periods.at(i).passRate())
            painter.drawEllipse(QPointF(plot.left() + slot * double(i) + slot / 2, plot.bottom() - *r * plot.height()),
                                3, 3);
    }
}

} // namespace office
