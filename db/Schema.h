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

// The columns of each table by position, in table order, so code that reads a row of
// "SELECT * FROM" a table says which column it means: query.fieldText(users::DostupU).
// Schema.cpp checks at compile time that these agree with the tables below.
namespace users {
enum Column : int { ID = kKeyColumn, NameU, PassU, GroupU, DostupU, TriesU, BestU, ColumnCount };
}
namespace questions {
enum Column : int { ID = kKeyColumn, Question, Answer1, Answer2, Answer3, Answer4, RightAnswer, ColumnCount };
}

const Table& usersTable();
const Table& questionsTable();
const QList<const Table*>& tables();

// The table with this name, compared without regard to case, or nullptr.
const Table* findTable(const QString& name);

// Cuts text to a column's size, counted in characters; a surrogate pair is never split.
QString cutToSize(const QString& text, int size);

} // namespace db::schema
