/*
 * Sets up a grid in which the question table is edited directly, with a note below it for a row
 * that could not be saved. Query, data source, grid and note form one chain, and the window has no
 * save button or posting code of its own.
 */
#include "forms/Unit6.h"

#include "controls/DBGrid.h"
#include "controls/DataSource.h"
#include "controls/Guard.h"
#include "controls/NotSavedNote.h"
#include "db/Query.h"
#include "forms/FormHelpers.h"

using namespace Qt::StringLiterals;
using Option = controls::DBGrid::Option;

TForm6* Form6 = nullptr;

// The grid ends at 8 + 449 = 457 and the note starts at 460, so a taller grid needs the note and
// the window height moved too.
TForm6::TForm6(QWidget* parent)
    : QWidget(parent), DBGrid1(forms::placed(new controls::DBGrid(this), u"DBGrid1"_s, 8, 8, 521, 449)),
      NotSaved(forms::placed(new controls::NotSavedNote(this), u"NotSaved"_s, 8, 460, 521, 17)),
      Query1(new db::Query(this)), DataSource1(new controls::DataSource(this))
{
    setObjectName(u"Form6"_s);
    setWindowTitle(u"Редактор вопросов"_s);
    resize(674, 480);
    forms::bindLiveResult(Query1, DataSource1);

    // No column list: every column of the result, in table order.
    DBGrid1->setOptions(Option::Editing | Option::Titles | Option::Indicator | Option::ColumnResize | Option::Lines |
                        Option::Tabs | Option::ConfirmDelete | Option::CancelOnExit);
    DBGrid1->setDataSource(DataSource1);
    NotSaved->setDataSource(DataSource1);
}

QString TForm6::statement() const
{
    return u"SELECT * FROM \":GAI:Questions.DB\""_s;
}

void TForm6::FormResize()
{
    forms::fitGridWidth(DBGrid1, this);
}

void TForm6::resizeEvent(QResizeEvent* event)
{
    // The base class goes first; the guard keeps an exception from leaving Qt's event handler.
    QWidget::resizeEvent(event);
    controls::guarded([this] { FormResize(); });
}
