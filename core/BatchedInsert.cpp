/*
 * Passes import rows either to a preview or to the database layer's row inserter, which may hold
 * rows back and write several at once. Each row's tag is kept while the row is held, so a failure
 * can name the range concerned. The caller adds every row and then calls finish(), without which
 * held rows stay unwritten.
 */
#include "core/BatchedInsert.h"

#include "core/FileOperation.h"
#include "core/ImportPreview.h"
#include "core/Language.h"

using namespace Qt::StringLiterals;

namespace core {

BatchedInsert::BatchedInsert(const QSqlDatabase& database, const QString& table, const QStringList& columns,
                             RowNames names, ImportPreview* preview)
try : m_names(std::move(names)), m_preview(preview), m_table(table), m_columns(columns) {
    if (!m_preview)
        m_inserter.emplace(database, table, columns, db::LockedError::Operation::Save);
} catch (const db::LockedError&) {
    // Passed on unchanged, ahead of the general handler, so that callers can still tell a lock
    // from other failures.
    throw;
} catch (const db::DatabaseError& e) {
    throw OperationError(e.text());
}

void BatchedInsert::fail(const db::DatabaseError& error) const
{
    throw OperationError(
        Tr::tr("cannot write %1: %2").arg(m_names(m_tags.constFirst(), m_tags.constLast()), error.translated()));
}

void BatchedInsert::add(const QVariantList& values, qint64 tag)
{
    if (m_preview) {
        m_preview->add(m_table, m_columns, values);
        ++m_added;
        return;
    }
    // Recorded before the row is added, as this very call may write the batch and fail; fail()
    // also needs at least one tag.
    m_tags.append(tag);
    try {
        m_inserter->add(values);
    } catch (const db::LockedError&) {
        throw;
    } catch (const db::DatabaseError& e) {
        fail(e);
    }
    ++m_added;
    // Nothing held means the batch was written, so the next message starts from the next row.
    if (m_inserter->heldRows() == 0)
        m_tags.clear();
}

qint64 BatchedInsert::finish()
{
    if (m_preview)
        return m_added;
    try {
        m_inserter->finish();
    } catch (const db::LockedError&) {
        throw;
    } catch (const db::DatabaseError& e) {
        fail(e);
    }
    m_tags.clear();
    return m_added;
}

} // namespace core
