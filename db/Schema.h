#pragma once

#include <QList>
#include <QString>

// The two tables of the exam database: columns in table order, their sizes and defaults.
// Column 0 of each table is its integer key; every other column holds text cut to its size.
namespace db::schema {

enum class ColumnType { Integer, Text };

struct Column {
    QString name;
    ColumnType type = ColumnType::Text;
    int size = 0;         // characters a text column holds; 0 for the key
    QString defaultValue; // used for rows added without a value, when hasDefault
    bool hasDefault = false;
};

struct Table {
    QString name;
    QList<Column> columns;
    QStringList indexedColumns; // columns with an index of their own

    // Position of the column with this name (case-insensitive), or -1.
    int indexOf(const QString& column) const;
};

inline constexpr int kKeyColumn = 0;

const Table& usersTable();
const Table& questionsTable();
const QList<const Table*>& tables();

// The table with this name, compared without regard to case, or nullptr.
const Table* findTable(const QString& name);

// Cuts text to a column's size, counted in characters; a surrogate pair is never split.
QString cutToSize(const QString& text, int size);

} // namespace db::schema
