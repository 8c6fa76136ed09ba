#pragma once

#include <QLineEdit>

class QLabel;

namespace controls {

// An edit box with its caption above it, the label following the box wherever it is placed.
// The label is a sibling of the box, so it must share the box's parent.
class LabeledEdit : public QLineEdit {
    Q_OBJECT
public:
    LabeledEdit(const QString& caption, QWidget* parent);

    QLabel* editLabel() const { return m_label; }

protected:
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeLabel();

    QLabel* m_label;
};

} // namespace controls
