#pragma once

#include "core/BankEdits.h"
#include "core/BankOverview.h"
#include "db/Session.h"
#include "office/SignIn.h"

#include <QList>
#include <QSet>
#include <QWidget>

class QLabel;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace office {

class BankQuestionEditor;

// The ticket bank in a page of the desk: the tickets down the left side, each with the blocks of
// each group it holds whole, and under them whether the exam can start on the bank (in the exam's
// own words: which group is short); the 20 places of the ticket chosen; and the question chosen on
// a page of its own (BankQuestionEditor). Tickets are added, copied and removed here. Every command
// checks the signed-in group's right to the bank itself.
class BankPage : public QWidget {
    Q_OBJECT
public:
    BankPage(const db::Connection& connection, const SignedIn& user, QWidget* parent = nullptr);

    // Reads the tickets and their blocks again, then the current ticket's questions. Engine errors
    // are DatabaseErrors.
    void refresh();
    // Shows a ticket's places, read again, and the one at `number` in the editor; false when the
    // editor holds changes the person chose to keep, and nothing changed.
    bool showTicket(int ticket, int number = 1);
    bool showNumber(int number);

    // A new ticket after the last: its places empty until a question is saved into one.
    void addTicket();
    // The current ticket into the ticket the box names.
    void copyTicket();
    void removeTicket();

    int currentTicket() const { return m_ticket; }
    BankQuestionEditor* editor() const { return m_editor; }
    QTableWidget* ticketGrid() const { return m_tickets; }
    QTableWidget* questionGrid() const { return m_questions; }
    QLabel* shortage() const { return m_shortage; }
    QSpinBox* copyTarget() const { return m_copyTo; }

private:
    QWidget* buildTicketSide();
    void requireBank() const;
    void fillTickets();
    void fillQuestions();
    // Whether the question in the editor may be left: unchanged, or its changes given up.
    bool mayLeaveQuestion();
    void ticketChosen(int row, int previousRow);
    void numberChosen(int row, int previousRow);

    db::Connection m_connection;
    SignedIn m_user;
    core::bankview::Overview m_overview;
    QSet<int> m_newTickets;  // added here and holding no question yet
    QList<int> m_ticketRows; // the ticket of each row of the grid
    QList<core::bankedit::Question> m_ticketQuestions;
    int m_ticket = 0;
    int m_number = 1;
    bool m_updating = false;

    QLabel* m_ticketsTitle;
    QTableWidget* m_tickets;
    QLabel* m_shortage;
    QPushButton* m_add;
    QPushButton* m_remove;
    QPushButton* m_refresh;
    QSpinBox* m_copyTo;
    QPushButton* m_copy;
    QLabel* m_ticketStatus;
    QLabel* m_questionsTitle;
    QTableWidget* m_questions;
    BankQuestionEditor* m_editor;
};

} // namespace office
