/*
 * Serves a stored copy of the problems to a table view, working out each cell on request from the
 * row's problem and the column. Nothing is edited through it; setProblems() replaces the whole
 * list.
 */
#include "office/ProblemsModel.h"

using namespace Qt::StringLiterals;

namespace office {

ProblemsModel::ProblemsModel(QObject* parent) : QAbstractTableModel(parent) {}

void ProblemsModel::setProblems(const formats::Problems& problems)
{
    // The list may change only between these two calls, which make attached views drop their old
    // indexes and read the rows anew.
    beginResetModel();
    m_problems = problems;
    endResetModel();
}

int ProblemsModel::rowCount(const QModelIndex& parent) const
{
    // A cell has no children in a flat table, so a valid parent gives no rows.
    return parent.isValid() ? 0 : int(m_problems.count());
}

int ProblemsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ProblemsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_problems.count())
        return {};
    const formats::Problem& p = m_problems.all().at(index.row());
    // The tooltip is the same in each column: the whole problem, even where a cell cuts its text
    // short.
    if (role == Qt::ToolTipRole)
        return p.toString();
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case Where:
        return p.where;
    case ColumnName:
        return p.column;
    case Text:
        return p.text;
    default:
        return {};
    }
}

QVariant ProblemsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case Where:
        return u"Где"_s;
    case ColumnName:
        return u"Столбец"_s;
    case Text:
        return u"Что не так"_s;
    default:
        return {};
    }
}

} // namespace office
