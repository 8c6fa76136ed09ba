/*
 * Drives a dataset from a table view and keeps the view's current cell on the dataset's current
 * row. Keys and clicks lead to methods that move or change the dataset; syncCurrent() then brings
 * the view after it, with m_syncing marking such moves. m_column remembers the column across rows.
 * Text in an open editor reaches the row through updateData(), which has to come before
 * dropEditor() wherever the text is to be kept, since closing discards it.
 */
#include "controls/DBGrid.h"

#include "controls/CharacterLimit.h"
#include "controls/DataSetModel.h"
#include "controls/DataSource.h"
#include "controls/Guard.h"
#include "controls/MessageBoxes.h"
#include "db/Query.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QStyledItemDelegate>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace controls {

const QString DBGrid::kDeleteQuestion = u"Delete record?"_s;

namespace {

// Column widths come from the title and the field's size, never from the rows: measuring rows
// would read the whole table.
constexpr int kMinColumnChars = 6;
constexpr int kMaxColumnChars = 20;
// The pixel cap applies after the character cap: with an average character of 15 pixels, 20
// characters ask for 308 and get 240.
constexpr int kMaxColumnWidth = 240;

} // namespace

// The grid decides what Esc and Tab mean in a cell editor, and a typed text goes over to the row
// only when the editor was changed, so an untouched cell never marks the row as modified.
class GridDelegate : public QStyledItemDelegate {
public:
    explicit GridDelegate(DBGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        return m_grid->createCellEditor(parent, index);
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        auto* edit = qobject_cast<QLineEdit*>(editor);
        // The view also calls this when the model reports changed data, and text being typed must
        // survive that. setText() clears the modified flag, so a refilled editor still counts as
        // untouched.
        if (edit && !edit->isModified())
            edit->setText(index.data(Qt::EditRole).toString());
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        auto* edit = qobject_cast<QLineEdit*>(editor);
        // A refusal leaves the flag set, so updateData() still finds the text to hand over.
        if (edit && edit->isModified() && model->setData(index, edit->text()))
            edit->setModified(false);
    }

    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const auto modifiers = key->modifiers() & ~Qt::KeypadModifier;
            if (key->key() == Qt::Key_Escape && modifiers == Qt::NoModifier) {
                m_grid->editorEscape();
                return true;
            }
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && modifiers == Qt::NoModifier) {
                m_grid->editorEnter();
                return true;
            }
            // Taken before the base class sees it, which would commit and have the view open the
            // next cell's editor, without asking the dataset to move first.
            if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
                m_grid->editorTab(key->key() == Qt::Key_Tab);
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    DBGrid* m_grid;
};

DBGrid::DBGrid(QWidget* parent) : QTableView(parent), m_model(new DataSetModel(this))
{
    setModel(m_model);
    setItemDelegate(new GridDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setWordWrap(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);

    const int rowHeight = fontMetrics().height() + 6;
    // One fixed height for every row spares Qt from asking rows for their size, and pageRows()
    // divides by it.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(rowHeight);
    verticalHeader()->setDefaultSectionSize(rowHeight);
    verticalHeader()->setFixedWidth(fontMetrics().height() + 6);
    verticalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);

    connect(m_model, &QAbstractItemModel::modelReset, this,
            [this] { followed(m_model->dataSource(), [this] { sizeColumnsOnce(); }); });
    m_focusWatch = connect(qApp, &QApplication::focusChanged, this, &DBGrid::onFocusChanged);
    m_options = Option::Titles | Option::Indicator | Option::ColumnResize | Option::Lines | Option::Tabs;
    applyOptions();
}

DBGrid::~DBGrid()
{
    // QWidget's destructor gives the focus away, after this grid has ceased to be one.
    disconnect(m_focusWatch);
}

void DBGrid::setDataSource(DataSource* source)
{
    if (DataSource* old = m_model->dataSource())
        disconnect(old, nullptr, this, nullptr);
    m_model->setDataSource(source);
    if (source) {
        connectFollowing(source, &DataSource::currentChanged, this, [this] { syncCurrent(); });
        connectFollowing(source, &DataSource::updateData, this, [this] { updateData(); });
    }
    syncCurrent();
}

