/*
 * Shows one exam question with its picture and options, and works out the sizes that fit them to a
 * window. The constructor builds every option row once; showQuestion() then only refills, shows or
 * hides them, so the widgets and their button ids stay the same from question to question. The
 * label keeps the picture at its own size and fitPicture() measures it there, so a new picture
 * needs fitPicture() after showQuestion().
 */
#include "controls/QuestionPanel.h"

#include "controls/ExamScreen.h"

#include <QButtonGroup>
#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QPixmap>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace controls {

namespace {

template <class Widget> Widget* named(Widget* widget, const QString& name)
{
    widget->setObjectName(name);
    return widget;
}

} // namespace

QSize fittedPicture(QSize picture, QSize room)
{
    if (picture.isEmpty() || room.isEmpty())
        return {1, 1};
    // The tightest limit wins: a 400x200 picture in a 500x400 room has the limits 1.5, 1.25 and 2,
    // so it becomes 500x250.
    const qreal scale = std::min({1.5, qreal(room.width()) / picture.width(), qreal(room.height()) / picture.height()});
    return {std::max(1, int(picture.width() * scale)), std::max(1, int(picture.height() * scale))};
}

qreal examTextPoint(QSize window, qreal basePoint)
{
    // Doubling, rounding down and halving keeps half points: a 1100x700 window gives min(12.5,
    // 10.94), which becomes 10.5.
    const qreal grown = std::floor(std::min(window.width() / 88.0, window.height() / 64.0) * 2) / 2;
    return std::max(basePoint, grown);
}

int examColumnWidth(const QFont& text)
{
    return QFontMetrics(text).averageCharWidth() * 110 + 2 * kExamMargin;
}

QuestionPanel::QuestionPanel(QWidget* parent)
    : QWidget(parent), PictureLabel(named(new QLabel(this), u"PictureLabel"_s)),
      QuestionLabel(named(new WrappedText(this), u"QuestionLabel"_s)),
      Choice(named(new QButtonGroup(this), u"Options"_s)), m_indicators(new ScaledIndicatorStyle)
{
    setObjectName(u"QuestionPanel"_s);
    // setStyle() takes no ownership, so the panel becomes the parent of the one style its circles
    // share.
    m_indicators->setParent(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kExamMargin);
    PictureLabel->setScaledContents(true);
    PictureLabel->setAccessibleName(u"Рисунок к вопросу"_s);
    PictureLabel->hide();
    layout->addWidget(PictureLabel, 0, Qt::AlignHCenter);
    layout->addWidget(QuestionLabel);
    Choice->setExclusive(true);
    for (int place = 1; place <= core::tickets::kMaxOptions; ++place) {
        // The circle carries the key's number; the text beside it wraps.
        QRadioButton* option = named(new QRadioButton(u"%1."_s.arg(place)), u"Option%1"_s.arg(place));
        option->setStyle(m_indicators);
        auto* text = named(new WrappedText, u"OptionText%1"_s.arg(place));
        auto* row = named(new OptionRow(option, text, this), u"OptionRow%1"_s.arg(place));
        row->setAccessibleName(u"Вариант %1"_s.arg(place));
        Options.at(place - 1) = option;
        OptionTexts.at(place - 1) = text;
        OptionRows.at(place - 1) = row;
        // Ids start at 1 while the arrays start at 0; the group reports -1 when nothing is chosen.
        Choice->addButton(option, place);
        layout->addWidget(row);
    }
}

void QuestionPanel::showQuestion(const core::tickets::TicketQuestion& question, int position)
{
    QPixmap picture;
    if (!question.picture.isEmpty())
        picture.loadFromData(question.picture);
    // Missing or undecodable bytes leave the pixmap null, which clears the previous picture and
    // hides the label.
    PictureLabel->setPixmap(picture);
    PictureLabel->setVisible(!picture.isNull());
    // The number goes in first, so a "%1" inside the question's own text is never taken for a
    // placeholder.
    QuestionLabel->setText(u"Вопрос %1. %2"_s.arg(position).arg(question.text));
    for (int place = 0; place < core::tickets::kMaxOptions; ++place) {
        const bool shown = place < question.options.size();
        const QString text = shown ? question.options.at(place).text : QString();
        OptionRows.at(place)->setVisible(shown);
        // A circle that is not shown keeps a name all the same, for whoever lists the controls.
        Options.at(place)->setAccessibleName(shown ? text : u"Вариант %1"_s.arg(place + 1));
        OptionTexts.at(place)->setText(text);
        // The panel's layout learns of the row's new height now, not when the row's own layout
        // runs later: whoever sizes the panel next asks at once.
        OptionRows.at(place)->updateGeometry();
    }
    clearChoice();
}

void QuestionPanel::clearChoice()
{
    // An exclusive group keeps its checked button checked.
    Choice->setExclusive(false);
    for (QRadioButton* option : Options)
        option->setChecked(false);
    Choice->setExclusive(true);
}

void QuestionPanel::fitPicture(QSize room)
{
    // Measuring the original and not the label keeps repeated fits from compounding.
    const QPixmap picture = PictureLabel->pixmap();
    if (!picture.isNull())
        PictureLabel->setFixedSize(fittedPicture(picture.size(), room));
}

void QuestionPanel::setTextFont(const QFont& font)
{
    setFont(font);
    QFont question = font;
    // The font must be sized in points, since one sized in pixels reports -1 here; 10 points give
    // the question 11.
    question.setPointSizeF(font.pointSizeF() * 1.1);
    QuestionLabel->setFont(question);
}

} // namespace controls
