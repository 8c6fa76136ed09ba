#pragma once

#include "core/OfficeRights.h"

#include <QDialog>
#include <QList>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

namespace db {
class Session;
}

namespace office {

// Who is signed in to the desk, and what their group may use there.
struct SignedIn {
    QString login;
    QString group; // as the user table holds it
    QList<core::officerights::Area> areas;

    bool may(core::officerights::Area area) const { return areas.contains(area); }
};

// The desk's sign-in: the exam program's user table, statement and password rules (core/SignIn.h),
// then the desk's own rule: only the groups it names get in (core/OfficeRights.h). Made on the
// session holding the office's alias; registering the alias at start reports a damaged gai.conf as
// the exam program does.
class SignInDialog : public QDialog {
    Q_OBJECT
public:
    SignInDialog(db::Session& session, const QString& folder, QWidget* parent = nullptr);

    // Valid once the dialog was accepted.
    const SignedIn& signedIn() const { return m_signedIn; }

    QLineEdit* loginEdit() const { return m_login; }
    QLineEdit* passwordEdit() const { return m_password; }
    QPushButton* signInButton() const { return m_signIn; }

    static QString wrongPasswordText();
    static QString noUsersText();
    static QString refusedText(const QString& login, const QString& group);

private:
    void trySignIn();

    db::Session& m_session;
    QLabel* m_loginLabel;
    QLabel* m_passwordLabel;
    QLineEdit* m_login;
    QLineEdit* m_password;
    QPushButton* m_signIn;
    QPushButton* m_cancel;
    SignedIn m_signedIn;
};

} // namespace office
