#pragma once

#include <QMdiSubWindow>
#include <QWidget>

namespace controls {

// A window's outer width, frame included: a window inside the frame's child window that holds
// it is as wide as that child window.
inline int outerWidth(const QWidget* window)
{
    if (const auto* sub = qobject_cast<const QMdiSubWindow*>(window->parentWidget()))
        return sub->width();
    return window->frameGeometry().width();
}

} // namespace controls
