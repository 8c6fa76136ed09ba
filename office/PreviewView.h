#pragma once

#include "formats/Problems.h"
#include "office/ImportRun.h"

#include <QWidget>

class QLabel;
class QListWidget;
class QTabWidget;
class QTableView;
class QTableWidget;

namespace core {
class ImportPreview;
}

namespace office {

class ProblemsModel;

// What an import would write or did write, or why it was refused: the counts in a sentence, a
// tab for each table with its first rows as they would be stored, the notes (what was passed
// over, which files were read) and every problem with its line and column.
class PreviewView : public QWidget {
    Q_OBJECT
public:
    explicit PreviewView(QWidget* parent = nullptr);

    // Nothing to show but a word of what to do.
    void showText(const QString& text);
    // A check that found nothing wrong.
    void showPreview(const core::ImportPreview& preview, const ImportOutcome& outcome, const QString& text);
    // An import or a check refused: `text` says why, `problems` (possibly none) where.
    void showRefusal(const QString& text, const formats::Problems& problems);
    // An import done.
    void showDone(const ImportOutcome& outcome, const QString& text);

    QLabel* summary() const { return m_summary; }
    QTabWidget* tabs() const { return m_tabs; }
    const ProblemsModel* problems() const { return m_problems; }
    QTableView* problemsGrid() const { return m_problemsGrid; }
    QListWidget* notes() const { return m_notes; }
    // The tab of the rows for `table` ("TicketQuestions"); null when the preview has none.
    QTableWidget* rowsOf(const QString& table) const;

    // How a preview shows one value of `column` (its text, as in the grid).
    static QString cellText(const QString& column, const QVariant& value);

private:
    void reset();
    void addTable(const QString& name, const QStringList& columns, const QList<QVariantList>& rows, qint64 count);
    void addNotes(const QStringList& notes);

    QLabel* m_summary;
    QTabWidget* m_tabs;
    ProblemsModel* m_problems;
    QTableView* m_problemsGrid;
    QListWidget* m_notes;
    QList<QTableWidget*> m_tables;
};

} // namespace office
