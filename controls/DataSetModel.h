#pragma once

#include <QAbstractTableModel>
#include <QPointer>
#include <QStringList>

namespace controls {

class DataSource;

// The rows of a dataset as a table for a grid. Cells are read from the dataset only when a view
// asks for them, and the dataset reads its rows in pages, so a large table costs what the
// visible rows cost. The dataset announces a change after making it; the model keeps its own
// row count and, while it tells views about an inserted or removed row, still shows the rows as
// they were, so views and QAbstractItemModelTester see a consistent model.
class DataSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // What a masked column shows for any value that is not empty: neither the value nor its length.
    static const QString kMask;

    explicit DataSetModel(QObject* parent = nullptr);

    void setDataSource(DataSource* source);
    DataSource* dataSource() const;

    // The columns shown, by field name; an empty list shows every field of the result in order.
    void setFieldNames(const QStringList& names);
    void setMaskedField(const QString& name);
    // Whether cells may be edited at all; the dataset must allow changes too.
    void setEditable(bool editable);

    // The dataset's field shown in a column, or -1 (an unknown name, or no open dataset).
    int fieldOf(int column) const;
    // The column's title: the field name.
    QString titleOf(int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Puts the current row into edit mode and sets the field. Errors are shown, never thrown:
    // the caller is Qt's editor machinery. False when the dataset refused.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

private:
    void reset();
    void resolveFields();
    void onRowInserted(int row);
    void onRowRemoved(int row);
    void onRowChanged(int row);
    void updateIndicator();
    // The dataset's display row for a model row, or -1 for a row that is no longer there.
    int sourceRow(int row) const;
    QString indicatorText() const;
    // The current row holds a change the database refused (db::Query::isRefused()).
    bool refused() const;

    QPointer<DataSource> m_source;
    QStringList m_fieldNames;
    QString m_maskedName;
    bool m_editable = false;
    QList<int> m_fields;
    QStringList m_titles;
    int m_masked = -1;
    int m_rows = 0;
    int m_hiddenRow = -1;  // a dataset row not yet announced to views
    int m_phantomRow = -1; // a model row whose dataset row is already gone
    int m_indicatorRow = -1;
};

} // namespace controls
