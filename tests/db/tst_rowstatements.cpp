// The statements the dataset runs, checked as text with their bound values in placeholder order,
// without a database: a wrong order of values or a condition that misses NULLs would write to the
// wrong row or refuse every write to a row holding a NULL.
#include "db/RowStatements.h"

#include <QTest>

using namespace Qt::StringLiterals;
using db::Dialect;
using db::rowsql::PageRead;

// Compares the text and bound values returned by the statement builders with fixed expectations,
// for one small table of a key and two text columns. The page-read data slot passes arguments that
// its test slot hands to the builder, while the write data slot runs the builders itself and
// passes on finished statements. Columns are chosen by bit masks whose positions follow the
// table's column order. The write statements are built for both dialects where the text depends on
// one. The metatype declarations let the enums and the statement struct travel through QTest's
// typed columns.
Q_DECLARE_METATYPE(db::Dialect)
Q_DECLARE_METATYPE(db::rowsql::PageRead)
Q_DECLARE_METATYPE(db::rowsql::Statement)

namespace {

// A key and two text columns are all the builders look at.
db::schema::Column column(const QString& name, db::schema::ColumnType type)
{
    db::schema::Column c;
    c.name = name;
    c.type = type;
    // The width plays no part in the expected texts below, which name columns but never sizes.
    c.size = type == db::schema::ColumnType::Text ? 10 : 0;
    return c;
}

// Built on the first call and then shared by reference. The column order is what the rest relies
// on: index 0 is the key ID, 1 is A and 2 is B, and the value lists and bit masks below use the
// same positions.
const db::schema::Table& table()
{
    static const db::schema::Table t{u"T"_s,
                                     {column(u"ID"_s, db::schema::ColumnType::Integer),
                                      column(u"A"_s, db::schema::ColumnType::Text),
                                      column(u"B"_s, db::schema::ColumnType::Text)},
                                     {}};
    return t;
}

// Null but still typed as a QString, so isNull() is true while toString() gives an empty string.
// Comparing it as a value with an empty text would find them equal, which is why the tests ask
// isNull() as well.
const QVariant kNull = QVariant(QMetaType::fromType<QString>());

// One bit for each column of table(), so an index must be 0 to 2. bits({0, 2}) marks ID and B, and
// bits({}) marks nothing.
QBitArray bits(std::initializer_list<int> set)
{
    QBitArray b(3);
    for (int i : set)
        b.setBit(i);
    return b;
}

} // namespace

class TestRowStatements : public QObject {
    Q_OBJECT

private slots:
    // The expected texts fix the order in which a caller binds: filter values first, then the key
    // if the read starts from one, then the limit and, for reads by position, the offset. With
    // conditions on A and B, a read before a key binds A, B, the key and the limit.
    void pageReads_data()
    {
        QTest::addColumn<PageRead>("kind");
        QTest::addColumn<QStringList>("where");
        QTest::addColumn<QString>("sql");

        const QString select = u"SELECT \"ID\",\"A\",\"B\" FROM \"T\""_s;
        QTest::newRow("ascending, whole table")
            << PageRead::AscendingFrom << QStringList{} << select + u" ORDER BY \"ID\" LIMIT ? OFFSET ?"_s;
        QTest::newRow("descending, whole table")
            << PageRead::DescendingFrom << QStringList{} << select + u" ORDER BY \"ID\" DESC LIMIT ? OFFSET ?"_s;
        QTest::newRow("after key, whole table")
            << PageRead::AfterKey << QStringList{} << select + u" WHERE \"ID\" > ? ORDER BY \"ID\" LIMIT ?"_s;
        // Descending order makes the limit keep the rows closest to the key. With keys 1 to 9, key
        // 8 and limit 3 this reads 7, 6, 5; ascending order would give 1, 2, 3. The rows therefore
        // arrive in reverse of the key order.
        QTest::newRow("before key, whole table")
            << PageRead::BeforeKey << QStringList{} << select + u" WHERE \"ID\" < ? ORDER BY \"ID\" DESC LIMIT ?"_s;
        QTest::newRow("ascending, two conditions")
            << PageRead::AscendingFrom << QStringList{u"A"_s, u"B"_s}
            << select + u" WHERE \"A\" = ? AND \"B\" = ? ORDER BY \"ID\" LIMIT ? OFFSET ?"_s;
        QTest::newRow("descending, one condition")
            << PageRead::DescendingFrom << QStringList{u"B"_s}
            << select + u" WHERE \"B\" = ? ORDER BY \"ID\" DESC LIMIT ? OFFSET ?"_s;
        QTest::newRow("after key, one condition")
            << PageRead::AfterKey << QStringList{u"A"_s}
            << select + u" WHERE \"A\" = ? AND \"ID\" > ? ORDER BY \"ID\" LIMIT ?"_s;
        QTest::newRow("before key, two conditions")
            << PageRead::BeforeKey << QStringList{u"A"_s, u"B"_s}
            << select + u" WHERE \"A\" = ? AND \"B\" = ? AND \"ID\" < ? ORDER BY \"ID\" DESC LIMIT ?"_s;
    }
    void pageReads()
    {
        QFETCH(PageRead, kind);
        QFETCH(QStringList, where);
        QFETCH(QString, sql);
        QCOMPARE(db::rowsql::selectPage(table(), where, kind), sql);
    }

