#pragma once

#include <QObject>
#include <QPointer>
#include <exception>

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

    // A control bound here failed to read the dataset while following it: painting a cell,
    // showing the current row. Such reads run outside any handler and repeat with every repaint,
    // so the error display shows the first failure only, once the current event is done (never
    // from inside a paint), and no other until the rows are reset (the dataset opened, closed or
    // re-read) or another dataset is linked.
    void reportReadError(const std::exception_ptr& error) noexcept;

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
    void refusedChanged();
    void rowInserted(int displayRow);
    void rowRemoved(int displayRow);

private:
    QPointer<db::Query> m_query;
    bool m_readFailed = false;
};

} // namespace controls
