#pragma once

#include "db/Schema.h"
#include "db/Session.h"

#include <QBitArray>
#include <QString>
#include <QStringList>
#include <QVariantList>

// The statements the dataset runs on one table, built from the table, the columns of its
// condition and the engine's dialect alone, so they need no database to be checked. Every value
// is bound: a statement's `values` are in the order of its placeholders.
namespace db::rowsql {

// The ways a page of rows is read. Every kind first binds the values of the condition's columns,
// in their order, and then:
//   AscendingFrom   LIMIT, OFFSET from the first row by key
//   DescendingFrom  LIMIT, OFFSET from the last row by key (the rows come last first)
//   AfterKey        the key the page follows, LIMIT
//   BeforeKey       the key the page precedes, LIMIT (the rows come last first)
enum class PageRead { AscendingFrom, DescendingFrom, AfterKey, BeforeKey };

struct Statement {
    QString sql;
    QVariantList values;
};

QString selectPage(const schema::Table& table, const QStringList& whereColumns, PageRead kind);

// Every column of the one row with the key bound as its only value.
QString selectByKey(const schema::Table& table);

// The rows matching the condition's columns; with keysBelow, only those whose key is below one
// more value bound after the condition's.
QString countRows(const schema::Table& table, const QStringList& whereColumns, bool keysBelow = false);

// "Equal, where NULL equals NULL" in the dialect: to follow a column's name, then a value.
QString nullSafeEquals(Dialect dialect);

// Holds when every column still holds the value of `original`; appends those values to `values`.
QString conflictCondition(const schema::Table& table, const QVariantList& original, Dialect dialect,
                          QVariantList& values);

// Adds a row with the columns marked in `given` that hold a value (the table's defaults fill the
// rest) and gives back its key as the one result column.
Statement insertReturningKey(const schema::Table& table, const QVariantList& row, const QBitArray& given);

// Sets the columns marked in `changed` whose value differs from `original`, on the row that still
// holds every value of `original`. An empty statement when no column differs.
Statement updateRow(const schema::Table& table, const QVariantList& original, const QVariantList& row,
                    const QBitArray& changed, Dialect dialect);

// Removes the row that still holds every value of `original`.
Statement deleteRow(const schema::Table& table, const QVariantList& original, Dialect dialect);

} // namespace db::rowsql
