/*
 * Implements the widgets of an exam screen, which paint themselves and take their measures from
 * font metrics. A question number turns its state into colours and a frame through lookOf().
 * WrappedText sends both height queries and painting through layOut(), whose two kept layouts are
 * discarded by forget() whenever the text or font changes. An option row paints itself from the
 * checked state of its radio button and passes clicks to a callback or to that button, while the
 * style enlarges the indicators to match the text.
 */
#include "controls/ExamScreen.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadioButton>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace controls {

namespace {

// How a number of the strip looks in one state. The colours keep the digits at a contrast of at
// least 7:1 against their ground; the frame and the mark tell the states apart without colour.
struct NumberLook {
    QColor fill;
    QColor border;
    QColor text;
    // The pen width; paintEvent() insets the box by half of it.
    qreal frame = 1;
    bool dashed = false;
    bool bold = false;
};

// Hovering changes the fill of open and skipped numbers only, the same two states for which
// setState() sets the pointing hand.
NumberLook lookOf(QuestionNumber::State state, bool hovered)
{
    using State = QuestionNumber::State;
    switch (state) {
    case State::Current:
        return {QColor(0x17, 0x4a, 0x96), QColor(0x0a, 0x25, 0x50), Qt::white, 3, false, true};
    case State::Answered:
        return {QColor(0xdc, 0xeb, 0xdd), QColor(0x2e, 0x6b, 0x3a), QColor(0x11, 0x11, 0x11), 1, false, false};
    case State::Skipped:
        return {hovered ? QColor(0xff, 0xe8, 0xa3) : QColor(0xff, 0xf3, 0xcd),
                QColor(0x7a, 0x5a, 0x00),
                QColor(0x11, 0x11, 0x11),
                2,
                true,
                false};
    case State::Open:
        break;
    }
    return {hovered ? QColor(0xe4, 0xed, 0xfa) : QColor(Qt::white),
            QColor(0x5f, 0x5f, 0x5f),
            QColor(0x11, 0x11, 0x11),
            1,
            false,
            false};
}

// The widest two digits in the bold face the current number takes.
int digitsWidth(const QFont& font)
{
    // Measured in bold whatever the state, so a number does not need more room when it becomes the
    // current one.
    QFont bold = font;
    bold.setBold(true);
    return QFontMetrics(bold).horizontalAdvance(u"00"_s);
}

} // namespace

QuestionNumber::QuestionNumber(int number, QWidget* parent) : QAbstractButton(parent)
{
    setText(QString::number(number));
    // Makes Qt repaint the button when the mouse enters or leaves, which the hover fill relies on.
    setAttribute(Qt::WA_Hover);
    // Clicking a number leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void QuestionNumber::setState(State state)
{
    if (state == m_state)
        return;
    m_state = state;
    setCursor(state == State::Open || state == State::Skipped ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // A repaint is enough: the size hints do not depend on the state.
    update();
}

QSize QuestionNumber::sizeHint() const
{
    const int line = fontMetrics().height();
    const int height = qRound(line * 1.7);
    // With a line height of 20 and digits 18 wide, the height is 34 and the width max(34, 18 + 24)
    // = 42. The maximum keeps the button from being narrower than it is high.
    return {std::max(height, digitsWidth(font()) + line * 6 / 5), height};
}

QSize QuestionNumber::minimumSizeHint() const
{
    // Room for the digits and the check mark, with a little space on either side.
    const int line = fontMetrics().height();
    // With a line height of 20 this adds 14 to the digits; the check mark and its gap take 9 + 1.8
    // of that.
    return {digitsWidth(font()) + line * 7 / 10, qRound(line * 1.7)};
}

void QuestionNumber::paintEvent(QPaintEvent*)
{
    const NumberLook look = lookOf(m_state, underMouse() && isEnabled());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A pen is centred on its path, so without the inset half of the frame would be cut off at the
    // widget's edge: a frame of 3 needs 1.5.
    const qreal inset = look.frame / 2;
    const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    painter.setPen(QPen(look.border, look.frame, look.dashed ? Qt::DashLine : Qt::SolidLine));
    painter.setBrush(look.fill);
    painter.drawRoundedRect(box, 3, 3);

    QFont digits = font();
    digits.setBold(look.bold);
    painter.setFont(digits);
    painter.setPen(look.text);
    if (m_state != State::Answered) {
        painter.drawText(rect(), Qt::AlignCenter, text());
        return;
    }
    // The digits and a check mark after them, centred together.
    const qreal mark = fontMetrics().height() * 0.45;
    const qreal gap = mark * 0.2;
    const qreal textWidth = QFontMetricsF(digits).horizontalAdvance(text());
    // For a width of 42, digits 18 wide, a gap of 1.8 and a mark of 9, this leaves 6.6 on either
    // side.
    const qreal left = (width() - textWidth - gap - mark) / 2;
    painter.drawText(QRectF(left, 0, textWidth, height()), Qt::AlignCenter, text());
    // The top left of the square the mark is drawn in, raised a little above the vertical centre;
    // the points below are fractions of that square's side.
    const QPointF corner(left + textWidth + gap, (height() - mark) / 2 - mark * 0.15);
    QPainterPath path;
    path.moveTo(corner + QPointF(0.05 * mark, 0.55 * mark));
    path.lineTo(corner + QPointF(0.38 * mark, 0.9 * mark));
    path.lineTo(corner + QPointF(0.95 * mark, 0.1 * mark));
    painter.setBrush(Qt::NoBrush);
    painter.setPen(
        QPen(look.border.darker(120), std::max(1.5, mark * 0.2), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(path);
}

WrappedText::WrappedText(QWidget* parent) : QWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    QTextOption option;
    // A single word wider than the widget is broken inside the word instead of running past the
    // edge.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    for (Laid& laid : m_laid)
        laid.layout.setTextOption(option);
}

void WrappedText::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    QString lines = text;
    // QTextLayout does not start a new line at '\n', only at a line separator. m_text keeps the
    // original, so text() and the comparison above see what the caller passed.
    lines.replace(u'\n', QChar::LineSeparator);
    for (Laid& laid : m_laid)
        laid.layout.setText(lines);
    // The kept layouts are found by width alone, so they would otherwise still count as valid for
    // the new text.
    forget();
    setAccessibleName(text);
    updateGeometry();
    update();
}

int WrappedText::heightForWidth(int width) const
{
    return layOut(width).height;
}

QSize WrappedText::sizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    // Only a one-line suggestion; the height the text really needs comes from heightForWidth().
    return {metrics.averageCharWidth() * 40, metrics.height()};
}

QSize WrappedText::minimumSizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    return {metrics.averageCharWidth() * 4, metrics.height()};
}

