/*
 * Builds parameterised SQL for one table, with names quoted and values left as placeholders. The
 * read functions return text alone and the caller binds the values; the write functions return a
 * Statement whose values are gathered as the text is built. Updates and deletes share
 * conflictCondition(), so a row changed elsewhere since it was read matches nothing.
 */
#include "db/RowStatements.h"

#include "db/SqlToolkit.h"

using namespace Qt::StringLiterals;

namespace db::rowsql {

namespace {

QString keyColumn(const schema::Table& table)
{
    return sql::quoteIdentifier(table.columns.at(schema::kKeyColumn).name);
}

// Columns are named in table order, so a value's position in the result agrees with the column
// enums and the key sits at kKeyColumn.
QString allColumns(const schema::Table& table)
{
    QStringList columns;
    for (const schema::Column& c : table.columns)
        columns.append(sql::quoteIdentifier(c.name));
    return columns.join(u',');
}

// " WHERE a = ? AND b = ?"; with more, ends ready for one more condition.
QString whereSql(const QStringList& whereColumns, bool more)
{
    QString sql;
    // Plain equality matches no row when NULL is bound, unlike nullSafeEquals().
    for (const QString& column : whereColumns)
        sql += (sql.isEmpty() ? u" WHERE "_s : u" AND "_s) + sql::quoteIdentifier(column) + u" = ?"_s;
    if (more)
        sql += sql.isEmpty() ? u" WHERE "_s : u" AND "_s;
    return sql;
}

} // namespace

QString selectPage(const schema::Table& table, const QStringList& whereColumns, PageRead kind)
{
    const QString key = keyColumn(table);
    QString sql = u"SELECT "_s + allColumns(table) + u" FROM "_s + sql::quoteIdentifier(table.name);
    switch (kind) {
    case PageRead::AscendingFrom:
        sql += whereSql(whereColumns, false) + u" ORDER BY "_s + key + u" LIMIT ? OFFSET ?"_s;
        break;
    case PageRead::DescendingFrom:
        sql += whereSql(whereColumns, false) + u" ORDER BY "_s + key + u" DESC LIMIT ? OFFSET ?"_s;
        break;
    case PageRead::AfterKey:
        sql += whereSql(whereColumns, true) + key + u" > ? ORDER BY "_s + key + u" LIMIT ?"_s;
        break;
    case PageRead::BeforeKey:
        // Descending order makes LIMIT take the rows nearest the key: with keys 1 to 100, key 81
        // and a limit of 40, it gives 80 down to 41, where ascending order would give 1 to 40.
        sql += whereSql(whereColumns, true) + key + u" < ? ORDER BY "_s + key + u" DESC LIMIT ?"_s;
        break;
    }
    return sql;
}

QString selectByKey(const schema::Table& table)
{
    return u"SELECT "_s + allColumns(table) + u" FROM "_s + sql::quoteIdentifier(table.name) + u" WHERE "_s +
           keyColumn(table) + u" = ?"_s;
}

// With keysBelow the count is also the zero-based position of that key in key order: three smaller
// keys put it at index 3.
QString countRows(const schema::Table& table, const QStringList& whereColumns, bool keysBelow)
{
    QString sql = u"SELECT COUNT(*) FROM "_s + sql::quoteIdentifier(table.name) + whereSql(whereColumns, keysBelow);
    if (keysBelow)
        sql += keyColumn(table) + u" < ?"_s;
    return sql;
}

QString nullSafeEquals(Dialect dialect)
{
    return dialect == Dialect::Postgres ? u" IS NOT DISTINCT FROM ?"_s : u" IS ?"_s;
}

// Values are appended, not replaced, because updateRow() has already stored those of its SET part,
// whose placeholders come first. `original` needs a value for every column of the table.
QString conflictCondition(const schema::Table& table, const QVariantList& original, Dialect dialect,
                          QVariantList& values)
{
    QStringList parts;
    for (int c = 0; c < table.columns.size(); ++c) {
        parts.append(sql::quoteIdentifier(table.columns.at(c).name) + nullSafeEquals(dialect));
        values.append(original.at(c));
    }
    return parts.join(u" AND "_s);
}

Statement insertReturningKey(const schema::Table& table, const QVariantList& row, const QBitArray& given)
{
    Statement s;
    QStringList columns;
    for (int c = 0; c < table.columns.size(); ++c) {
        // A marked column holding NULL is left out too, so its default applies instead of an
        // explicit NULL.
        if (given.testBit(c) && !row.at(c).isNull()) {
            columns.append(sql::quoteIdentifier(table.columns.at(c).name));
            s.values.append(row.at(c));
        }
    }
    s.sql = u"INSERT INTO "_s + sql::quoteIdentifier(table.name);
    // SQL has no empty column list, so a row without given values needs this form.
    if (columns.isEmpty())
        s.sql += u" DEFAULT VALUES"_s;
    else
        s.sql += u" ("_s + columns.join(u',') + u") VALUES ("_s + QStringList(columns.size(), u"?"_s).join(u',') + u')';
    s.sql += u" RETURNING "_s + keyColumn(table);
    return s;
}

Statement updateRow(const schema::Table& table, const QVariantList& original, const QVariantList& row,
                    const QBitArray& changed, Dialect dialect)
{
    Statement s;
    QStringList assignments;
    for (int c = 0; c < table.columns.size(); ++c) {
        if (changed.testBit(c) && row.at(c) != original.at(c)) {
            assignments.append(sql::quoteIdentifier(table.columns.at(c).name) + u" = ?"_s);
            s.values.append(row.at(c));
        }
    }
    // An UPDATE needs at least one assignment, so callers must check for empty SQL before running
    // the result.
    if (assignments.isEmpty())
        return {};
    s.sql = u"UPDATE "_s + sql::quoteIdentifier(table.name) + u" SET "_s + assignments.join(u", "_s) + u" WHERE "_s +
            conflictCondition(table, original, dialect, s.values);
    return s;
}

Statement deleteRow(const schema::Table& table, const QVariantList& original, Dialect dialect)
{
    Statement s;
    s.sql = u"DELETE FROM "_s + sql::quoteIdentifier(table.name) + u" WHERE "_s +
            conflictCondition(table, original, dialect, s.values);
    return s;
}

} // namespace db::rowsql
