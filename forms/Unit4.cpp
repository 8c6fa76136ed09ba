/*
 * Builds and wires the window that edits the user table. Query1 feeds DataSource1, and the grid,
 * the three boxes and the not-saved note are all attached to that one source, so they follow the
 * same current row. A change in a box enables "Сохранить", and a save that goes through disables
 * it again. Button clicks and box changes arrive through connectGuarded, the resize through
 * guarded, so the handlers can let a database error propagate instead of catching it themselves.
 */
#include "forms/Unit4.h"

#include "controls/DBEdit.h"
#include "controls/DBGrid.h"
#include "controls/DataSource.h"
#include "controls/Guard.h"
#include "controls/LabeledEdit.h"
#include "controls/MessageBoxes.h"
#include "controls/NotSavedNote.h"
#include "db/Errors.h"
#include "db/Passwords.h"
#include "db/Query.h"
#include "db/Schema.h"
#include "forms/FormHelpers.h"

#include <QPushButton>

using namespace Qt::StringLiterals;
using Option = controls::DBGrid::Option;
using forms::placed;

TForm4* Form4 = nullptr;

TForm4::TForm4(QWidget* parent)
    : QWidget(parent), DBGrid1(placed(new controls::DBGrid(this), u"DBGrid1"_s, 8, 8, 481, 329)),
      LabeledEdit1(placed(new controls::LabeledEdit(u"Логин"_s, this), u"LabeledEdit1"_s, 8, 360, 113, 21)),
      LabeledEdit2(placed(new controls::LabeledEdit(u"Пароль"_s, this), u"LabeledEdit2"_s, 120, 360, 121, 21)),
      LabeledEdit3(placed(new controls::LabeledEdit(u"Группа (1-админ, 2-п_юзер, 3-юзер, 4-корректор)"_s, this),
                          u"LabeledEdit3"_s, 240, 360, 121, 21)),
      DBEdit1(placed(new controls::DBEdit(this), u"DBEdit1"_s, 8, 360, 113, 21)),
      DBEdit2(placed(new controls::DBEdit(this), u"DBEdit2"_s, 120, 360, 121, 21)),
      DBEdit3(placed(new controls::DBEdit(this), u"DBEdit3"_s, 240, 360, 121, 21)),
      Button1(placed(new QPushButton(u"Сохранить"_s, this), u"Button1"_s, 368, 360, 105, 25)),
      Button2(placed(new QPushButton(u"Добавить"_s, this), u"Button2"_s, 480, 360, 105, 25)),
      Button3(placed(new QPushButton(u"Удалить"_s, this), u"Button3"_s, 584, 360, 105, 25)),
      NotSaved(placed(new controls::NotSavedNote(this), u"NotSaved"_s, 368, 392, 321, 17)), Query1(new db::Query(this)),
      DataSource1(new controls::DataSource(this))
{
    setObjectName(u"Form4"_s);
    setWindowTitle(u"Редактор юзеров"_s);
    resize(702, 449);
    forms::bindLiveResult(Query1, DataSource1);

    // The labelled boxes lie under the bound ones: only their captions are seen.
    for (controls::LabeledEdit* edit : {LabeledEdit1, LabeledEdit2, LabeledEdit3}) {
        // With no focus policy these boxes stay out of the Tab chain, so the keyboard cannot land
        // in a box hidden beneath its bound twin, which has the same position and size.
        edit->setFocusPolicy(Qt::NoFocus);
        edit->setReadOnly(true);
        edit->lower();
    }

    DBGrid1->setOptions(Option::Titles | Option::Indicator | Option::ColumnResize | Option::Lines | Option::Tabs |
                        Option::RowSelect | Option::ConfirmDelete | Option::CancelOnExit);
    DBGrid1->setColumns({u"NameU"_s, u"PassU"_s, u"GroupU"_s});
    // The column holds password hashes, so the grid masks it just as DBEdit2 masks its echo.
    DBGrid1->setMaskedColumn(u"PassU"_s);
    DBGrid1->setDataSource(DataSource1);

    DBEdit1->setDataField(u"NameU"_s);
    DBEdit2->setDataField(u"PassU"_s);
    DBEdit2->setMaskedEcho(true);
    // The conversion sits between the box and the field: PassU receives the hash of what was
    // typed, not the typed text itself.
    DBEdit2->setSecret([](const QString& typed) { return db::passwords::hash(typed); });
    DBEdit3->setDataField(u"GroupU"_s);
    for (controls::DBEdit* edit : {DBEdit1, DBEdit2, DBEdit3})
        edit->setDataSource(DataSource1);
    NotSaved->setDataSource(DataSource1);

    // Each call links just one pair, so the calls must run in chain order: grid, the three
    // buttons, then login, password and group.
    setTabOrder(DBGrid1, Button1);
    setTabOrder(Button1, Button2);
    setTabOrder(Button2, Button3);
    setTabOrder(Button3, DBEdit1);
    setTabOrder(DBEdit1, DBEdit2);
    setTabOrder(DBEdit2, DBEdit3);

    // A new user cannot be written without a password: the box shows no stored value, so an
    // empty one would otherwise go unnoticed.
    Query1->setBeforePost([this] {
        // The check is limited to Insert: an existing row passes even when its PassU is empty,
        // while a new row with an empty PassU is stopped by the exception before it is written.
        if (Query1->state() == db::Query::State::Insert && Query1->fieldText(db::schema::users::PassU).isEmpty())
            throw db::DatabaseError(u"Поле 'PassU' должно иметь значение"_s);
    });

    controls::connectGuarded(Button1, &QPushButton::clicked, this, [this](bool) { Button1Click(); });
    controls::connectGuarded(Button2, &QPushButton::clicked, this, [this](bool) { Button2Click(); });
    controls::connectGuarded(Button3, &QPushButton::clicked, this, [this](bool) { Button3Click(); });
    // These three re-enable the save button after Button1Click has disabled it; a box left
    // unconnected would leave its change with no enabled button to save it.
    controls::connectGuarded(DBEdit1, &controls::DBEdit::changed, this, [this] { DBEdit1Change(); });
    controls::connectGuarded(DBEdit2, &controls::DBEdit::changed, this, [this] { DBEdit2Change(); });
    controls::connectGuarded(DBEdit3, &controls::DBEdit::changed, this, [this] { DBEdit3Change(); });
    Button1->setEnabled(true);
}

