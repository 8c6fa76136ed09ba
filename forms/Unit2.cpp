/*
 * Runs the login dialog and carries out the sign-in. Button1Click() reads the rows for the typed
 * login, has the password verified, then hands the user's group to the frame and closes the
 * dialog; on a table without users it can first create an administrator. Query1 stays open on the
 * signed-in record, which the frame and Form3 read later. Cancel, Esc and the title bar's close
 * button meet in Button2Click(), which closes the frame and with it the program. m_signedIn and
 * m_ending keep closeEvent() from treating a finished dialog as cancelled.
 */
#include "forms/Unit2.h"

#include "controls/Guard.h"
#include "controls/MessageBoxes.h"
#include "core/OfficeSettings.h"
#include "core/SignIn.h"
#include "db/Convert.h"
#include "db/Errors.h"
#include "db/Query.h"
#include "db/Schema.h"
#include "db/Session.h"
#include "forms/FormHelpers.h"
#include "forms/Program.h"
#include "forms/SignedIn.h"
#include "forms/Unit1.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProxyStyle>
#include <QPushButton>

using namespace Qt::StringLiterals;
using forms::placed;

TForm2* Form2 = nullptr;

namespace {

// Shows each character of a password as "*".
class StarPasswordStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return int('*');
        // No delay, so the last typed character is not shown in clear for a moment, as some
        // platforms do.
        if (hint == SH_LineEdit_PasswordMaskDelay)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

TForm2::TForm2(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      Label1(placed(new QLabel(u"Логин"_s, this), u"Label1"_s, 8, 24, 81, 17)),
      Label2(placed(new QLabel(u"Пароль"_s, this), u"Label2"_s, 8, 56, 81, 17)),
      Edit1(placed(new QLineEdit(this), u"Edit1"_s, 96, 24, 121, 21)),
      Edit2(placed(new QLineEdit(this), u"Edit2"_s, 96, 56, 121, 21)),
      Button1(placed(new QPushButton(u"ОК"_s, this), u"Button1"_s, 8, 88, 97, 25)),
      Button2(placed(new QPushButton(u"Отмена"_s, this), u"Button2"_s, 120, 88, 97, 25)), Query1(new db::Query(this))
{
    setObjectName(u"Form2"_s);
    setWindowTitle(u"Авторизация"_s);
    setFixedSize(227, 122);
    move(274, 154);

    // QWidget::setStyle() does not take ownership, so the style is parented to the edit and
    // destroyed with it.
    auto* style = new StarPasswordStyle;
    style->setParent(Edit2);
    Edit2->setStyle(style);
    Edit2->setEchoMode(QLineEdit::Password);

    Button1->setDefault(true);
    setTabOrder(Edit1, Edit2);
    setTabOrder(Edit2, Button1);
    setTabOrder(Button1, Button2);
    Edit1->setFocus();

    Query1->setObjectName(u"Query1"_s);
    Query1->setRequestLive(true);

    controls::connectGuarded(Button1, &QPushButton::clicked, this, [this](bool) { Button1Click(); });
    controls::connectGuarded(Button2, &QPushButton::clicked, this, [this](bool) { Button2Click(); });

    controls::guarded([this] { FormCreate(); });
}

void TForm2::FormCreate()
{
    db::registerAlias(forms::session(), db::officeAlias(), forms::databaseFolder(), u"PARADOX"_s);
    // A damaged office setting is reported at start as a damaged engine setting is; the exam
    // command reports it again.
    core::readOfficeSettings(forms::databaseFolder());
}

void TForm2::Button1Click()
{
    Query1->setSession(&forms::session());
    Query1->close();
    Query1->clearSql();
    Query1->addSql(core::signin::statement());
    Query1->setParam(u"login"_s, Edit1->text());
    Query1->open();

    if (!core::signin::moveToVerifiedRow(*Query1, Edit2->text())) {
        // An empty result means no row for this login; only then is the whole table checked for
        // users. A wrong password leaves a row in the result, so it gets the same refusal as an
        // unknown login.
        if (Query1->isEmpty() && core::signin::noUsers(forms::session())) {
            if (!offerFirstAdministrator())
                return;
        } else {
            controls::messageBoxes().showMessage(u"Нет таких"_s);
            return;
        }
    }

    // Converted before anything else changes: a group that is not a number ends the handler here,
    // with the dialog still open and nobody signed in.
    const int group = db::convert::toInt(Query1->fieldText(db::schema::users::GroupU));
    core::signin::rehashIfNeeded(*Query1, Edit2->text());
    Form1->show();
    Form1->raise();
    Form1->applyRights(group);
    // Set before accept(), because FormShow() asks isSignedIn() as soon as exec() returns.
    m_signedIn = true;
    accept();
    Form1->setWindowTitle(u"Система ГАИ. Пользователь: "_s + Query1->fieldText(db::schema::users::NameU));
    // An exam recorded now may be the signed-in user's own: the row is read again for the exam.
    if (forms::catchUpAfterSignIn() > 0) {
        try {
            Query1->refreshRecord();
        } catch (const db::Error&) {
            // The exam reads the row afresh before it records anyway.
        }
    }
}

bool TForm2::offerFirstAdministrator()
{
    const QString login = Edit1->text();
    const QString password = Edit2->text();
    if (login.isEmpty() || password.isEmpty()) {
        controls::messageBoxes().showMessage(
            u"В базе ещё нет ни одного пользователя. Введите логин и пароль первого администратора."_s);
        return false;
    }
    if (!controls::messageBoxes().confirmYesNo(
            u"В базе ещё нет ни одного пользователя. Создать администратора «%1» с введённым паролем?"_s.arg(login)))
        return false;
    // Button1Click() goes on with the group field of Query1 after a true return, so the query has
    // to stand on the new record by then.
    core::signin::addFirstAdministrator(*Query1, login, password);
    return true;
}

void TForm2::Button2Click()
{
    // Set first, since Form1->close() runs FormClose(), which closes this dialog too; closeEvent()
    // would otherwise come back here.
    m_ending = true;
    Form1->close();
}

void TForm2::reject()
{
    // The base reject() is not called: the dialog is hidden when the frame's FormClose() closes
    // it, and that ends exec().
    controls::guarded([this] { Button2Click(); });
}

void TForm2::closeEvent(QCloseEvent* event)
{
    event->accept();
    // Closing the dialog in any way but a sign-in counts as "Отмена".
    if (!m_signedIn && !m_ending)
        controls::guarded([this] { Button2Click(); });
}
