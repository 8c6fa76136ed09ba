/*
 * Gathers the rows an import hands over, grouped by table in the order the tables first appear,
 * and notes how its CSV file is read. Tables are found by a linear search on their name.
 */
#include "core/ImportPreview.h"

#include <algorithm>

namespace core {

void ImportPreview::add(const QString& table, const QStringList& columns, const QVariantList& values)
{
    auto found = std::find_if(m_tables.begin(), m_tables.end(), [&](const Table& t) { return t.name == table; });
    if (found == m_tables.end()) {
        m_tables.append(Table{table, columns, {}, 0});
        // Appending may move the list's storage, so the iterator is taken anew.
        found = m_tables.end() - 1;
    }
    // Beyond the limit only the count grows: 25 rows leave 20 kept and a count of 25.
    if (found->rows.size() < kRowsKept)
        found->rows.append(values);
    ++found->count;
}

qint64 ImportPreview::count(const QString& table) const
{
    for (const Table& t : m_tables) {
        if (t.name == table)
            return t.count;
    }
    return 0;
}

void ImportPreview::readCsv(const QByteArray& bytes, formats::csv::Encoding encoding, const QStringList& knownColumns,
                            char delimiter)
{
    try {
        m_csv = formats::csv::settle(bytes, encoding, knownColumns, delimiter);
    } catch (const formats::csv::Error&) {
        // The import's own reading names the fault, with everything else it finds.
        m_csv.reset();
    }
}

} // namespace core
