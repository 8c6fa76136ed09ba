#pragma once

#include "db/Session.h"

#include <QGroupBox>

class QComboBox;
class QPushButton;

namespace office {

// What the database holds, out into a file through the export of core that gai-admin's command
// runs: the ticket bank (CSV with its pictures beside it, or Moodle XML with them inside), the
// question table (CSV or Moodle XML) and the users (CSV, never a password or its hash).
class ExportBox : public QGroupBox {
    Q_OBJECT
public:
    enum class Kind { TicketsCsv, TicketsMoodle, QuestionsCsv, QuestionsMoodle, UsersCsv };

    explicit ExportBox(const db::Connection& connection, QWidget* parent = nullptr);

    void setKind(Kind kind);
    void setDelimiter(char delimiter);
    // Asks where, writes the file, and says what was written. Engine errors are DatabaseErrors.
    void exportFile();

    QPushButton* exportButton() const { return m_export; }

private:
    Kind kind() const;
    char delimiter() const;
    // What was written, in the desk's words.
    QString write(const QString& file);

    db::Connection m_connection;
    QComboBox* m_kind;
    QComboBox* m_delimiter;
    QPushButton* m_export;
};

} // namespace office
