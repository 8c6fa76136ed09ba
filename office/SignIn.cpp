/*
 * Asks for a login and password and admits only users whose group opens at least one area of the
 * desk. The constructor registers the database alias that the later query relies on and reads the
 * office settings. trySignIn() then finds the user's row, verifies the password, checks the group
 * and only after that lets the stored hash be renewed. A failure clears the password, shows a
 * message and leaves the dialog open, while success fills m_signedIn and accepts.
 */
#include "office/SignIn.h"

#include "controls/Guard.h"
#include "controls/MessageBoxes.h"
#include "core/OfficeSettings.h"
#include "core/SignIn.h"
#include "db/Query.h"
#include "db/Schema.h"
#include "db/Session.h"
#include "office/OfficeApplication.h"
#include "office/Widgets.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace office {

SignInDialog::SignInDialog(db::Session& session, const QString& folder, QWidget* parent)
    : QDialog(parent), m_session(session), m_loginLabel(new QLabel(u"&Логин"_s, this)),
      m_passwordLabel(new QLabel(u"&Пароль"_s, this)), m_login(named(new QLineEdit(this), u"login"_s, u"Логин"_s)),
      m_password(named(new QLineEdit(this), u"password"_s, u"Пароль"_s)),
      m_signIn(named(new QPushButton(u"Войти"_s, this), u"signIn"_s, u"Войти"_s)),
      m_cancel(named(new QPushButton(u"Отмена"_s, this), u"cancel"_s, u"Отмена"_s))
{
    setObjectName(u"signInDialog"_s);
    setWindowTitle(deskTitle() + u": вход"_s);
    setAccessibleName(windowTitle());
    m_loginLabel->setObjectName(u"loginLabel"_s);
    m_passwordLabel->setObjectName(u"passwordLabel"_s);
    m_loginLabel->setBuddy(m_login);
    m_passwordLabel->setBuddy(m_password);
    // The limit comes from the table's own definition, so a login longer than the column cannot be
    // typed.
    m_login->setMaxLength(db::schema::usersTable().columns.at(db::schema::users::NameU).size);
    m_password->setEchoMode(QLineEdit::Password);
    m_signIn->setDefault(true);

    auto* form = new QFormLayout;
    form->addRow(m_loginLabel, m_login);
    form->addRow(m_passwordLabel, m_password);
    auto* buttons = new QDialogButtonBox(this);
    buttons->setObjectName(u"buttons"_s);
    buttons->addButton(m_signIn, QDialogButtonBox::AcceptRole);
    buttons->addButton(m_cancel, QDialogButtonBox::RejectRole);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    setMinimumWidth(360);

    controls::connectGuarded(m_signIn, &QPushButton::clicked, this, [this](bool) { trySignIn(); });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    controls::guarded([&] {
        // Must happen before trySignIn() opens its query on this session.
        db::registerAlias(m_session, db::officeAlias(), folder, u"PARADOX"_s);
        // A damaged office setting is reported at start, as the exam program reports it.
        core::readOfficeSettings(folder);
    });
}

QString SignInDialog::wrongPasswordText()
{
    return u"Неверный логин или пароль."_s;
}

QString SignInDialog::noUsersText()
{
    return u"В базе нет ни одного пользователя. Первого администратора добавляет программа экзамена "
           "или команда «gai-admin add-user»."_s;
}

QString SignInDialog::refusedText(const QString& login, const QString& group)
{
    return u"Пользователю «%1» вход в кабинет экзаменатора не разрешён: кабинет открыт группам 1 (админ), "
           "2 (п_юзер) и 4 (корректор), а у пользователя группа «%2»."_s.arg(login, group);
}

void SignInDialog::trySignIn()
{
    db::Query user;
    user.setSession(&m_session);
    // The query is opened as editable because rehashIfNeeded() later works on this same row.
    user.setRequestLive(true);
    user.addSql(core::signin::statement());
    user.setParam(u"login"_s, m_login->text());
    user.open();
    // On success the query stands on the verified row, and the field reads below depend on that
    // position.
    if (!core::signin::moveToVerifiedRow(user, m_password->text())) {
        // The user table is checked for being empty only when the lookup found no row. An unknown
        // login and a wrong password otherwise get the same text, so the message does not tell
        // which one was wrong.
        const bool nobody = user.isEmpty() && core::signin::noUsers(m_session);
        m_password->clear();
        controls::messageBoxes().showMessage(nobody ? noUsersText() : wrongPasswordText());
        return;
    }
    // Taken from the record, so the rest of the desk gets the login as it is stored, not as it was
    // typed.
    const QString login = user.fieldText(db::schema::users::NameU);
    const QString group = user.fieldText(db::schema::users::GroupU);
    const QList<core::officerights::Area> areas = core::officerights::areasOf(group);
    if (areas.isEmpty()) {
        // Refused before anything is written: the row keeps the hash it had.
        m_password->clear();
        controls::messageBoxes().showMessage(refusedText(login, group));
        return;
    }
    // Needs the typed password once more, which is why the field is not cleared on this path.
    core::signin::rehashIfNeeded(user, m_password->text());
    // Filled before accept(), so the result is ready when the dialog's caller continues.
    m_signedIn = {login, group, areas};
    accept();
}

} // namespace office
