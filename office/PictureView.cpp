/*
 * Paints either an image or a text: each setter clears what the other one set and asks for a
 * repaint, and paintEvent() chooses by whether the image is null.
 */
#include "office/PictureView.h"

#include <QPainter>

namespace office {

PictureView::PictureView(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setMinimumSize(200, 120);
}

void PictureView::setImage(const QImage& image)
{
    m_image = image;
    m_text.clear();
    setAccessibleDescription({});
    update();
}

void PictureView::setText(const QString& text)
{
    m_image = {};
    m_text = text;
    setAccessibleDescription(text);
    update();
}

QSize PictureView::sizeHint() const
{
    return m_image.isNull() ? QSize(320, 200) : m_image.size();
}

void PictureView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_image.isNull()) {
        painter.drawText(rect().adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap, m_text);
        return;
    }
    QSize size = m_image.size();
    // Only a picture too large for the widget is scaled: 800 × 400 in a widget of 400 × 300
    // becomes 400 × 200 and starts 50 pixels from the top.
    if (size.width() > width() || size.height() > height())
        size.scale(this->size(), Qt::KeepAspectRatio);
    const QRect target(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, m_image);
}

} // namespace office
