#pragma once

#include "db/InsertRows.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <optional>

// The rows of an import written as they come, through the database layer's row writer
// (db::sql::RowInserter), with a failure told in the words of the file: which of its rows the
// engine refused. Inside the import's transaction.
namespace core {

class ImportPreview;

class BatchedInsert {
public:
    // Names the rows tagged `first` to `last` in a message ("line 12 to line 75"): each row comes
    // with a number of the caller's (its line, its place in the file), made into words only when a
    // message needs them.
    using RowNames = std::function<QString(qint64 first, qint64 last)>;

    // Into `columns` of `table`. A failing statement is an OperationError "cannot write <rows>:
    // <the engine's words>", the rows named by `names`. With a preview, the rows go there instead
    // and no statement is even prepared.
    BatchedInsert(const QSqlDatabase& database, const QString& table, const QStringList& columns, RowNames names,
                  ImportPreview* preview = nullptr);

    // The row's values in the order of the columns.
    void add(const QVariantList& values, qint64 tag);
    // Writes the rows still held; returns every row written.
    qint64 finish();
    qint64 written() const { return m_added - (m_inserter ? m_inserter->heldRows() : 0); }

private:
    [[noreturn]] void fail(const db::DatabaseError& error) const;

    RowNames m_names;
    ImportPreview* m_preview;
    QString m_table;
    QStringList m_columns;
    std::optional<db::sql::RowInserter> m_inserter;
    QList<qint64> m_tags; // of the rows held, and of the row being added
    qint64 m_added = 0;
};

} // namespace core
