#pragma once

#include <QObject>
#include <QPointer>

namespace db {
class Query;
}

namespace controls {

// Links data-aware controls to a dataset. Controls bind to the data source, not to the dataset,
// so a window can point all its controls at another dataset in one place; the source passes the
// dataset's events on to them.
class DataSource : public QObject {
    Q_OBJECT
public:
    explicit DataSource(QObject* parent = nullptr);

    void setDataSet(db::Query* query);
    db::Query* dataSet() const;

signals:
    // Another dataset was linked, or none.
    void dataSetChanged();
    // The dataset's events, as db::Query names them.
    void currentChanged();
    void stateChanged();
    void fieldChanged(int column);
    void updateData();
    void rowsReset();
    void rowChanged(int displayRow);
    void rowInserted(int displayRow);
    void rowRemoved(int displayRow);

private:
    QPointer<db::Query> m_query;
};

} // namespace controls
