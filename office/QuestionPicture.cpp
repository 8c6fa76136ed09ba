/*
 * Shows one question's picture from its encoded bytes and lets the user replace or remove it.
 * m_bytes is the state behind the display: setPicture(), load() and remove() change it and then
 * call showPicture(), which refreshes the label, the information line, the remove button and the
 * area's height. Only load() and remove() emit changed(), so filling the widget from code does not
 * count as an edit.
 */
#include "office/QuestionPicture.h"

#include "controls/Guard.h"
#include "core/BankEdits.h"
#include "formats/Pictures.h"
#include "office/Dialogs.h"
#include "office/Widgets.h"

#include <QBuffer>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace office {

namespace {

QString pictureText(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    // The reader takes the size from the image data without producing the whole picture.
    const QSize size = QImageReader(&buffer).size();
    // Kilobytes are rounded up: 1 byte shows as 1, 2048 bytes as 2 and 2049 bytes as 3.
    return u"%1 × %2 пикселей, %3, %4 КБ; на экране экзамена — до полутора раз крупнее, если хватает места"_s
        .arg(size.width())
        .arg(size.height())
        .arg(QString::fromLatin1(formats::pictures::formatOf(bytes)).toUpper())
        .arg((bytes.size() + 1023) / 1024);
}

} // namespace

QuestionPicture::QuestionPicture(QWidget* parent)
    : QWidget(parent), m_area(named(new QScrollArea(this), u"pictureArea"_s, u"Рисунок к вопросу"_s)),
      m_picture(named(new QLabel, u"picture"_s, u"Рисунок в натуральную величину"_s)),
      m_info(named(new QLabel(this), u"pictureInfo"_s, u"О рисунке"_s)),
      m_load(named(new QPushButton(u"Загрузить из файла…"_s, this), u"loadPicture"_s, u"Загрузить рисунок из файла"_s)),
      m_remove(named(new QPushButton(u"Убрать рисунок"_s, this), u"removePicture"_s, u"Убрать рисунок"_s))
{
    setObjectName(u"questionPicture"_s);
    setAccessibleName(u"Рисунок к вопросу"_s);
    // The scroll area takes ownership of the label, which was created without a parent. It is not
    // told to resize its widget, so the label keeps the size that adjustSize() gives it.
    m_area->setWidget(m_picture);
    m_area->setAlignment(Qt::AlignCenter);
    m_picture->setAlignment(Qt::AlignCenter);
    m_info->setWordWrap(true);
    m_info->setTextFormat(Qt::PlainText);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_area);
    layout->addWidget(m_info);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_load);
    buttons->addWidget(m_remove);
    buttons->addStretch();
    layout->addLayout(buttons);
    controls::connectGuarded(m_load, &QPushButton::clicked, this, [this](bool) { load(); });
    controls::connectGuarded(m_remove, &QPushButton::clicked, this, [this](bool) { remove(); });
    showPicture();
}

void QuestionPicture::setPicture(const QByteArray& bytes)
{
    m_bytes = bytes;
    // A stored picture has no source file. m_folder stays, so the next file dialog still opens
    // where the last one ended.
    m_file.clear();
    showPicture();
}

void QuestionPicture::load()
{
    // Where the last picture came from: the pictures of a ticket are kept together.
    const QString file =
        dialogs().openFile(this, u"Рисунок к вопросу"_s, m_folder,
                           u"Рисунки (*.png *.jpg *.jpeg *.gif *.bmp *.webp *.tif *.tiff *.svg);;Все файлы (*)"_s);
    if (file.isEmpty())
        return;
    QString why;
    // The result waits in a local until `why` proves empty; after a refusal the bytes, file and
    // folder are still those of the earlier picture.
    const QByteArray bytes = core::bankedit::readPicture(file, why);
    if (!why.isEmpty()) {
        emit refused(why);
        return;
    }
    m_bytes = bytes;
    m_file = file;
    m_folder = QFileInfo(file).path();
    showPicture();
    emit changed();
}

void QuestionPicture::remove()
{
    m_bytes.clear();
    m_file.clear();
    showPicture();
    emit changed();
}

void QuestionPicture::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A new width can add or remove the horizontal scroll bar, which changes the height needed.
    // That height does not depend on the area's current height, so the resize it causes settles.
    fitArea();
}

void QuestionPicture::fitArea()
{
    // As tall as the picture at its own size, up to about a third of a large page; a taller one
    // scrolls, and so does a wider one, under a scroll bar of its own.
    const int frame = 2 * m_area->frameWidth();
    const bool wider = m_picture->width() > m_area->width() - frame;
    const int bar = wider ? m_area->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_area) : 0;
    // With a frame of 1 on each side and a bar of 16, a picture 100 high gives 100 + 2 + 16 = 118.
    // One 20 high is raised to 60, and one 400 high is held at 320.
    m_area->setFixedHeight(std::clamp(m_picture->height() + frame + bar, 60, 320));
}

void QuestionPicture::showPicture()
{
    QPixmap picture;
    if (!m_bytes.isEmpty())
        picture.loadFromData(m_bytes);
    m_picture->setPixmap(picture);
    if (picture.isNull())
        m_picture->setText(u"Рисунка нет"_s);
    // The label must take its new size first, because fitArea() measures it.
    m_picture->adjustSize();
    fitArea();
    m_info->setText(picture.isNull() ? QString() : pictureText(m_bytes));
    m_info->setVisible(!picture.isNull());
    m_remove->setEnabled(!picture.isNull());
}

} // namespace office