void DBGrid::setOptions(Options options)
{
    m_options = options;
    applyOptions();
}

void DBGrid::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    applyOptions();
}

void DBGrid::setColumns(const QStringList& fieldNames)
{
    m_model->setFieldNames(fieldNames);
}

void DBGrid::setMaskedColumn(const QString& fieldName)
{
    m_model->setMaskedField(fieldName);
}

void DBGrid::applyOptions()
{
    // Read-only wins over Option::Editing, whichever was set last, because both setters come
    // through here.
    const bool editing = m_options.testFlag(Option::Editing) && !m_readOnly;
    m_model->setEditable(editing);
    setEditTriggers(editing ? QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed |
                                  QAbstractItemView::DoubleClicked
                            : QAbstractItemView::NoEditTriggers);
    horizontalHeader()->setVisible(m_options.testFlag(Option::Titles));
    verticalHeader()->setVisible(m_options.testFlag(Option::Indicator));
    const bool resize = m_options.testFlag(Option::ColumnResize);
    horizontalHeader()->setSectionResizeMode(resize ? QHeaderView::Interactive : QHeaderView::Fixed);
    horizontalHeader()->setSectionsMovable(resize);
    setShowGrid(m_options.testFlag(Option::Lines));
    // With this on, Qt offers Tab to keyPressEvent() before it moves the focus; a key ignored
    // there still leaves the grid.
    setTabKeyNavigation(m_options.testFlag(Option::Tabs));
    setSelectionBehavior(m_options.testFlag(Option::RowSelect) ? QAbstractItemView::SelectRows
                                                               : QAbstractItemView::SelectItems);
}

void DBGrid::sizeColumnsOnce()
{
    QStringList titles;
    for (int column = 0; column < m_model->columnCount(); ++column)
        titles.append(m_model->titleOf(column));
    // The titles stand for the set of columns: a model reset with the same titles keeps widths the
    // user has dragged. While the dataset is closed nothing is recorded, so a later reset can
    // still size the columns.
    if (titles.isEmpty() || titles == m_sizedTitles || !isOpen())
        return;
    m_sizedTitles = titles;
    const QFontMetrics metrics = fontMetrics();
    for (int column = 0; column < titles.size(); ++column) {
        const int field = m_model->fieldOf(column);
        const int size = field >= 0 ? query()->fieldSize(field) : 0;
        // Size 50 counts as 20 characters, size 2 as 6 and an unknown size as 10. With an average
        // width of 7 pixels, size 50 asks for 148 and a title 60 pixels wide for 76, so the column
        // gets 148.
        const int chars = std::clamp(size > 0 ? size : 10, kMinColumnChars, kMaxColumnChars);
        const int width =
            std::max(metrics.horizontalAdvance(titles.at(column)) + 16, metrics.averageCharWidth() * chars + 8);
        setColumnWidth(column, std::min(width, kMaxColumnWidth));
    }
}

db::Query* DBGrid::query() const
{
    DataSource* source = m_model->dataSource();
    return source ? source->dataSet() : nullptr;
}

bool DBGrid::isOpen() const
{
    const db::Query* q = query();
    return q && q->isActive();
}

bool DBGrid::canAddRows() const
{
    // query() is used unchecked, because this is reached only after isOpen() has been tested.
    return !m_readOnly && m_options.testFlag(Option::Editing) && query()->canModify();
}

// --- following the dataset ---------------------------------------------------------------

void DBGrid::syncCurrent()
{
    if (!isOpen() || m_model->columnCount() == 0)
        return;
    const int row = query()->currentDisplayRow();
    if (row < 0 || row >= m_model->rowCount())
        return;
    const int column = std::clamp(m_column, 0, m_model->columnCount() - 1);
    const QModelIndex index = m_model->index(row, column);
    if (index == currentIndex())
        return;
    // The flag tells currentChanged(), called from setCurrentIndex(), that the dataset is already
    // on this row.
    QScopedValueRollback syncing(m_syncing, true);
    QItemSelectionModel::SelectionFlags flags = QItemSelectionModel::ClearAndSelect;
    if (m_options.testFlag(Option::RowSelect))
        flags |= QItemSelectionModel::Rows;
    selectionModel()->setCurrentIndex(index, flags);
    scrollTo(index);
}

void DBGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    if (current.isValid())
        m_column = current.column();
    // moveToRow() can give up before its own syncCurrent(), when the editor's text is refused. The
    // view is then brought back from the event queue, once the present change has been fully
    // reported.
    if (m_syncing || !current.isValid() || !isOpen() || current.row() == query()->currentDisplayRow())
        return;
    // A move the key and mouse handlers did not make themselves (a view's own navigation).
    if (!moveToRow(current.row()))
        QMetaObject::invokeMethod(this, &DBGrid::syncCurrent, Qt::QueuedConnection);
}

void DBGrid::onFocusChanged(QWidget* old, QWidget* now)
{
    const bool wasInside = old && (old == this || isAncestorOf(old));
    const bool isInside = now && (now == this || isAncestorOf(now));
    // The focus may pass through no widget at all (one child window of the frame giving way to
    // another): where it lands next decides whether the grid was left.
    if (wasInside && !now) {
        m_focusInTransit = true;
        return;
    }
    // Leaving by way of no widget comes as two calls: (cell, null) sets m_focusInTransit, then
    // (null, other) counts as left. If the second call names the grid again, isInside stops it,
    // and the flag is cleared either way.
    const bool left = (wasInside || (!old && m_focusInTransit)) && now && !isInside;
    m_focusInTransit = false;
    // A message box or another program taking the focus is not leaving the grid.
    if (!left || now->window() != window() || !m_options.testFlag(Option::CancelOnExit))
        return;
    db::Query* q = query();
    if (q && q->state() == db::Query::State::Insert && !q->isModified())
        guarded([q] { q->cancel(); });
}

// --- moving ------------------------------------------------------------------------------

bool DBGrid::moveToRow(int row)
{
    if (!isOpen())
        return false;
    db::Query* q = query();
    const int count = q->displayRowCount();
    if (count == 0)
        return false;
    // Callers may pass rows beyond the ends: Page Up from row 3 can ask for -15 and gets 0.
    row = std::clamp(row, 0, count - 1);
    const int current = q->currentDisplayRow();
    if (row == current)
        return true;
    // Text goes over first, while the editor still exists; if it is refused, editor and row stay
    // as they are.
    if (!updateData())
        return false;
    dropEditor();
    // Display rows count a pending new row; the dataset's row numbers do not.
    const int recNo = (q->state() == db::Query::State::Insert && row > current ? row - 1 : row) + 1;
    // Record numbers start at 1. With a new row pending at display row 2, display row 4 is record
    // 4 and display row 1 is record 2; with none pending, display row 4 is record 5.
    const bool moved = guarded([&] { q->moveTo(recNo); });
    syncCurrent();
    return moved;
}

void DBGrid::moveDown()
{
    db::Query* q = query();
    const int current = q->currentDisplayRow();
    if (current + 1 < q->displayRowCount()) {
        moveToRow(current + 1);
        return;
    }
    if (!canAddRows())
        return;
    // A new row that holds nothing yet is not followed by another one. Text still in the editor
    // counts as content, because the dataset does not know of it before appendRow() hands it over.
    const bool editorChanged = m_editor && m_editor->isModified();
    if (q->state() == db::Query::State::Insert && !q->isModified() && !editorChanged)
        return;
    appendRow();
}

