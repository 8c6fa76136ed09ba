#include "core/BatchedInsert.h"

#include "core/FileOperation.h"
#include "db/SqlToolkit.h"

using namespace Qt::StringLiterals;
using db::sql::engineText;
using db::sql::quoteIdentifier;

namespace core {

namespace {

QString insertStatement(const QString& table, const QStringList& columns, qsizetype rows)
{
    QStringList names;
    for (const QString& column : columns)
        names.append(quoteIdentifier(column));
    const QString row = u"("_s + QStringList(columns.size(), u"?"_s).join(u", "_s) + u")"_s;
    return u"INSERT INTO %1 (%2) VALUES %3"_s.arg(quoteIdentifier(table), names.join(u", "_s),
                                                  QStringList(rows, row).join(u", "_s));
}

} // namespace

BatchedInsert::BatchedInsert(const QSqlDatabase& database, const QString& table, const QStringList& columns,
                             RowNames names)
    : m_batch(database), m_single(database), m_columns(columns.size()), m_names(std::move(names))
{
    if (!m_batch.prepare(insertStatement(table, columns, kBatch)))
        throw OperationError(engineText(m_batch));
    if (!m_single.prepare(insertStatement(table, columns, 1)))
        throw OperationError(engineText(m_single));
    m_tags.reserve(kBatch);
}

void BatchedInsert::add(const QVariantList& values, qint64 tag)
{
    const int first = int(m_tags.size() * m_columns);
    for (qsizetype c = 0; c < m_columns; ++c)
        m_batch.bindValue(first + int(c), values.at(c));
    m_tags.append(tag);
    if (m_tags.size() == kBatch) {
        exec(m_batch, m_tags.constFirst(), m_tags.constLast(), kBatch);
        m_tags.clear();
    }
}

qint64 BatchedInsert::finish()
{
    for (qsizetype r = 0; r < m_tags.size(); ++r) {
        for (qsizetype c = 0; c < m_columns; ++c)
            m_single.bindValue(int(c), m_batch.boundValue(int(r * m_columns + c)));
        exec(m_single, m_tags.at(r), m_tags.at(r), 1);
    }
    m_tags.clear();
    return m_written;
}

void BatchedInsert::exec(QSqlQuery& insert, qint64 firstTag, qint64 lastTag, qsizetype rows)
{
    if (!insert.exec())
        throw OperationError(u"cannot write %1: %2"_s.arg(m_names(firstTag, lastTag), engineText(insert)));
    m_written += rows;
}

} // namespace core
