/*
 * Presents the rows of the query behind a DataSource as a Qt table model. Signals of the source
 * lead either to reset(), which resolves the columns and takes over the row count and current row,
 * or to handlers that announce a single row and fall back to reset() when the counts disagree.
 * Views are told m_rows, which can briefly differ from the dataset's own count, and sourceRow()
 * bridges that gap while a change is being announced. Cell reads run through followed() and edits
 * through guarded(), so an exception raised there does not reach the calling view.
 */
#include "controls/DataSetModel.h"

#include "controls/DataSource.h"
#include "controls/Guard.h"
#include "controls/NotSavedNote.h"
#include "db/Query.h"

#include <QColor>

using namespace Qt::StringLiterals;

namespace controls {

const QString DataSetModel::kMask = u"********"_s;

namespace {

// The row whose change the database refused: its mark and its cells stand out.
const QColor kRefusedMark(0xb0, 0x00, 0x00);
const QColor kRefusedRow(0xff, 0xdc, 0xdc);

} // namespace

DataSetModel::DataSetModel(QObject* parent) : QAbstractTableModel(parent) {}

void DataSetModel::setDataSource(DataSource* source)
{
    if (m_source == source)
        return;
    // The connections below have this model as their context object, so disconnecting by receiver
    // removes the lambdas too.
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    if (source) {
        connectFollowing(source, &DataSource::dataSetChanged, this, [this] { reset(); });
        connectFollowing(source, &DataSource::rowsReset, this, [this] { reset(); });
        connectFollowing(source, &DataSource::rowInserted, this, [this](int row) { onRowInserted(row); });
        connectFollowing(source, &DataSource::rowRemoved, this, [this](int row) { onRowRemoved(row); });
        connectFollowing(source, &DataSource::rowChanged, this, [this](int row) { onRowChanged(row); });
        connectFollowing(source, &DataSource::currentChanged, this, [this] { updateIndicator(); });
        connectFollowing(source, &DataSource::stateChanged, this, [this] { updateIndicator(); });
        // The indicator is updated first, so that m_indicatorRow names the row whose cells are
        // then repainted; their background depends on the refusal, not just the header mark.
        connectFollowing(source, &DataSource::refusedChanged, this, [this] {
            updateIndicator();
            onRowChanged(m_indicatorRow);
        });
    }
    reset();
}

DataSource* DataSetModel::dataSource() const
{
    return m_source;
}

void DataSetModel::setFieldNames(const QStringList& names)
{
    m_fieldNames = names;
    // Without this, resolveFields() could carry the columns of the old list over when the new list
    // is empty and the result is closed.
    m_titles.clear();
    reset();
}

void DataSetModel::setMaskedField(const QString& name)
{
    m_maskedName = name;
    reset();
}

void DataSetModel::setEditable(bool editable)
{
    m_editable = editable;
}

int DataSetModel::fieldOf(int column) const
{
    return column >= 0 && column < m_fields.size() ? m_fields.at(column) : -1;
}

QString DataSetModel::titleOf(int column) const
{
    return m_titles.value(column);
}

void DataSetModel::resolveFields()
{
    const db::Query* query = m_source ? m_source->dataSet() : nullptr;
    const bool active = query && query->isActive();
    QStringList titles;
    m_fields.clear();
    if (m_fieldNames.isEmpty()) {
        // Testing `active` first also keeps a null query from being dereferenced.
        for (int field = 0; active && field < query->fieldCount(); ++field) {
            m_fields.append(field);
            titles.append(query->fieldName(field));
        }
        // A closed result keeps the columns it had, so closing and reopening it (as every
        // window does when it is opened again) keeps the widths and order the user gave them.
        if (!active) {
            // Three kept titles give the fields {-1, -1, -1}: the columns stay, but data() returns
            // nothing for them.
            titles = m_titles;
            m_fields = QList<int>(titles.size(), -1);
        }
    } else {
        for (const QString& name : m_fieldNames) {
            const int field = active ? query->findField(name) : -1;
            m_fields.append(field);
            // An unknown name, or any name while the result is closed, keeps its column under the
            // name as given; a field that is found supplies its own spelling.
            titles.append(field >= 0 ? query->fieldName(field) : name);
        }
    }
    m_titles = titles;
    m_masked = -1;
    // The mask is matched by title, not by field number, so it also applies to columns kept from a
    // closed result.
    if (!m_maskedName.isEmpty()) {
        for (int column = 0; column < m_titles.size(); ++column) {
            if (m_titles.at(column).compare(m_maskedName, Qt::CaseInsensitive) == 0)
                m_masked = column;
        }
    }
}

void DataSetModel::reset()
{
    // Columns, row count and indicator change together between the begin and end calls, because
    // views drop everything they remember about the model there.
    beginResetModel();
    resolveFields();
    const db::Query* query = m_source ? m_source->dataSet() : nullptr;
    m_rows = query ? query->displayRowCount() : 0;
    m_hiddenRow = m_phantomRow = -1;
    m_indicatorRow = query ? query->currentDisplayRow() : -1;
    endResetModel();
}

void DataSetModel::onRowInserted(int row)
{
    const db::Query* query = m_source->dataSet();
    // The dataset already holds the new row, so with 5 known rows it must now report 6; `row` may
    // equal m_rows, which appends. Any other count cannot be told as one insertion, and the model
    // starts afresh.
    if (row < 0 || row > m_rows || query->displayRowCount() != m_rows + 1) {
        reset();
        return;
    }
    // Views may read cells from inside beginInsertRows(), when they must still see the old rows.
    // The new row stays hidden until that call returns, and m_rows grows only before
    // endInsertRows().
    m_hiddenRow = row;
    beginInsertRows({}, row, row);
    m_hiddenRow = -1;
    ++m_rows;
    endInsertRows();
    updateIndicator();
}

void DataSetModel::onRowRemoved(int row)
{
    const db::Query* query = m_source->dataSet();
    // Unlike an insertion, `row` must be an existing model row, so m_rows itself is out of range.
    if (row < 0 || row >= m_rows || query->displayRowCount() != m_rows - 1) {
        reset();
        return;
    }
    // The dataset has already dropped the row, but until beginRemoveRows() returns the model still
    // counts it; its cells read as empty meanwhile.
    m_phantomRow = row;
    beginRemoveRows({}, row, row);
    m_phantomRow = -1;
    --m_rows;
    endRemoveRows();
    updateIndicator();
}

void DataSetModel::onRowChanged(int row)
{
    // With no columns the last index would be invalid, so nothing is emitted.
    if (row >= 0 && row < m_rows && !m_fields.isEmpty())
        emit dataChanged(index(row, 0), index(row, int(m_fields.size()) - 1));
}

void DataSetModel::updateIndicator()
{
    const db::Query* query = m_source ? m_source->dataSet() : nullptr;
    const int old = m_indicatorRow;
    m_indicatorRow = query ? query->currentDisplayRow() : -1;
    if (old >= 0 && old < m_rows && old != m_indicatorRow)
        emit headerDataChanged(Qt::Vertical, old, old);
    // Emitted even when the row is the same, since a change of state alone can alter its mark.
    if (m_indicatorRow >= 0 && m_indicatorRow < m_rows)
        emit headerDataChanged(Qt::Vertical, m_indicatorRow, m_indicatorRow);
}

int DataSetModel::sourceRow(int row) const
{
    // With row 2 hidden, model rows 0, 1, 2 read dataset rows 0, 1, 3. With row 2 a phantom, model
    // rows 1, 2, 3 give 1, -1, 2. Outside an announcement both are -1 and rows map to themselves.
    if (m_hiddenRow >= 0)
        return row < m_hiddenRow ? row : row + 1;
    if (m_phantomRow >= 0)
        return row < m_phantomRow ? row : row == m_phantomRow ? -1 : row - 1;
    return row;
}

QString DataSetModel::indicatorText() const
{
    // Tested before the state, so a refused row shows this mark even while it is being edited or
    // inserted.
    if (m_source->dataSet()->isRefused())
        return u"!"_s;
    switch (m_source->dataSet()->state()) {
    case db::Query::State::Edit:
        return u"I"_s;
    case db::Query::State::Insert:
        return u"*"_s;
    default:
        return u"\u25B6"_s;
    }
}

int DataSetModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int DataSetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_fields.size());
}