    void countsAndTheRowByKey()
    {
        QCOMPARE(db::rowsql::countRows(table(), {}), u"SELECT COUNT(*) FROM \"T\""_s);
        QCOMPARE(db::rowsql::countRows(table(), {u"A"_s}), u"SELECT COUNT(*) FROM \"T\" WHERE \"A\" = ?"_s);
        // The third argument adds a bound on the key, so the count is the number of rows that sort
        // before that key, which is its zero-based position in ascending order. The bound stands
        // after the filters, as in the page reads.
        QCOMPARE(db::rowsql::countRows(table(), {}, true), u"SELECT COUNT(*) FROM \"T\" WHERE \"ID\" < ?"_s);
        QCOMPARE(db::rowsql::countRows(table(), {u"A"_s, u"B"_s}, true),
                 u"SELECT COUNT(*) FROM \"T\" WHERE \"A\" = ? AND \"B\" = ? AND \"ID\" < ?"_s);
        QCOMPARE(db::rowsql::selectByKey(table()), u"SELECT \"ID\",\"A\",\"B\" FROM \"T\" WHERE \"ID\" = ?"_s);
    }

    void writes_data()
    {
        QTest::addColumn<db::rowsql::Statement>("statement");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantList>("values");

        // The row as it was read, with a NULL in B so that the conditions below have one to match.
        // The changed row keeps key 7 and differs in both A and B, which lets the bit mask alone
        // decide what is written.
        const QVariantList original{7, u"a"_s, kNull};
        const QVariantList changed{7, u"x"_s, u"y"_s};
        // With a plain = a comparison to NULL yields NULL rather than true, and the WHERE clause
        // would skip the row. Each engine has its own operator that treats two NULLs as equal.
        const QString sqliteWhere = u"\"ID\" IS ? AND \"A\" IS ? AND \"B\" IS ?"_s;
        const QString postgresWhere =
            u"\"ID\" IS NOT DISTINCT FROM ? AND \"A\" IS NOT DISTINCT FROM ? AND \"B\" IS NOT DISTINCT FROM ?"_s;

        // SET values precede WHERE values because their placeholders come first in the text: x for
        // the new A, then 7, a and NULL for the row as read. B differs too, but its bit is clear.
        QTest::newRow("update one column, embedded")
            << db::rowsql::updateRow(table(), original, changed, bits({1}), Dialect::Sqlite)
            << u"UPDATE \"T\" SET \"A\" = ? WHERE "_s + sqliteWhere << QVariantList{u"x"_s, 7, u"a"_s, kNull};
        QTest::newRow("update two columns, server")
            << db::rowsql::updateRow(table(), original, changed, bits({1, 2}), Dialect::Postgres)
            << u"UPDATE \"T\" SET \"A\" = ?, \"B\" = ? WHERE "_s + postgresWhere
            << QVariantList{u"x"_s, u"y"_s, 7, u"a"_s, kNull};
        QTest::newRow("update: a column set back to what it held is left out")
            << db::rowsql::updateRow(table(), original, QVariantList{7, u"a"_s, u"y"_s}, bits({1, 2}), Dialect::Sqlite)
            << u"UPDATE \"T\" SET \"B\" = ? WHERE "_s + sqliteWhere << QVariantList{u"y"_s, 7, u"a"_s, kNull};
        // All three bits are set, yet equal values leave no SET list, and the result is a
        // statement with empty text and no values.
        QTest::newRow("update: nothing differs, nothing to run")
            << db::rowsql::updateRow(table(), original, original, bits({0, 1, 2}), Dialect::Sqlite) << QString()
            << QVariantList{};
        QTest::newRow("update: a changed value not marked is not written")
            << db::rowsql::updateRow(table(), original, changed, bits({}), Dialect::Postgres) << QString()
            << QVariantList{};
        QTest::newRow("delete, embedded") << db::rowsql::deleteRow(table(), original, Dialect::Sqlite)
                                          << u"DELETE FROM \"T\" WHERE "_s + sqliteWhere << original;
        QTest::newRow("delete, server") << db::rowsql::deleteRow(table(), original, Dialect::Postgres)
                                        << u"DELETE FROM \"T\" WHERE "_s + postgresWhere << original;
        QTest::newRow("insert: the columns given a value")
            << db::rowsql::insertReturningKey(table(), changed, bits({1, 2}))
            << u"INSERT INTO \"T\" (\"A\",\"B\") VALUES (?,?) RETURNING \"ID\""_s << QVariantList{u"x"_s, u"y"_s};
        // Bit 0 puts the key itself in the column list with its value 7. RETURNING stays in either
        // case, so the key is read back the same way whether it was given or generated.
        QTest::newRow("insert: a key given by hand")
            << db::rowsql::insertReturningKey(table(), changed, bits({0, 2}))
            << u"INSERT INTO \"T\" (\"ID\",\"B\") VALUES (?,?) RETURNING \"ID\""_s << QVariantList{7, u"y"_s};
        // B is marked but holds NULL, so it drops out of the list. Naming it with a NULL would
        // store that NULL instead of the column's default.
        QTest::newRow("insert: a column given NULL takes its default")
            << db::rowsql::insertReturningKey(table(), original, bits({1, 2}))
            << u"INSERT INTO \"T\" (\"A\") VALUES (?) RETURNING \"ID\""_s << QVariantList{u"a"_s};
        // Neither engine accepts an empty column list with empty VALUES, so a row made of defaults
        // needs its own form.
        QTest::newRow("insert: nothing given")
            << db::rowsql::insertReturningKey(table(), changed, bits({}))
            << u"INSERT INTO \"T\" DEFAULT VALUES RETURNING \"ID\""_s << QVariantList{};
    }
    void writes()
    {
        QFETCH(db::rowsql::Statement, statement);
        QFETCH(QString, sql);
        QFETCH(QVariantList, values);
        QCOMPARE(statement.sql, sql);
        // A mismatch leaves the function here, so the loop below can index both lists up to the
        // same size.
        QCOMPARE(statement.values, values);
        // A NULL stays a NULL value, never an empty text that no stored NULL would equal.
        for (int i = 0; i < values.size(); ++i)
            QCOMPARE(statement.values.at(i).isNull(), values.at(i).isNull());
    }

