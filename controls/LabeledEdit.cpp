/*
 * Keeps the caption three units above the edit box by placing the label once at construction and
 * again after every move or resize.
 */
#include "controls/LabeledEdit.h"

#include <QLabel>

using namespace Qt::StringLiterals;

namespace controls {

namespace {

constexpr int kLabelSpacing = 3;

} // namespace

LabeledEdit::LabeledEdit(const QString& caption, QWidget* parent)
    : QLineEdit(parent), m_label(new QLabel(caption, parent))
{
    m_label->setBuddy(this);
    m_label->adjustSize();
    placeLabel();
}

void LabeledEdit::moveEvent(QMoveEvent* event)
{
    QLineEdit::moveEvent(event);
    placeLabel();
}

void LabeledEdit::resizeEvent(QResizeEvent* event)
{
    QLineEdit::resizeEvent(event);
    placeLabel();
}

void LabeledEdit::placeLabel()
{
    // Both positions are in the parent's coordinates: a box at y = 40 with a label 16 high puts
    // the label at 21.
    m_label->move(x(), y() - m_label->height() - kLabelSpacing);
}

} // namespace controls
