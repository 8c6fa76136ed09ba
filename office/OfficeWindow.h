#pragma once

#include "db/Session.h"
#include "office/SignIn.h"

#include <QMainWindow>

class QLabel;
class QTabWidget;

namespace office {

class BackupsPage;
class BankPage;
class FilesPage;
class JournalPage;
class ReportsPage;

// The desk's main window: a page for each area the signed-in group may use, the signed-in user in
// the status bar. It is given the connection and the user; nothing reaches it through globals.
class OfficeWindow : public QMainWindow {
    Q_OBJECT
public:
    OfficeWindow(const db::Connection& connection, const SignedIn& user, QWidget* parent = nullptr);
    // The same on the office's alias of `session`, with the areas that work on the database's place
    // itself: its copies are the program folder's (`folder`), and a restore closes and opens
    // again the session's connections.
    OfficeWindow(db::Session& session, const QString& folder, const SignedIn& user, QWidget* parent = nullptr);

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
    BankPage* bank() const { return m_bank; }
    FilesPage* files() const { return m_files; }
    // Null also without a session (the first constructor).
    BackupsPage* backups() const { return m_backups; }

private:
    db::Connection m_connection;
    SignedIn m_user;
    QTabWidget* m_pages;
    JournalPage* m_journal = nullptr;
    ReportsPage* m_reports = nullptr;
    BankPage* m_bank = nullptr;
    FilesPage* m_files = nullptr;
    BackupsPage* m_backups = nullptr;
    QLabel* m_userLabel;
};

} // namespace office
