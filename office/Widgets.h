#pragma once

#include <QApplication>
#include <QCursor>
#include <QString>

// What the desk's windows share in building themselves.
namespace office {

// Names a control for tests (objectName) and for assistive technology (accessibleName); returns
// it, so a window builds its controls in its member initializers.
template <class Widget> Widget* named(Widget* widget, const QString& objectName, const QString& accessibleName)
{
    widget->setObjectName(objectName);
    widget->setAccessibleName(accessibleName);
    return widget;
}

// The wait cursor while a piece of work runs on the window's thread.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace office
