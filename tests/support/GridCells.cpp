/*
 * Cell texts are read from the grid's model, while clicks and the editor lookup go through the
 * live widgets.
 */
#include "GridCells.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QTest>

QString cellText(const QAbstractItemView* grid, int row, int column)
{
    return grid->model()->index(row, column).data().toString();
}

QStringList columnTexts(const QAbstractItemView* grid, int column)
{
    QStringList texts;
    for (int row = 0; row < grid->model()->rowCount(); ++row)
        texts.append(cellText(grid, row, column));
    return texts;
}

void clickCell(QAbstractItemView* grid, int row, int column)
{
    // The rectangle is in viewport coordinates, so the click goes to the viewport.
    const QRect rect = grid->visualRect(grid->model()->index(row, column));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, rect.center());
}

QLineEdit* cellEditor(const QAbstractItemView* grid)
{
    // A line edit elsewhere may hold the focus; only one inside this grid counts.
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    return editor && grid->isAncestorOf(editor) ? editor : nullptr;
}
