#include "controls/DataSource.h"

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
    if (query) {
        connect(query, &db::Query::currentChanged, this, &DataSource::currentChanged);
        connect(query, &db::Query::stateChanged, this, &DataSource::stateChanged);
        connect(query, &db::Query::fieldChanged, this, &DataSource::fieldChanged);
        connect(query, &db::Query::updateRecordRequested, this, &DataSource::updateData);
        connect(query, &db::Query::rowsReset, this, &DataSource::rowsReset);
        connect(query, &db::Query::rowChanged, this, &DataSource::rowChanged);
        connect(query, &db::Query::rowInserted, this, &DataSource::rowInserted);
        connect(query, &db::Query::rowRemoved, this, &DataSource::rowRemoved);
        connect(query, &QObject::destroyed, this, [this] { emit dataSetChanged(); });
    }
    emit dataSetChanged();
}

} // namespace controls
