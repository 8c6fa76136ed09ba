#include "forms/FormHelpers.h"

#include "controls/DataSource.h"
#include "db/Errors.h"
#include "db/Query.h"

#include <QMdiSubWindow>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace forms {

namespace {

// A window's outer width, frame included: a window inside the frame's child window that holds
// it is as wide as that child window.
int outerWidth(const QWidget* window)
{
    if (const auto* sub = qobject_cast<const QMdiSubWindow*>(window->parentWidget()))
        return sub->width();
    return window->frameGeometry().width();
}

} // namespace

void bindLiveResult(db::Query* query, controls::DataSource* source)
{
    query->setObjectName(u"Query1"_s);
    query->setRequestLive(true);
    source->setObjectName(u"DataSource1"_s);
    source->setDataSet(query);
}

void showStoredRow(db::Query& query) noexcept
{
    try {
        query.cancel();
        query.refreshRecord();
    } catch (const db::Error&) {
        // The refusal is the error to show; this one would only repeat it.
    }
}

void fitGridWidth(QWidget* grid, const QWidget* window)
{
    grid->resize(outerWidth(window) - 28, grid->height());
}

} // namespace forms
