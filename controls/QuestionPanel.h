#pragma once

#include "core/TicketBank.h"

#include <QSize>
#include <QWidget>
#include <array>

class QButtonGroup;
class QFont;
class QLabel;
class QRadioButton;

namespace controls {

class OptionRow;
class ScaledIndicatorStyle;
class WrappedText;

// A picture is never enlarged past 1.5 times its own size (further, it turns soft), nor beyond
// `room`; the aspect ratio is kept.
QSize fittedPicture(QSize picture, QSize room);

// The text size of the ticket exam's window for its size, in points: a 64th of its height or an
// 88th of its width, whichever is less, in half points, and never below `basePoint`, the program's
// own size.
qreal examTextPoint(QSize window, qreal basePoint);

// The exam page's margins and the space between its parts, in pixels.
inline constexpr int kExamMargin = 12;

// The width of the exam's column for its text: about 110 average characters, lines read with
// ease, with the page's margins.
int examColumnWidth(const QFont& text);

// One question of the ticket exam as the examinee sees it: the picture, the question right under
// it, and the options under that at places 1 to 5, each a row that a click anywhere chooses. The
// exam's window shows its questions through it, and the ticket bank's editor its preview, so the
// two cannot drift apart.
//
// The panel lays itself out for a width (heightForWidth); whoever holds it sizes the picture
// (fitPicture) and the text (setTextFont).
class QuestionPanel : public QWidget {
    Q_OBJECT
public:
    explicit QuestionPanel(QWidget* parent = nullptr);

    // Shows `question` as the exam asks it at `position` in its ticket (1, 2, ...): "Вопрос 3. ..."
    // and its options in column order, numbered by their places on the screen. No option is
    // chosen afterwards.
    void showQuestion(const core::tickets::TicketQuestion& question, int position);
    // No option chosen.
    void clearChoice();
    // The picture as large as `room` allows (fittedPicture); nothing without a picture.
    void fitPicture(QSize room);
    // The panel's text in `font`, the question a tenth larger.
    void setTextFont(const QFont& font);

    // The picture drawn at the label's size, which fitPicture() chooses; pixmap() is the picture
    // at its own size.
    QLabel* PictureLabel;
    WrappedText* QuestionLabel;
    // The options shown at places 1 to 5: the circle with the place's number, and the text, on a
    // row that a click anywhere chooses.
    std::array<QRadioButton*, core::tickets::kMaxOptions> Options{};
    std::array<WrappedText*, core::tickets::kMaxOptions> OptionTexts{};
    std::array<OptionRow*, core::tickets::kMaxOptions> OptionRows{};
    // The circles, one of them chosen at a time, each with its place as its id.
    QButtonGroup* Choice;

private:
    ScaledIndicatorStyle* m_indicators;
};

} // namespace controls
