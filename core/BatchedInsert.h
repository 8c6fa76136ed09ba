#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

// Rows written several to a statement: the engine and the driver then do their per-statement work
// once for the batch, which is most of the cost of a row. For the imports, inside their
// transaction; the batch stays far below both engines' limit on bound values.
namespace core {

class BatchedInsert {
public:
    static constexpr qsizetype kBatch = 64;

    // Names the rows tagged `first` to `last` in a message ("line 12 to line 75"): each row comes
    // with a number of the caller's (its line, its place in the file), made into words only when a
    // message needs them.
    using RowNames = std::function<QString(qint64 first, qint64 last)>;

    // Into `columns` of `table`. A failing statement is an OperationError "cannot write <rows>:
    // <the engine's words>", the rows named by `names`.
    BatchedInsert(const QSqlDatabase& database, const QString& table, const QStringList& columns, RowNames names);

    // The row's values in the order of the columns; written once a batch is full.
    void add(const QVariantList& values, qint64 tag);
    // Writes the rows still held; returns every row written.
    qint64 finish();
    qint64 written() const { return m_written; }

private:
    void exec(QSqlQuery& insert, qint64 firstTag, qint64 lastTag, qsizetype rows);

    // The rows of the batch not yet written are bound to it as they come, and only their tags kept:
    // rows left at the end are taken from there one by one.
    QSqlQuery m_batch;
    QSqlQuery m_single;
    qsizetype m_columns;
    RowNames m_names;
    QList<qint64> m_tags;
    qint64 m_written = 0;
};

} // namespace core
