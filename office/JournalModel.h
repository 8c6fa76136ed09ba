#pragma once

#include "core/Journal.h"

#include <QAbstractTableModel>
#include <memory>

namespace office {

// The journal's rows for a grid: newest first, a page read by key each time the grid reaches the
// end of the rows read so far (fetchMore), so a journal of a million attempts opens and scrolls as
// one of a hundred does. What was read stays for the grid; nothing is read that was not reached.
class JournalModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Id, Finished, Login, Workstation, Mode, Ticket, Result, Verdict, ColumnCount };

    // Rows read at a time: a few screens.
    static constexpr int kPageSize = 100;

    explicit JournalModel(QObject* parent = nullptr);

    // Reads the first page of `filter` and counts its rows. Engine errors are DatabaseErrors; the
    // model is then empty.
    void open(const db::Connection& connection, const core::journal::Filter& filter);
    void close();

    const core::journal::Filter& filter() const { return m_filter; }
    // The rows matching the filter, as counted when it was opened.
    qint64 total() const { return m_total; }
    const core::journal::Entry& entry(int row) const { return m_rows.at(row); }
    // Rows read from the database since the filter was opened.
    qint64 fetched() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    // The grid calls it from painting and scrolling: a failure is shown in the error display after
    // the grid's event, never thrown, and the rows read so far stay.
    void fetchMore(const QModelIndex& parent) override;

private:
    std::unique_ptr<core::journal::Pages> m_pages;
    core::journal::Filter m_filter;
    QList<core::journal::Entry> m_rows;
    qint64 m_total = 0;
    bool m_failed = false;
};

} // namespace office
