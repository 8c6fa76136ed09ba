#pragma once

#include <QByteArray>
#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;
class QScrollArea;

namespace office {

// A question's picture on the bank editor's page: at its own size (a larger one scrolls), with
// its size and format as its bytes tell them, "load from file…" and "remove". A file that cannot
// be a question's picture is refused in the import's words and changes nothing.
class QuestionPicture : public QWidget {
    Q_OBJECT
public:
    explicit QuestionPicture(QWidget* parent = nullptr);

    // The question's picture as stored (empty: none).
    void setPicture(const QByteArray& bytes);
    const QByteArray& bytes() const { return m_bytes; }
    // The file the picture came from; empty for one that was stored.
    const QString& file() const { return m_file; }

    // Asks for a file and takes its picture.
    void load();
    void remove();

    // Where a problem of the picture is marked.
    QScrollArea* area() const { return m_area; }

signals:
    void changed();
    // A file was refused, in the import's words.
    void refused(const QString& why);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void showPicture();
    void fitArea();

    QByteArray m_bytes;
    QString m_file;
    QString m_folder; // where the last file was chosen
    QScrollArea* m_area;
    QLabel* m_picture;
    QLabel* m_info;
    QPushButton* m_load;
    QPushButton* m_remove;
};

} // namespace office