bool DBGrid::tabMove(bool forward)
{
    if (!isOpen() || m_model->columnCount() == 0)
        return false;
    QHeaderView* header = horizontalHeader();
    const int last = m_model->columnCount() - 1;
    // Columns can be dragged, so steps are made in visual positions and turned back into model
    // columns. With columns 0, 1, 2 dragged into the order 2, 0, 1, Tab from column 2 goes to
    // column 0.
    const int visual = header->visualIndex(std::clamp(m_column, 0, last));
    db::Query* q = query();
    const int row = q->currentDisplayRow();
    if (forward) {
        if (visual < last) {
            setCurrentColumn(header->logicalIndex(visual + 1));
            return true;
        }
        if (row + 1 < q->displayRowCount()) {
            // A refused move still returns true: the key is used up, and the focus stays with the
            // row that was not left.
            if (moveToRow(row + 1))
                setCurrentColumn(header->logicalIndex(0));
            return true;
        }
        if (!canAddRows() || row < 0)
            return false;
        // On a new row still empty, moveDown() adds nothing, and Tab just goes back to the row's
        // first cell.
        moveDown();
        setCurrentColumn(header->logicalIndex(0));
        return true;
    }
    if (visual > 0) {
        setCurrentColumn(header->logicalIndex(visual - 1));
        return true;
    }
    if (row > 0) {
        if (moveToRow(row - 1))
            setCurrentColumn(header->logicalIndex(last));
        return true;
    }
    return false;
}

void DBGrid::setCurrentColumn(int column)
{
    m_column = column;
    const QModelIndex current = currentIndex();
    if (current.isValid() && current.column() != column) {
        QItemSelectionModel::SelectionFlags flags = QItemSelectionModel::ClearAndSelect;
        if (m_options.testFlag(Option::RowSelect))
            flags |= QItemSelectionModel::Rows;
        selectionModel()->setCurrentIndex(m_model->index(current.row(), column), flags);
    }
    syncCurrent();
}

int DBGrid::pageRows() const
{
    // One row less than fits, so a row of the old page stays in sight: 400 pixels with rows of 20
    // give 19. The result is at least 1, so the page keys move even in a very low grid.
    return std::max(1, viewport()->height() / std::max(1, verticalHeader()->defaultSectionSize()) - 1);
}

// --- changing rows -----------------------------------------------------------------------

void DBGrid::appendRow()
{
    if (!updateData())
        return;
    dropEditor();
    db::Query* q = query();
    guarded([q] { q->append(); });
}

void DBGrid::insertRow()
{
    if (!updateData())
        return;
    dropEditor();
    db::Query* q = query();
    guarded([q] { q->insert(); });
}

void DBGrid::deleteRow()
{
    db::Query* q = query();
    if (m_readOnly || !q->canModify() || q->displayRowCount() == 0)
        return;
    dropEditor();
    guarded([&] {
        if (m_options.testFlag(Option::ConfirmDelete) && !messageBoxes().confirmOkCancel(kDeleteQuestion))
            return;
        q->deleteRecord();
    });
}

void DBGrid::cancelRow()
{
    db::Query* q = query();
    if (q->state() == db::Query::State::Edit || q->state() == db::Query::State::Insert)
        guarded([q] { q->cancel(); });
}

// --- keys and mouse ----------------------------------------------------------------------

void DBGrid::keyPressEvent(QKeyEvent* event)
{
    if (!isOpen()) {
        QTableView::keyPressEvent(event);
        return;
    }
    if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) {
        // Unhandled, the key moves the focus out of the grid.
        if (m_options.testFlag(Option::Tabs) && tabMove(event->key() == Qt::Key_Tab))
            event->accept();
        else
            event->ignore();
        return;
    }
    // Qt marks keypad keys with a modifier of their own; without this mask the keypad's arrows
    // would match none of the tests below.
    const auto modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const bool plain = modifiers == Qt::NoModifier;
    const bool control = modifiers == Qt::ControlModifier;
    const int row = query()->currentDisplayRow();
    bool handled = true;
    if (plain && event->key() == Qt::Key_Up)
        moveToRow(row - 1);
    else if (plain && event->key() == Qt::Key_Down)
        moveDown();
    else if (plain && event->key() == Qt::Key_PageUp)
        moveToRow(row - pageRows());
    else if (plain && event->key() == Qt::Key_PageDown)
        moveToRow(row + pageRows());
    else if (control && event->key() == Qt::Key_Home)
        moveToRow(0);
    else if (control && event->key() == Qt::Key_End)
        moveToRow(query()->displayRowCount() - 1);
    else if (plain && event->key() == Qt::Key_Insert && canAddRows())
        insertRow();
    else if (control && event->key() == Qt::Key_Delete)
        deleteRow();
    else if (plain && event->key() == Qt::Key_Escape)
        cancelRow();
    else
        handled = false;
    // A handled key must not reach QTableView, whose own navigation would move the view's cell a
    // second time.
    if (handled)
        event->accept();
    else
        QTableView::keyPressEvent(event);
}

