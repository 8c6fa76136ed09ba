#pragma once

#include <QAbstractButton>
#include <QProxyStyle>
#include <QTextLayout>
#include <QWidget>
#include <array>
#include <functional>

class QRadioButton;

// The parts of an exam screen that an examinee reads from a normal distance: the numbers of the
// question strip and the options as large targets. They take their size from their font, so a
// window that gives them a larger font makes them larger.
namespace controls {

// One number of the question strip. Its state shows by more than colour, and the digits stay dark
// on light (or light on dark) in every state, a disabled one included: an answered number carries
// a check mark, a skipped one a dashed frame, the current one a heavy frame with bold digits on a
// dark ground.
class QuestionNumber : public QAbstractButton {
    Q_OBJECT
public:
    enum class State { Open, Skipped, Answered, Current };

    QuestionNumber(int number, QWidget* parent);

    State state() const { return m_state; }
    void setState(State state);

    QSize sizeHint() const override;
    // Narrower than the hint, so a full strip still fits a small window; never narrower than its
    // digits.
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    State m_state = State::Open;
};

// Plain text wrapped at word boundaries to the widget's width, for the long texts of a question
// and its options. Unlike a word-wrapped QLabel, which lays its text out several times for its size
// hints and again to paint it, it lays the text out once for each text and width and paints that
// layout; it keeps the layouts of the last two widths asked for, as a scroll area asks for the
// height with and without its scroll bar. Mouse events go through to the widget below it.
class WrappedText : public QWidget {
    Q_OBJECT
public:
    explicit WrappedText(QWidget* parent = nullptr);

    QString text() const { return m_text; }
    // A line break in `text` starts a new line; the text is also the widget's accessible name.
    void setText(const QString& text);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    // About 40 characters on one line; at least a few characters wide and one line high.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Laid {
        QTextLayout layout;
        int width = -1; // the width the layout is made for; -1 when it is not made
        int height = 0;
    };

    // The text laid out for `width`, made now unless it is kept.
    const Laid& layOut(int width) const;
    void forget();

    QString m_text;
    mutable std::array<Laid, 2> m_laid;
    mutable int m_last = 0; // the one used last
};

// One option as a single large target: the circle with its key's number and the wrapped text
// beside it, on a framed ground the width of the window. A click anywhere on it checks the circle;
// the frame is heavy while the option is chosen and under the mouse.
class OptionRow : public QWidget {
    Q_OBJECT
public:
    // Lays `circle` and `text` out inside the row; both become its children.
    OptionRow(QRadioButton* circle, QWidget* text, QWidget* parent);

    // What a click on the row does instead of checking the circle itself, so a window can refuse
    // it (an exam that is over).
    void setOnClick(std::function<void()> onClick) { m_onClick = std::move(onClick); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void fitPadding();

    QRadioButton* m_circle;
    std::function<void()> m_onClick;
};

// Draws the circles and boxes of the widgets it is set on as tall as a line of their text, so
// they grow with the font instead of staying a few pixels wide. Owned by whoever creates it.
class ScaledIndicatorStyle : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
};

} // namespace controls
