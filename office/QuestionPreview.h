#pragma once

#include "core/TicketBank.h"

#include <QWidget>

class QLabel;
class QScrollArea;

namespace controls {
class QuestionPanel;
}

namespace office {

// A question as the exam station will show it: the exam's own panel (controls/QuestionPanel.h), its
// text sized and its picture fitted by the exam's rules for the room the preview has, scrolled when
// it is longer; under it, which place on the screen the right option takes.
class QuestionPreview : public QWidget {
    Q_OBJECT
public:
    explicit QuestionPreview(QWidget* parent = nullptr);

    // Shows `question` as the exam asks it at its number.
    void showQuestion(const core::tickets::TicketQuestion& question);

    controls::QuestionPanel* panel() const { return m_panel; }
    QLabel* rightAnswer() const { return m_right; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The exam's fitting: text for the size, the picture within 40 % of the height, the panel as
    // tall as its contents at the area's width.
    void fit();

    QLabel* m_title;
    QScrollArea* m_area;
    controls::QuestionPanel* m_panel;
    QLabel* m_right;
    qreal m_basePoint;
};

} // namespace office
