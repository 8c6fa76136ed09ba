#include "forms/Unit5.h"

#include "controls/DBGrid.h"
#include "controls/DataSource.h"
#include "controls/Guard.h"
#include "controls/WindowFrame.h"
#include "db/Convert.h"
#include "db/Query.h"

#include <QPushButton>

using namespace Qt::StringLiterals;
using Option = controls::DBGrid::Option;

TForm5* Form5 = nullptr;

namespace {

// Column 4 of the user table: the exam access.
constexpr int kDostupU = 4;

} // namespace

TForm5::TForm5(QWidget* parent)
    : QWidget(parent), DBGrid1(new controls::DBGrid(this)), Button1(new QPushButton(u"Разрешить/Запретить"_s, this)),
      Query1(new db::Query(this)), DataSource1(new controls::DataSource(this))
{
    setObjectName(u"Form5"_s);
    setWindowTitle(u"Редактор юзеров (ГАИ)"_s);
    resize(696, 454);
    Query1->setObjectName(u"Query1"_s);
    Query1->setRequestLive(true);
    DataSource1->setObjectName(u"DataSource1"_s);
    DataSource1->setDataSet(Query1);

    DBGrid1->setObjectName(u"DBGrid1"_s);
    DBGrid1->setGeometry(8, 8, 537, 329);
    DBGrid1->setOptions(Option::Titles | Option::Indicator | Option::ColumnResize | Option::Lines | Option::Tabs);
    // The switch is the only change this window makes.
    DBGrid1->setReadOnly(true);
    DBGrid1->setColumns({u"NameU"_s, u"GroupU"_s, u"DostupU"_s});
    DBGrid1->setDataSource(DataSource1);

    Button1->setObjectName(u"Button1"_s);
    Button1->setGeometry(8, 344, 145, 25);
    setTabOrder(DBGrid1, Button1);

    controls::connectGuarded(Button1, &QPushButton::clicked, this, [this](bool) { Button1Click(); });
}

QString TForm5::statement() const
{
    return u"SELECT * FROM \":GAI:UsersU.DB\" where GroupU=\"3\""_s;
}

void TForm5::Button1Click()
{
    Query1->edit();
    const bool access = db::convert::toBool(Query1->fieldText(kDostupU));
    Query1->setFieldText(kDostupU, db::convert::fromBool(!access));
    Query1->updateRecord();
    Query1->post();
}

void TForm5::FormResize()
{
    DBGrid1->resize(controls::outerWidth(this) - 28, DBGrid1->height());
}

void TForm5::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    controls::guarded([this] { FormResize(); });
}
