#pragma once

#include "ProgramHarness.h"
#include "controls/DBGrid.h"
#include "db/Query.h"

#include <QAbstractItemModel>
#include <QMdiSubWindow>

// The editors are driven inside the real program: the main window's first show opens the login
// dialog modally, the person signs in, and the menu opens the editor.

// Signs in through the login dialog and returns once the frame is on the screen and active. A
// sign-in that does not go through is cancelled after a while, so the test fails instead of
// hanging.
inline bool signIn(const QString& login, const QString& password)
{
    QTimer::singleShot(0, Form2, [=] { typeLogin(login, password); });
    QTimer::singleShot(10000, Form2, [] {
        if (Form2->isVisible())
            Form2->reject();
    });
    Form1->show();
    if (!Form1->isVisible() || Form2->isVisible())
        return false;
    QApplication::setActiveWindow(Form1);
    return QTest::qWaitForWindowActive(Form1);
}

inline QString cellText(const controls::DBGrid* grid, int row, int column)
{
    return grid->model()->index(row, column).data().toString();
}

// A column of the grid as it shows it, top to bottom.
inline QStringList columnTexts(const controls::DBGrid* grid, int column)
{
    QStringList texts;
    for (int row = 0; row < grid->model()->rowCount(); ++row)
        texts.append(cellText(grid, row, column));
    return texts;
}

inline void clickCell(controls::DBGrid* grid, int row, int column)
{
    const QRect rect = grid->visualRect(grid->model()->index(row, column));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, rect.center());
}

// The open cell editor of a grid, if any: it holds the focus while it is open.
inline QLineEdit* cellEditor(const controls::DBGrid* grid)
{
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    return editor && grid->isAncestorOf(editor) ? editor : nullptr;
}

// The widgets that take the focus by Tab, in tab order, starting at `first`.
inline QStringList tabOrder(QWidget* first, int count)
{
    QStringList names;
    for (QWidget* w = first; names.size() < count; w = w->nextInFocusChain()) {
        if (w->focusPolicy() & Qt::TabFocus)
            names.append(w->objectName());
    }
    return names;
}

inline QMdiSubWindow* frameOfWindow(const QWidget* window)
{
    return qobject_cast<QMdiSubWindow*>(window->parentWidget());
}
