#pragma once

#include "core/Journal.h"
#include "db/Session.h"
#include "office/SignIn.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace office {

class JournalModel;

// The journal of recorded attempts: the filters above, the attempts newest first in a grid that
// reads them in pages, and what can be done with the rows chosen: open one, print or save their
// protocols, export the filtered journal as CSV. A group without the protocols' rights sees the
// grid and the attempts only; each command checks the rights again itself.
class JournalPage : public QWidget {
    Q_OBJECT
public:
    JournalPage(const db::Connection& connection, const SignedIn& user, QWidget* parent = nullptr);

    // The filter the boxes hold now.
    core::journal::Filter filterInBoxes() const;

    // Shows the attempts of the filter in the boxes. Engine errors are DatabaseErrors.
    void search();
    // Empties the boxes and shows every attempt.
    void clearFilter();
    // The attempts chosen in the grid, in the grid's order; the current one when none is chosen.
    QList<qint64> chosenAttempts() const;

    void openCurrent();
    void printChosen();
    void saveChosenAsPdf();
    void exportCsv();

    JournalModel* model() const { return m_model; }
    QTableView* grid() const { return m_grid; }

private:
    QWidget* buildFilters();
    QWidget* buildActions();
    void sizeColumnsOnce();
    void showCount();
    // The protocols' rights, checked by each command that needs them.
    void requireProtocols() const;

    db::Connection m_connection;
    SignedIn m_user;
    QCheckBox* m_fromOn;
    QDateEdit* m_from;
    QCheckBox* m_toOn;
    QDateEdit* m_to;
    QLineEdit* m_login;
    QLineEdit* m_workstation;
    QComboBox* m_mode;
    QComboBox* m_verdict;
    QPushButton* m_search;
    QPushButton* m_clear;
    JournalModel* m_model;
    QTableView* m_grid;
    QLabel* m_count;
    QPushButton* m_open;
    QPushButton* m_print;
    QPushButton* m_pdf;
    QPushButton* m_csv;
    QPushButton* m_refresh;
    bool m_sized = false;
};

} // namespace office
