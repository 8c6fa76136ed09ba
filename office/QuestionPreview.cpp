#include "office/QuestionPreview.h"

#include "controls/QuestionPanel.h"
#include "office/Widgets.h"

#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace office {

QuestionPreview::QuestionPreview(QWidget* parent)
    : QWidget(parent),
      m_title(named(new QLabel(u"Так вопрос покажет экран экзамена"_s, this), u"previewTitle"_s, u"Предпросмотр"_s)),
      m_area(named(new QScrollArea(this), u"previewArea"_s, u"Вопрос на экране экзамена"_s)),
      m_panel(new controls::QuestionPanel), m_right(named(new QLabel(this), u"previewRight"_s, u"Верный ответ"_s)),
      m_basePoint(QFontInfo(font()).pointSizeF())
{
    setObjectName(u"questionPreview"_s);
    setAccessibleName(u"Предпросмотр вопроса"_s);
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    m_area->setWidget(m_panel);
    m_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_area->setBackgroundRole(QPalette::Base);
    m_right->setWordWrap(true);
    m_right->setTextFormat(Qt::PlainText);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_title);
    layout->addWidget(m_area, 1);
    layout->addWidget(m_right);
}

void QuestionPreview::showQuestion(const core::tickets::TicketQuestion& question)
{
    m_panel->showQuestion(question, question.number);
    int place = 0;
    for (int i = 0; i < question.options.size(); ++i) {
        if (question.options.at(i).number == question.rightAnswer)
            place = i + 1;
    }
    m_right->setText(place > 0 ? u"Верный ответ на экране — %1-й вариант."_s.arg(place)
                               : u"Верный ответ не выбран среди показанных вариантов."_s);
    fit();
}

void QuestionPreview::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fit();
}

void QuestionPreview::fit()
{
    QFont text = QApplication::font(this);
    text.setPointSizeF(controls::examTextPoint(size(), m_basePoint));
    m_panel->setTextFont(text);
    // Narrower by the scroll bar whether it shows or not, as the exam's area is.
    const int width = std::max(1, m_area->width() - 2 * m_area->frameWidth() -
                                      m_area->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_area));
    m_panel->fitPicture(QSize(width, height() * 2 / 5));
    m_panel->resize(width, std::max(m_panel->heightForWidth(width), 1));
}

} // namespace office