void DBGrid::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid() || !isOpen() || index.row() == query()->currentDisplayRow()) {
        QTableView::mousePressEvent(event);
        return;
    }
    // Leaving the row may write it and re-read the rows, so the clicked place may then hold
    // another row: move the dataset first and follow it rather than the click.
    event->accept();
    // The column is set first, because syncCurrent() inside moveToRow() places the cell by it.
    m_column = index.column();
    moveToRow(index.row());
}

void DBGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    // A double click starts with a press, which has asked the dataset to move here. If this is
    // still not the current row, the move was refused or the rows changed, and no editor may open.
    if (index.isValid() && isOpen() && index.row() != query()->currentDisplayRow()) {
        event->accept();
        return;
    }
    QTableView::mouseDoubleClickEvent(event);
}

void DBGrid::keyboardSearch(const QString&)
{
    // Searching by typed letters would read every row of the table.
}

// --- cell editor -------------------------------------------------------------------------

QWidget* DBGrid::createCellEditor(QWidget* parent, const QModelIndex& index)
{
    db::Query* q = query();
    if (!q || !q->isActive() || index.row() != q->currentDisplayRow())
        return nullptr;
    // The row enters edit state before the editor exists, so a dataset that refuses does so before
    // anything is typed.
    if (!guarded([q] { q->edit(); }))
        return nullptr;
    auto* editor = new QLineEdit(parent);
    editor->setFrame(false);
    const int field = m_model->fieldOf(index.column());
    if (field >= 0 && q->fieldSize(field) > 0)
        CharacterLimit::install(editor)->setLimit(q->fieldSize(field));
    // m_editor turns null when the widget is deleted; m_editIndex follows its cell and turns
    // invalid when the model is reset or the row removed.
    m_editor = editor;
    m_editIndex = index;
    return editor;
}

bool DBGrid::updateData()
{
    if (!m_editor || !m_editor->isModified())
        return true;
    // The cell has gone from the model, so there is nowhere to write the text; clearing the flag
    // lets the caller go on.
    if (!m_editIndex.isValid()) {
        m_editor->setModified(false);
        return true;
    }
    if (!m_model->setData(m_editIndex, m_editor->text()))
        return false;
    // Tested again, because setData() may set off work that closes the editor.
    if (m_editor)
        m_editor->setModified(false);
    return true;
}

void DBGrid::dropEditor()
{
    if (m_editor)
        closeEditor(m_editor, QAbstractItemDelegate::NoHint);
}

void DBGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // Qt deletes the editor only later, so m_editor would not turn null in time by itself. It is
    // cleared before the base class moves the focus, and updateData() then finds nothing to write.
    if (editor == m_editor) {
        m_editor = nullptr;
        m_editIndex = QPersistentModelIndex();
    }
    QTableView::closeEditor(editor, hint);
}

void DBGrid::editorEscape()
{
    // The first Esc takes back what was typed into the cell; one on an unchanged cell gives up
    // the row's changes.
    const bool typed = m_editor && m_editor->isModified();
    // This clears m_editor, which is why the flag was read first.
    dropEditor();
    if (!typed)
        cancelRow();
}

void DBGrid::editorEnter()
{
    // Qt's own delegate commits on Enter only later, from the event queue; a key that follows
    // at once must find the text already in the row.
    if (updateData())
        dropEditor();
}

void DBGrid::editorTab(bool forward)
{
    if (!updateData())
        return;
    dropEditor();
    if (m_options.testFlag(Option::Tabs) && tabMove(forward))
        return;
    // QTableView's own version can turn this into another Tab key press and come back through
    // tabMove(), so QWidget's is called directly.
    QWidget::focusNextPrevChild(forward);
}

} // namespace controls
