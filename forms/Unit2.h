#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace db {
class Query;
}

// The login dialog: the only way into the program. A successful "ОК" leaves Query1 open on the
// signed-in user record for the rest of the run; every other way of closing it ends the program.
class TForm2 : public QDialog {
    Q_OBJECT
public:
    explicit TForm2(QWidget* parent = nullptr);

    void FormCreate();
    void Button1Click();
    void Button2Click();

    // Esc.
    void reject() override;

    bool isSignedIn() const { return m_signedIn; }

    QLabel* Label1;
    QLabel* Label2;
    QLineEdit* Edit1;
    QLineEdit* Edit2;
    QPushButton* Button1;
    QPushButton* Button2;
    db::Query* Query1;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // True when the typed login and password became the first administrator.
    bool offerFirstAdministrator();

    bool m_signedIn = false;
    bool m_ending = false;
};

extern TForm2* Form2;
