#pragma once

#include <QFlags>
#include <QLineEdit>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QTableView>

namespace db {
class Query;
}

namespace controls {

class DataSource;
class DataSetModel;
class GridDelegate;

// A grid over the rows of a dataset. It shows the dataset's current row as its current row and
// works on the dataset: moving to another row moves the dataset (which posts a changed row or
// gives up an untouched one), cell editing edits the current row, Insert/Ctrl+Delete add and
// delete rows. Cells are read only for the rows on screen, so a large table opens and scrolls
// without being read whole. Every dataset operation a key or click starts runs guarded: a
// refusal is shown and leaves the grid on the dataset's row.
class DBGrid : public QTableView {
    Q_OBJECT
public:
    enum class Option {
        Editing = 0x001,       // edit inside cells; Insert, and moving down past the last row, add rows
        Titles = 0x002,        // column titles
        Indicator = 0x004,     // the current row's mark at the left
        ColumnResize = 0x008,  // columns can be resized and dragged to another place
        Lines = 0x010,         // lines between columns and rows
        Tabs = 0x020,          // Tab and Shift+Tab move between cells
        RowSelect = 0x040,     // the whole current row highlighted
        ConfirmDelete = 0x080, // Ctrl+Delete asks "Delete record?" first
        CancelOnExit = 0x100,  // an untouched new row is given up when the grid loses the focus
    };
    Q_DECLARE_FLAGS(Options, Option)

    static const QString kDeleteQuestion;

    explicit DBGrid(QWidget* parent = nullptr);
    ~DBGrid() override;

    void setDataSource(DataSource* source);
    void setOptions(Options options);
    // No changes through the grid at all: no cell editing, no adding or deleting rows.
    void setReadOnly(bool readOnly);
    // The columns shown, by field name; an empty list shows every field of the result in order.
    void setColumns(const QStringList& fieldNames);
    // A column that shows a fixed mask instead of any value that is not empty.
    void setMaskedColumn(const QString& fieldName);

    // Hands the text of an open cell editor over to the current row; false when the dataset
    // refused it (the error has then been shown).
    bool updateData();

    void keyboardSearch(const QString& search) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    friend class GridDelegate;

    db::Query* query() const;
    bool isOpen() const;
    bool canAddRows() const;
    void applyOptions();
    void sizeColumnsOnce();
    void syncCurrent();
    void onFocusChanged(QWidget* old, QWidget* now);

    // Makes a display row current in the dataset. False when the dataset refused to leave its row.
    bool moveToRow(int row);
    void moveDown();
    // Tab and Shift+Tab: the next or previous cell, row by row. False at the grid's end.
    bool tabMove(bool forward);
    void setCurrentColumn(int column);
    void appendRow();
    void insertRow();
    void deleteRow();
    void cancelRow();
    int pageRows() const;

    // Cell editor support, called by the delegate.
    QWidget* createCellEditor(QWidget* parent, const QModelIndex& index);
    void editorEscape();
    void editorEnter();
    void editorTab(bool forward);
    void dropEditor();

    DataSetModel* m_model = nullptr;
    Options m_options;
    bool m_readOnly = false;
    bool m_syncing = false;
    bool m_focusInTransit = false;
    QMetaObject::Connection m_focusWatch;
    int m_column = 0;
    QStringList m_sizedTitles;
    QPointer<QLineEdit> m_editor;
    QPersistentModelIndex m_editIndex;
};

} // namespace controls

Q_DECLARE_OPERATORS_FOR_FLAGS(controls::DBGrid::Options)
