#pragma once

#include "db/Session.h"

#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;
class QTableWidget;

namespace office {

// Copies of the embedded database: one taken now, the daily copies with their times and sizes,
// and a copy put back, through core's backup and restore (the same checks and refusals as gai-admin
// backup and restore). A database on a server is copied by the server's own tools; the page then
// says so and offers nothing.
class BackupsPage : public QWidget {
    Q_OBJECT
public:
    // A restore needs the database closed by every program, the desk included: `release` closes
    // every connection the desk holds on it, `retake` opens the desk's connection again.
    struct DeskConnection {
        std::function<void()> release;
        std::function<void()> retake;
    };

    // `folder` is the program folder the database belongs to (its gai.sqlite, its gai.conf).
    BackupsPage(const db::Connection& connection, const QString& folder, DeskConnection desk,
                QWidget* parent = nullptr);

    // Takes a checked copy into the folder of the daily copies, or, where that folder cannot be
    // written, where the person says. Refusals are OperationErrors.
    void backupNow();
    // Puts back the copy chosen in the list, or, with none chosen, a file the person names, once
    // they have confirmed it. Refusals are OperationErrors; the database is then as it was.
    void restore();
    // Reads the list of copies again.
    void refresh();

    QTableWidget* copies() const { return m_copies; }
    QLabel* result() const { return m_result; }
    // The word shown instead of everything else for a database on a server; `database` is its
    // name there, empty where the service file names it.
    static QString serverText(const QString& description, const QString& database);

signals:
    // The database was replaced: whatever the desk shows from it is to be read again.
    void restored();

private:
    QString newCopyFile();

    db::Connection m_connection;
    QString m_folder;
    DeskConnection m_desk;
    QLabel* m_database = nullptr;
    QLabel* m_copiesTitle = nullptr;
    QPushButton* m_backup = nullptr;
    QPushButton* m_restore = nullptr;
    QPushButton* m_refresh = nullptr;
    QTableWidget* m_copies = nullptr;
    QLabel* m_result = nullptr;
};

} // namespace office
