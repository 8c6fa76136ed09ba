#pragma once

#include <QString>

class QWidget;

namespace db {
class Query;
}

namespace controls {
class DataSource;
}

// What the windows share in building themselves and in following their size.
namespace forms {

// Names a control and puts it at its design place and size; returns it, so a window builds its
// controls in its member initializers.
template <class Widget> Widget* placed(Widget* widget, const QString& name, int x, int y, int width, int height)
{
    widget->setObjectName(name);
    widget->setGeometry(x, y, width, height);
    return widget;
}

// A work window's result set and its data source, as every editor has them: named Query1 and
// DataSource1, the result live (changes go to the table), the source linked to it.
void bindLiveResult(db::Query* query, controls::DataSource* source);

// After a one-press change the database refused: the result leaves the change and its current row
// is read afresh, so the window shows what the table holds. Where the row cannot be read now (the
// server away), it shows the row as it was read.
void showStoredRow(db::Query& query) noexcept;

// The resize rule of the windows with a grid: the grid is as wide as the window's outer width
// minus 28; its height stays as designed.
void fitGridWidth(QWidget* grid, const QWidget* window);

} // namespace forms
