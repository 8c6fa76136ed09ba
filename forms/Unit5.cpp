/*
 * Shows the users of one group in a read-only grid and lets a single button flip the access field
 * of the current row. The press reads the field, writes the opposite value and posts at once, so
 * there is no separate save step. If the post is refused, the row is shown as stored and the error
 * travels on to the guarded click.
 */
#include "forms/Unit5.h"

#include "controls/DBGrid.h"
#include "controls/DataSource.h"
#include "controls/Guard.h"
#include "db/Convert.h"
#include "db/Errors.h"
#include "db/Query.h"
#include "db/Schema.h"
#include "forms/FormHelpers.h"

#include <QPushButton>

using namespace Qt::StringLiterals;
using Option = controls::DBGrid::Option;

TForm5* Form5 = nullptr;

TForm5::TForm5(QWidget* parent)
    : QWidget(parent), DBGrid1(forms::placed(new controls::DBGrid(this), u"DBGrid1"_s, 8, 8, 537, 329)),
      Button1(forms::placed(new QPushButton(u"Разрешить/Запретить"_s, this), u"Button1"_s, 8, 344, 145, 25)),
      Query1(new db::Query(this)), DataSource1(new controls::DataSource(this))
{
    setObjectName(u"Form5"_s);
    setWindowTitle(u"Редактор юзеров (ГАИ)"_s);
    resize(696, 454);
    forms::bindLiveResult(Query1, DataSource1);

    DBGrid1->setOptions(Option::Titles | Option::Indicator | Option::ColumnResize | Option::Lines | Option::Tabs);
    // The switch is the only change this window makes.
    DBGrid1->setReadOnly(true);
    DBGrid1->setColumns({u"NameU"_s, u"GroupU"_s, u"DostupU"_s});
    DBGrid1->setDataSource(DataSource1);

    setTabOrder(DBGrid1, Button1);

    controls::connectGuarded(Button1, &QPushButton::clicked, this, [this](bool) { Button1Click(); });
}

QString TForm5::statement() const
{
    // GroupU holds text, hence the quoted 3, the number that the user editor's caption gives to
    // ordinary users.
    return u"SELECT * FROM \":GAI:UsersU.DB\" where GroupU=\"3\""_s;
}

void TForm5::Button1Click()
{
    Query1->edit();
    // The field is text, so it is read as a truth value and its opposite is written back: "1"
    // reads as true, so the text for false is stored.
    const bool access = db::convert::toBool(Query1->fieldText(db::schema::users::DostupU));
    Query1->setFieldText(db::schema::users::DostupU, db::convert::fromBool(!access));
    Query1->updateRecord();
    try {
        Query1->post();
    } catch (const db::DatabaseError&) {
        // A switch the database refused was not made: the grid shows what the table holds, and
        // the next press switches from there.
        forms::showStoredRow(*Query1);
        // Rethrown unchanged, so that restoring the row does not hide the refusal from the caller.
        throw;
    }
}

void TForm5::FormResize()
{
    forms::fitGridWidth(DBGrid1, this);
}

void TForm5::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    controls::guarded([this] { FormResize(); });
}
