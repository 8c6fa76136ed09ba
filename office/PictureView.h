#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

namespace office {

// A picture drawn as large as the widget lets it, its proportions kept and never beyond its own
// size; without one, a line of text in its place.
class PictureView : public QWidget {
    Q_OBJECT
public:
    explicit PictureView(QWidget* parent = nullptr);

    void setImage(const QImage& image);
    void setText(const QString& text);
    const QImage& image() const { return m_image; }
    const QString& text() const { return m_text; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
    QString m_text;
};

} // namespace office
