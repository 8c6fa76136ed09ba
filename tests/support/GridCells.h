#pragma once

#include <QString>
#include <QStringList>

class QAbstractItemView;
class QLineEdit;

// A grid's cells as the person sees and reaches them.

// The text a cell shows.
QString cellText(const QAbstractItemView* grid, int row, int column);

// A column as the grid shows it, top to bottom.
QStringList columnTexts(const QAbstractItemView* grid, int column);

// A left click in the middle of a cell.
void clickCell(QAbstractItemView* grid, int row, int column);

// The open cell editor of a grid, if any: it holds the focus while it is open.
QLineEdit* cellEditor(const QAbstractItemView* grid);