QVariant DataSetModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows)
        return {};
    if (role == Qt::BackgroundRole)
        return index.row() == m_indicatorRow && refused() ? QVariant(kRefusedRow) : QVariant();
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    const int row = sourceRow(index.row());
    const int field = fieldOf(index.column());
    if (row < 0 || field < 0)
        return {};
    // Views ask while painting, outside any handler: a row that cannot be read shows empty.
    QString text;
    if (!followed(m_source, [&] { text = m_source->dataSet()->displayText(row, field); }))
        return {};
    // An editor asking for the edit role gets an empty string, so the stored value is not handed
    // to it; for display, an empty value stays distinguishable from a masked one.
    if (index.column() == m_masked)
        return text.isEmpty() || role == Qt::EditRole ? QString() : kMask;
    return text;
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal) {
        if (role == Qt::DisplayRole && section >= 0 && section < m_titles.size())
            return m_titles.at(section);
        return {};
    }
    if (section < 0 || section >= m_rows)
        return {};
    if (role == Qt::DisplayRole) {
        QString text;
        // When the read fails, the text stays empty and the header shows no mark.
        if (section == m_indicatorRow)
            followed(m_source, [&] { text = indicatorText(); });
        return text;
    }
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (section == m_indicatorRow && refused()) {
        if (role == Qt::ForegroundRole)
            return kRefusedMark;
        if (role == Qt::ToolTipRole)
            return NotSavedNote::kText;
    }
    return {};
}

bool DataSetModel::refused() const
{
    const db::Query* query = m_source ? m_source->dataSet() : nullptr;
    return query && query->isRefused();
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    const db::Query* query = m_source ? m_source->dataSet() : nullptr;
    if (m_editable && query && query->canModify() && fieldOf(index.column()) >= 0 && index.column() != m_masked)
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool DataSetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    db::Query* query = m_source ? m_source->dataSet() : nullptr;
    const int field = fieldOf(index.column());
    if (!query || !index.isValid() || role != Qt::EditRole || field < 0 || index.column() == m_masked)
        return false;
    // The edit goes to the dataset's current row, so a value meant for any other row is turned
    // down instead of landing in the wrong record.
    if (sourceRow(index.row()) != query->currentDisplayRow())
        return false;
    // If edit() throws, the field is not set; guarded() shows the error and returns false.
    return guarded([&] {
        query->edit();
        query->setFieldText(field, value.toString());
    });
}

} // namespace controls
