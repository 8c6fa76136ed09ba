#pragma once

#include "formats/CsvFile.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>

// What an import would write, told instead of written, so that a window can show it before the
// person agrees. An import given a preview runs as it always does: it reads the whole file, checks
// every row and what the database holds, and refuses with the same problems; only where it would
// write a row it hands the row's values here, and it ends without a commit. Nothing is written:
// no row, no picture, no key generator moved on. The slow hashing of passwords is left for the
// import itself, as a preview never shows them.
namespace core {

class ImportPreview {
public:
    // The rows kept of each table, the first ones the file gives.
    static constexpr int kRowsKept = 20;

    struct Table {
        QString name;        // the table the rows would go into
        QStringList columns; // of the values, in their order: the key only where the file's are kept
        // The first kRowsKept rows as they would be bound: texts as stored, no value as a null, a
        // picture as its bytes (it is stored once, under a key of its own), a password as a null.
        QList<QVariantList> rows;
        qint64 count = 0; // every row that would be written
    };

    // A row the import would write into `table`; `columns` name its values.
    void add(const QString& table, const QStringList& columns, const QVariantList& values);
    const QList<Table>& tables() const { return m_tables; }
    // The rows that would go into `table`; 0 when none would.
    qint64 count(const QString& table) const;

    // How a CSV file is read, as the import reads it: decoded from which encoding, split at which
    // delimiter. Told by the import before it parses; unknown for a file that is not even that far.
    void readCsv(const QByteArray& bytes, formats::csv::Encoding encoding, const QStringList& knownColumns,
                 char delimiter);
    const std::optional<formats::csv::Reading>& csvReading() const { return m_csv; }

private:
    QList<Table> m_tables;
    std::optional<formats::csv::Reading> m_csv;
};

} // namespace core
