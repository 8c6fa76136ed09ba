#pragma once

#include "db/Session.h"
#include "office/Protocols.h"
#include "office/SignIn.h"

#include <QByteArray>
#include <QDialog>
#include <QHash>

class QPushButton;
class QTableWidget;

namespace office {

class PictureView;

// One recorded attempt with its answers: the question, the option chosen, the right one, whether it
// was an extra question, and for a ticket exam the question's picture from the ticket bank, shown
// for the answer chosen in the list. Its protocol can be printed or saved from here by the groups
// the protocols are for.
class AttemptDialog : public QDialog {
    Q_OBJECT
public:
    // Reads the attempt; a DatabaseError when it is not recorded.
    AttemptDialog(const db::Connection& connection, qint64 attemptId, const SignedIn& user, QWidget* parent = nullptr);

    QTableWidget* answers() const { return m_answers; }
    PictureView* picture() const { return m_picture; }

    void print();
    void savePdf();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildHead();
    void fillAnswers();
    void showPicture();

    db::Connection m_connection;
    SignedIn m_user;
    protocols::Document m_document;
    QHash<int, QByteArray> m_pictures; // by the answer's position
    QTableWidget* m_answers;
    PictureView* m_picture;
    QPushButton* m_print;
    QPushButton* m_pdf;
    QPushButton* m_close;
};

} // namespace office