    void conflictConditionMatchesNulls_data()
    {
        QTest::addColumn<Dialect>("dialect");
        QTest::addColumn<QString>("equals");
        QTest::newRow("embedded") << Dialect::Sqlite << u" IS ?"_s;
        QTest::newRow("server") << Dialect::Postgres << u" IS NOT DISTINCT FROM ?"_s;
    }
    void conflictConditionMatchesNulls()
    {
        QFETCH(Dialect, dialect);
        QFETCH(QString, equals);
        QCOMPARE(db::rowsql::nullSafeEquals(dialect), equals);
        // The list already holds one value, as it would after the SET part of an update. The
        // condition must append its three values behind it and leave the first in place.
        QVariantList values{u"before"_s};
        const QString condition = db::rowsql::conflictCondition(table(), {1, kNull, u""_s}, dialect, values);
        QCOMPARE(condition, u"\"ID\"%1 AND \"A\"%1 AND \"B\"%1"_s.arg(equals));
        QCOMPARE(values.size(), 4);
        QCOMPARE(values.at(0), QVariant(u"before"_s));
        QCOMPARE(values.at(1), QVariant(1));
        QVERIFY(values.at(2).isNull());
        // An empty text is a stored value of its own and must not turn into a NULL on the way, or
        // the condition would look for a different row.
        QVERIFY(!values.at(3).isNull());
        QCOMPARE(values.at(3).toString(), u""_s);
    }
};

QTEST_APPLESS_MAIN(TestRowStatements)
#include "tst_rowstatements.moc"
