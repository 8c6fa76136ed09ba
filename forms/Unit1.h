#pragma once

#include "core/Rights.h"
#include "forms/WorkWindowHost.h"

#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <optional>

class QAction;
class QMdiArea;
class QMenu;
class QMenuBar;
class TicketExamForm;

namespace db {
class Query;
}

// The main window: the frame that holds the work windows, and the menu that opens them.
class TForm1 : public QMainWindow, public forms::WorkWindowHost {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);

    void FormCreate();
    // Runs when the loop first shows the window, before it comes onto the screen: hides the work
    // windows and holds the frame back until the login dialog has closed.
    void FormShow();
    void FormClose();

    void N2Click();
    void N4Click();
    void N6Click();
    void N8Click();
    void N9Click();

    // Disables the items the signed-in group may not use and keeps the group, which every
    // command that opens a work window checks again.
    void applyRights(int group);

    void showWorkWindow(QWidget* window) override;
    // The steps every command that opens a work window shares: showWorkWindow(), then replace
    // Query1's statement and open it.
    void openWorkWindow(QWidget* window, db::Query* query, const QString& statement);

    // The ticket exam's window, which "Экзамен" opens when gai.conf asks for the ticket exam and
    // which a closing program lets record a running exam. Start-up says how to make it; it is made
    // at its first use, not before the login dialog: no station needs it before a sign-in, and
    // most never hold a ticket exam. destroyTicketExamWindow() destroys it when it was made.
    void setTicketExamWindow(std::function<TicketExamForm*()> make);
    TicketExamForm* ticketExamWindow();
    void destroyTicketExamWindow();

    void setVisible(bool visible) override;

    QMdiArea* MdiArea;
    QMenuBar* MainMenu1;
    QMenu* N1Menu;
    QMenu* N5Menu;
    QAction* N1;
    QAction* N2;
    QAction* N3;
    QAction* N4;
    QAction* N5;
    QAction* N6;
    QAction* N7;
    QAction* N8;
    QAction* N9;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* action(core::rights::Item item) const;
    // False, after telling the person, when the signed-in group may not use the item.
    bool allowed(core::rights::Item item);

    std::function<TicketExamForm*()> m_makeTicketExam;
    QPointer<TicketExamForm> m_ticketExam;
    std::optional<int> m_group;
    bool m_shown = false;
    bool m_inFormShow = false;
    bool m_ending = false;
};

extern TForm1* Form1;
