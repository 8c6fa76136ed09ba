#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// Types text into a widget one key event per character (a surrogate pair is one), each carrying
// its character as text (QTest::keyClicks cannot type Cyrillic).
void typeText(QWidget* widget, const QString& text);

// The object names of the widgets that take the focus by Tab, in tab order, starting at `first`.
QStringList tabOrder(QWidget* first, int count);