void WrappedText::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    layOut(width()).layout.draw(&painter, QPointF(0, 0));
}

void WrappedText::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Line breaks and heights were measured with the old font, so both layouts go and the parent
    // layout is asked to measure again.
    if (event->type() == QEvent::FontChange) {
        forget();
        updateGeometry();
    }
}

void WrappedText::forget()
{
    // No request matches -1, because layOut() raises every width to at least 1.
    for (Laid& laid : m_laid)
        laid.width = -1;
}

const WrappedText::Laid& WrappedText::layOut(int width) const
{
    width = std::max(width, 1);
    for (int i = 0; i < int(m_laid.size()); ++i) {
        if (m_laid[i].width == width) {
            m_last = i;
            return m_laid[i];
        }
    }
    // Replaces the layout not used last. If 300 and then 285 were asked for, a request for 400
    // overwrites the one for 300 and keeps 285. A returned reference therefore holds its content
    // only until its slot is laid out again.
    m_last = 1 - m_last;
    Laid& laid = m_laid[m_last];
    laid.layout.setFont(font());
    const QFontMetrics metrics = fontMetrics();
    const int leading = std::max(0, metrics.leading());
    qreal y = 0;
    laid.layout.beginLayout();
    for (QTextLine line = laid.layout.createLine(); line.isValid(); line = laid.layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height() + leading;
    }
    laid.layout.endLayout();
    laid.width = width;
    // The leading after the last line is taken off: three lines of 18 with a leading of 2 end at y
    // = 60 and give 58. The result is never less than one line.
    laid.height = std::max(qCeil(y - leading), metrics.height());
    return laid;
}

OptionRow::OptionRow(QRadioButton* circle, QWidget* text, QWidget* parent) : QWidget(parent), m_circle(circle)
{
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    // Keeps the circle beside the first line when the text wraps; the stretch of 1 below gives the
    // text the remaining width.
    row->addWidget(circle, 0, Qt::AlignTop);
    row->addWidget(text, 1);
    fitPadding();
    // The row's frame and fill depend on the circle, which can also change without a click here,
    // as when another option in its group is chosen.
    connect(circle, &QRadioButton::toggled, this, [this] { update(); });
}

void OptionRow::paintEvent(QPaintEvent*)
{
    const bool chosen = m_circle->isChecked();
    const bool hovered = underMouse() && isEnabled();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Being chosen outranks hovering, so a chosen row looks the same with or without the mouse
    // over it.
    const qreal frame = chosen ? 3 : hovered ? 2 : 1;
    const QColor border = chosen || hovered ? QColor(0x17, 0x4a, 0x96) : QColor(0x8c, 0x8c, 0x8c);
    const QColor fill = chosen ? QColor(0xe4, 0xed, 0xfa) : hovered ? QColor(0xf4, 0xf7, 0xfc) : QColor(Qt::white);
    painter.setPen(QPen(border, frame));
    painter.setBrush(fill);
    const qreal inset = frame / 2;
    painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), 6, 6);
}

// A press of another button is left unaccepted, so Qt offers it to the parent widget.
void OptionRow::mousePressEvent(QMouseEvent* event)
{
    // Taken, so the release comes back here wherever on the row the press was.
    event->setAccepted(event->button() == Qt::LeftButton);
}

void OptionRow::mouseReleaseEvent(QMouseEvent* event)
{
    // Releasing outside the row cancels the click, as with an ordinary button.
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    // The callback replaces the default entirely: the circle stays as it is unless the callback
    // checks it.
    if (m_onClick)
        m_onClick();
    else
        m_circle->setChecked(true);
}

void OptionRow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        fitPadding();
}

void OptionRow::fitPadding()
{
    // A line height of 20 gives a padding of 9. The layout must already be installed, which is why
    // the constructor calls this after creating it.
    const int padding = fontMetrics().height() * 9 / 20;
    layout()->setContentsMargins(padding, padding, padding, padding);
    layout()->setSpacing(padding);
}

int ScaledIndicatorStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    const int base = QProxyStyle::pixelMetric(metric, option, widget);
    switch (metric) {
    case PM_ExclusiveIndicatorWidth:
    case PM_ExclusiveIndicatorHeight:
    case PM_IndicatorWidth:
    case PM_IndicatorHeight:
        // The font can only enlarge an indicator: a base of 13 becomes 24 with a line height of 24
        // but stays 13 with one of 10. Without a widget there is no font to measure.
        return widget ? std::max(base, widget->fontMetrics().height()) : base;
    default:
        return base;
    }
}

} // namespace controls
