#include "controls/DataSource.h"

#include "controls/Guard.h"
#include "db/Query.h"

namespace controls {

DataSource::DataSource(QObject* parent) : QObject(parent) {}

db::Query* DataSource::dataSet() const
{
    return m_query;
}

void DataSource::setDataSet(db::Query* query)
{
    if (m_query == query)
        return;
    if (m_query)
        disconnect(m_query, nullptr, this, nullptr);
    m_query = query;
    m_readFailed = false;
    if (query) {
        // Before the rows reach the controls, so a read that fails again after the reset is shown.
        connect(query, &db::Query::rowsReset, this, [this] { m_readFailed = false; });
        connect(query, &db::Query::currentChanged, this, &DataSource::currentChanged);
        connect(query, &db::Query::stateChanged, this, &DataSource::stateChanged);
        connect(query, &db::Query::fieldChanged, this, &DataSource::fieldChanged);
        connect(query, &db::Query::updateRecordRequested, this, &DataSource::updateData);
        connect(query, &db::Query::rowsReset, this, &DataSource::rowsReset);
        connect(query, &db::Query::rowChanged, this, &DataSource::rowChanged);
        connect(query, &db::Query::refusedChanged, this, &DataSource::refusedChanged);
        connect(query, &db::Query::rowInserted, this, &DataSource::rowInserted);
        connect(query, &db::Query::rowRemoved, this, &DataSource::rowRemoved);
        connect(query, &QObject::destroyed, this, [this] { emit dataSetChanged(); });
    }
    emit dataSetChanged();
}

void DataSource::reportReadError(const std::exception_ptr& error) noexcept
{
    if (m_readFailed)
        return;
    m_readFailed = true;
    try {
        QMetaObject::invokeMethod(
            this, [error] { showException(error); }, Qt::QueuedConnection);
    } catch (...) {
        // Out of memory for the queued call: the error goes unshown rather than ending the program.
    }
}

} // namespace controls
