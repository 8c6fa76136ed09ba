#pragma once

#include "db/Session.h"
#include "office/SignIn.h"

#include <QMainWindow>

class QLabel;
class QTabWidget;

namespace office {

class JournalPage;
class ReportsPage;

// The desk's main window: a page for each area the signed-in group may use, the signed-in user in
// the status bar. It is given the connection and the user; nothing reaches it through globals.
class OfficeWindow : public QMainWindow {
    Q_OBJECT
public:
    OfficeWindow(const db::Connection& connection, const SignedIn& user, QWidget* parent = nullptr);

    // Makes what the journal and the reports read by, shows the journal's newest attempts. A
    // failure is shown in the error display; the window is usable with what did succeed.
    void start();

    // What start() says when the server's user may not add the journal's indexes.
    static QString indexesNotAllowedText();

    // Puts a page of another area into the window, at `index` (-1: at the end).
    void addPage(QWidget* page, const QString& title, int index = -1);

    QTabWidget* pages() const { return m_pages; }
    // Null where the group may not use the area.
    JournalPage* journal() const { return m_journal; }
    ReportsPage* reports() const { return m_reports; }

private:
    db::Connection m_connection;
    SignedIn m_user;
    QTabWidget* m_pages;
    JournalPage* m_journal = nullptr;
    ReportsPage* m_reports = nullptr;
    QLabel* m_userLabel;
};

} // namespace office
