/*
 * Shows a question in the exam's own panel, either beside the editor or in a maximized window.
 * showQuestion() stores the question, fills the panel and calls fit(), which picks the text size,
 * limits the column and hands over to fitPanel() for the picture and the panel's height. Resizing
 * the widget runs fit() again, while a width change of the scroll area alone runs only fitPanel().
 * showOnScreen() builds a second QuestionPreview in Screen scale and gives it the stored question.
 */
#include "office/QuestionPreview.h"

#include "controls/Guard.h"
#include "controls/QuestionPanel.h"
#include "office/Widgets.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace office {

// The base point size is read once, so every fit() starts from the same value however often the
// widget is resized.
QuestionPreview::QuestionPreview(Scale scale, QWidget* parent)
    : QWidget(parent), m_scale(scale),
      m_area(named(new QScrollArea(this), u"previewArea"_s, u"Вопрос на экране экзамена"_s)),
      m_panel(new controls::QuestionPanel), m_basePoint(QFontInfo(font()).pointSizeF())
{
    setObjectName(u"questionPreview"_s);
    setAccessibleName(u"Предпросмотр вопроса"_s);
    // The scroll area takes ownership of the panel but does not resize it; fitPanel() sets its
    // size.
    m_area->setWidget(m_panel);
    m_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_area->installEventFilter(this);
    auto* layout = new QVBoxLayout(this);
    // Screen scale returns early, so the title, button and right-answer label stay null there,
    // just as m_column stays null in Room scale. Code that touches m_right or m_column has to
    // check it first.
    if (m_scale == Scale::Screen) {
        // The exam's column in the middle of the screen, with the margins of its page.
        m_area->setFrameShape(QFrame::NoFrame);
        m_column = new QWidget(this);
        m_column->setObjectName(u"examColumn"_s);
        auto* column = new QVBoxLayout(m_column);
        column->setContentsMargins(controls::kExamMargin, controls::kExamMargin, controls::kExamMargin,
                                   controls::kExamMargin);
        column->addWidget(m_area);
        auto* middle = new QHBoxLayout;
        middle->addStretch();
        // The column alone has a stretch factor, so it grows to its maximum width before the
        // spacers on both sides share what is left and centre it.
        middle->addWidget(m_column, 1);
        middle->addStretch();
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addLayout(middle);
        return;
    }
    m_title = named(new QLabel(u"Так вопрос покажет экран экзамена"_s, this), u"previewTitle"_s, u"Предпросмотр"_s);
    m_screen = named(new QPushButton(u"На весь экран…"_s, this), u"previewOnScreen"_s,
                     u"Показать вопрос во весь экран, как на экзамене"_s);
    m_right = named(new QLabel(this), u"previewRight"_s, u"Верный ответ"_s);
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    m_right->setWordWrap(true);
    m_right->setTextFormat(Qt::PlainText);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* top = new QHBoxLayout;
    top->addWidget(m_title, 1);
    top->addWidget(m_screen);
    layout->addLayout(top);
    layout->addWidget(m_area, 1);
    layout->addWidget(m_right);
    controls::connectGuarded(m_screen, &QPushButton::clicked, this, [this](bool) { showOnScreen(); });
}

void QuestionPreview::showQuestion(const core::tickets::TicketQuestion& question)
{
    m_question = question;
    m_panel->showQuestion(question, question.number);
    if (m_right) {
        // The message needs the position on the screen, not the option's own number. With options
        // numbered 3, 1, 2 and right answer 1, the match is at i = 1 and place becomes 2. Zero
        // means that no shown option matches.
        int place = 0;
        for (int i = 0; i < question.options.size(); ++i) {
            if (question.options.at(i).number == question.rightAnswer)
                place = i + 1;
        }
        m_right->setText(place > 0 ? u"Верный ответ на экране — %1-й вариант."_s.arg(place)
                                   : u"Верный ответ не выбран среди показанных вариантов."_s);
    }
    fit();
}

QDialog* QuestionPreview::showOnScreen()
{
    auto* dialog = new QDialog(window());
    dialog->setObjectName(u"screenPreview"_s);
    dialog->setWindowTitle(u"Вопрос на экране экзамена"_s);
    dialog->setAccessibleName(dialog->windowTitle());
    // The dialog deletes itself on closing, so the returned pointer must not be used after that.
    // showMaximized() does not wait, and the caller gets the dialog while it is open.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto* preview = new QuestionPreview(Scale::Screen, dialog);
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(preview);
    preview->showQuestion(m_question);
    dialog->showMaximized();
    return dialog;
}

void QuestionPreview::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fit();
}

// Changes of height alone are skipped here, since fitPanel() takes only its width from the area.
bool QuestionPreview::eventFilter(QObject* watched, QEvent* event)
{
    // The area's width follows the column's, which follows the text's size: the panel and its
    // picture follow the width once the layouts have given it.
    if (watched == m_area && event->type() == QEvent::Resize &&
        static_cast<QResizeEvent*>(event)->oldSize().width() != m_area->width())
        fitPanel();
    // The event is only observed; passing on the base result lets the area handle its own resize.
    return QWidget::eventFilter(watched, event);
}

void QuestionPreview::fit()
{
    QFont text = QApplication::font(this);
    // On the screen the whole window decides the text size, beside the editor this widget's own
    // room does.
    text.setPointSizeF(controls::examTextPoint(m_scale == Scale::Screen ? window()->size() : size(), m_basePoint));
    m_panel->setTextFont(text);
    if (m_column)
        m_column->setMaximumWidth(controls::examColumnWidth(text));
    // Called even if the area's width stays the same, because a new question or font can change
    // the panel's height.
    fitPanel();
}

void QuestionPreview::fitPanel()
{
    // Narrower by the scroll bar whether it shows or not, as the exam's area is.
    const int width = std::max(1, m_area->width() - 2 * m_area->frameWidth() -
                                      m_area->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_area));
    // The picture is fitted before heightForWidth() is asked, so the height is taken with the
    // picture at its new size. A preview 500 high allows the picture 200.
    m_panel->fitPicture(QSize(width, height() * 2 / 5));
    m_panel->resize(width, std::max(m_panel->heightForWidth(width), 1));
}

} // namespace office
