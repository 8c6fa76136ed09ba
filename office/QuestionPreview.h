#pragma once

#include "core/TicketBank.h"

#include <QWidget>

class QDialog;
class QLabel;
class QPushButton;
class QScrollArea;

namespace controls {
class QuestionPanel;
}

namespace office {

// A question as the exam station will show it: the exam's own panel (controls/QuestionPanel.h), its
// text sized and its picture fitted by the exam's rules, scrolled when it is longer.
//
// Beside the editor (Scale::Room) it follows the room it has, as the exam's window follows its
// own size, and says under it which place on the screen the right option takes; "На весь экран…"
// shows it in a window of the screen's size (Scale::Screen), where the text takes the size and the
// column the width the exam's window gives them on that screen.
class QuestionPreview : public QWidget {
    Q_OBJECT
public:
    enum class Scale { Room, Screen };

    explicit QuestionPreview(Scale scale = Scale::Room, QWidget* parent = nullptr);

    // Shows `question` as the exam asks it at its number.
    void showQuestion(const core::tickets::TicketQuestion& question);
    // The question shown in a maximized window of its own, closed by Esc; it goes when closed.
    QDialog* showOnScreen();

    controls::QuestionPanel* panel() const { return m_panel; }
    QLabel* rightAnswer() const { return m_right; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The exam's fitting: text for the size, the picture within 40 % of the height, the panel as
    // tall as its contents at the area's width.
    void fit();
    void fitPanel();

    Scale m_scale;
    core::tickets::TicketQuestion m_question;
    QLabel* m_title = nullptr;
    QPushButton* m_screen = nullptr;
    QWidget* m_column = nullptr; // the exam's column, on the screen
    QScrollArea* m_area;
    controls::QuestionPanel* m_panel;
    QLabel* m_right = nullptr;
    qreal m_basePoint;
};

} // namespace office
