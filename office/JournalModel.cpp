/*
 * Feeds a table view from the journal through core::journal::Pages. open() makes a new Pages for a
 * filter, takes the count and the first page, and the view then pulls further pages through
 * canFetchMore and fetchMore. The rows change only between the begin and end calls of
 * QAbstractItemModel, which keeps attached views in step with them.
 */
#include "office/JournalModel.h"

#include "controls/Guard.h"

using namespace Qt::StringLiterals;

namespace office {

JournalModel::JournalModel(QObject* parent) : QAbstractTableModel(parent) {}

void JournalModel::open(const db::Connection& connection, const core::journal::Filter& filter)
{
    beginResetModel();
    m_rows.clear();
    m_total = 0;
    m_failed = false;
    // The argument may be a reference to m_filter itself, as when the page refreshes with
    // filter(), so m_filter must not be cleared before this point.
    m_filter = filter;
    m_pages = std::make_unique<core::journal::Pages>(connection, filter);
    try {
        m_total = m_pages->count();
        m_rows = m_pages->next(kPageSize);
    } catch (...) {
        // The reset has to be closed before the exception leaves, or attached views would stay in
        // the middle of it.
        m_pages.reset();
        m_total = 0;
        m_rows.clear();
        endResetModel();
        throw;
    }
    endResetModel();
}

void JournalModel::close()
{
    beginResetModel();
    m_pages.reset();
    m_rows.clear();
    m_total = 0;
    endResetModel();
}

qint64 JournalModel::fetched() const
{
    return m_pages ? m_pages->fetched() : 0;
}

int JournalModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int JournalModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant JournalModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const core::journal::Entry& e = m_rows.at(index.row());
    if (role == Qt::TextAlignmentRole)
        return index.column() == Id || index.column() == Result ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                                                : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)
        return {};
    switch (index.column()) {
    case Id:
        return QString::number(e.id);
    case Finished:
        return e.finishedAt.toLocalTime().toString(u"dd.MM.yyyy HH:mm:ss"_s);
    case Login:
        return e.login;
    case Workstation:
        return e.workstation;
    case Mode:
        return core::journal::modeText(e.mode);
    case Ticket:
        return e.ticket;
    case Result:
        return u"%1 из %2"_s.arg(e.rightAnswers).arg(e.questions);
    case Verdict:
        return core::journal::outcomeText(e);
    default:
        return {};
    }
}

QVariant JournalModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // The titles stand in the order of the Column enum; a new column needs its title at the same
    // place.
    static const QStringList titles{u"№"_s,       u"Окончание"_s, u"Логин"_s,     u"Рабочее место"_s,
                                    u"Экзамен"_s, u"Билеты"_s,    u"Результат"_s, u"Итог"_s};
    return titles.value(section);
}

bool JournalModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && m_pages && !m_pages->atEnd() && !m_failed;
}

void JournalModel::fetchMore(const QModelIndex& parent)
{
    if (!canFetchMore(parent))
        return;
    // The page is read before beginInsertRows, so a failure leaves no insertion half announced.
    QList<core::journal::Entry> more;
    try {
        more = m_pages->next(kPageSize);
    } catch (...) {
        // Shown after the grid's event, once: the grid asks again only once the filter is opened anew.
        m_failed = true;
        controls::reportReadError(nullptr, std::current_exception());
        return;
    }
    if (more.isEmpty())
        return;
    // The last index is inclusive: 100 rows held and 100 more give 100 to 199. An empty page would
    // give a last index below the first, hence the return above.
    beginInsertRows({}, int(m_rows.size()), int(m_rows.size() + more.size()) - 1);
    m_rows += more;
    endInsertRows();
}

} // namespace office