QString TForm4::statement() const
{
    // The quoted name has two parts, the alias GAI between the colons and the table UsersU before
    // ".DB". With no where clause the result covers every user.
    return u"SELECT * FROM \":GAI:UsersU.DB\""_s;
}

void TForm4::Button1Click()
{
    Query1->edit();
    // The text in the boxes has to be in the row before post() writes it, hence its place between
    // edit() and post().
    Query1->updateRecord();
    Query1->post();
    // Reached only when none of the calls above throws, so after a refused save the button stays
    // enabled for another try.
    Button1->setEnabled(false);
}

void TForm4::Button2Click()
{
    Query1->append();
    // The button may still be disabled from the last save, and the new row needs it before
    // anything is typed.
    Button1->setEnabled(true);
    DBEdit1->setFocus();
}

void TForm4::Button3Click()
{
    if (controls::messageBoxes().confirmYesNo(u"Удалить текущую запись?"_s))
        Query1->deleteRecord();
}

void TForm4::DBEdit1Change()
{
    Button1->setEnabled(true);
}

void TForm4::DBEdit2Change()
{
    Button1->setEnabled(true);
}

void TForm4::DBEdit3Change()
{
    Button1->setEnabled(true);
}

void TForm4::FormResize()
{
    forms::fitGridWidth(DBGrid1, this);
}

void TForm4::resizeEvent(QResizeEvent* event)
{
    // The base class handles the event first. The grid fitting is guarded because an exception
    // must not escape from an event handler into Qt's event loop.
    QWidget::resizeEvent(event);
    controls::guarded([this] { FormResize(); });
}
