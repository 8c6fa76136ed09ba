#pragma once

#include "formats/Problems.h"

#include <QAbstractTableModel>

namespace office {

// Every problem of a refused import as a grid: where it is, the column at fault, what is wrong, in
// the file's order. A file with a fault in every row lists them all without an item per cell.
class ProblemsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Where, ColumnName, Text, ColumnCount };

    explicit ProblemsModel(QObject* parent = nullptr);

    void setProblems(const formats::Problems& problems);
    const formats::Problems& problems() const { return m_problems; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    formats::Problems m_problems;
};

} // namespace office
