#pragma once

#include "core/Hall.h"
#include "db/Session.h"
#include "office/SignIn.h"

#include <QDateTime>
#include <QTimer>
#include <QWidget>

class QLabel;
class QPushButton;
class QTableWidget;

namespace office {

// The hall: the exams running now on every workstation, live, and those that ended in the last
// minutes with their verdict. A workstation not heard of for a while is marked, not hidden. The
// examiner can record a ticket exam that will not end on its workstation as interrupted at once,
// which also lets its examinee start again elsewhere, and print the protocol of one that ended.
class HallPage : public QWidget {
    Q_OBJECT
public:
    // `session` holds the alias the connection belongs to: recording an exam reads its examinee's
    // row through it.
    HallPage(db::Session& session, const db::Connection& connection, const SignedIn& user, QWidget* parent = nullptr);

    // Reads the hall again now, recording first the ticket exams whose time is over.
    void refresh();
    // The running exam chosen, recorded as interrupted once the examiner confirms.
    void recordChosenAsInterrupted();
    // The protocol of the finished exam chosen, through the print dialog.
    void printChosen();

    QTableWidget* running() const { return m_running; }
    QTableWidget* finished() const { return m_finished; }
    const core::hall::Hall& shown() const { return m_hall; }

private:
    void display(const QDateTime& now);
    void updateActions();

    db::Session& m_session;
    db::Connection m_connection;
    SignedIn m_user;
    core::hall::Watch m_watch;
    QTimer m_clock; // the time left and the silent, between the hall's changes
    core::hall::Hall m_hall;
    QLabel* m_summary;
    QTableWidget* m_running;
    QTableWidget* m_finished;
    QPushButton* m_interrupt;
    QPushButton* m_print;
    QPushButton* m_refresh;
};

} // namespace office
