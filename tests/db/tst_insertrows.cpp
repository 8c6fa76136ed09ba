// Writing many rows at once, on each engine: every row arrives whole and in order however the
// rows are split into statements, a row the engine refuses is reported in its words, and a table
// another workstation holds is a refused save, not an engine error.
#include "DatasetHelpers.h"
#include "LockHolder.h"
#include "TempDatabase.h"
#include "db/Errors.h"
#include "db/InsertRows.h"
#include "db/SqlToolkit.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

using namespace Qt::StringLiterals;
using db::sql::kRowsPerInsert;
using testhelpers::errorOf;

namespace {

// insertRows takes the values as one flat list, so this order must match the one rowValues
// returns, three values to a row.
const QStringList kColumns{u"N"_s, u"Text"_s, u"Big"_s};

// Row n of a table of `rows`: its number, a text that differs from row to row (Cyrillic, quotes,
// empty, missing) and a number beyond 32 bits.
QVariantList rowValues(int n)
{
    QVariant text;
    // Rows 1, 2, 3 and 4 get quotes, an empty text, no value and Cyrillic, and then the cycle
    // repeats, so any four rows in sequence cover all the cases.
    switch (n % 4) {
    case 0:
        text = u"Вопрос %1: «Стоп»"_s.arg(n);
        break;
    case 1:
        text = u"it's \"%1\""_s.arg(n);
        break;
    case 2:
        // Empty but not null: it must come back as an empty text, distinct from the missing value
        // below.
        text = QString(u""_s);
        break;
    default:
        // A null that still carries the string type, so isNull() is true and the column receives
        // NULL.
        text = QVariant(QMetaType::fromType<QString>());
        break;
    }
    // Row 1 already gives 10000000000, more than 32 bits can hold.
    return {n, text, qlonglong(n) * 10'000'000'000LL};
}

// The same row in the form TempDatabase::exec returns it, with columns joined by a bar and NULL
// spelled out: row 2 is "2||20000000000", row 3 is "3|<null>|30000000000".
QString rowText(int n)
{
    const QVariantList v = rowValues(n);
    return u"%1|%2|%3"_s.arg(n).arg(v.at(1).isNull() ? u"<null>"_s : v.at(1).toString()).arg(v.at(2).toLongLong());
}

} // namespace

class TestInsertRows : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and each data row, so the counts below start
    // from an empty table.
    void init()
    {
        m_db = std::make_unique<TempDatabase>();
        // The primary key on N is what makes a repeated number a refused row.
        m_db->exec(u"CREATE TABLE \"Rows\" (\"N\" INTEGER PRIMARY KEY, \"Text\" TEXT, \"Big\" BIGINT)"_s);
    }
    void cleanup() { m_db.reset(); }

    // The sizes sit on both sides of kRowsPerInsert, where a row could be lost or repeated between
    // two statements; zero rows must be accepted and write nothing.
    void everyRowArrivesWholeAndInOrder_data()
    {
        QTest::addColumn<int>("rows");
        QTest::newRow("none") << 0;
        QTest::newRow("one") << 1;
        QTest::newRow("one statement's worth") << kRowsPerInsert;
        QTest::newRow("one more") << kRowsPerInsert + 1;
        QTest::newRow("several statements and a part") << 2 * kRowsPerInsert + 3;
    }
    void everyRowArrivesWholeAndInOrder()
    {
        QFETCH(int, rows);
        QVariantList values;
        QStringList expected;
        for (int n = 1; n <= rows; ++n) {
            values += rowValues(n);
            expected.append(rowText(n));
        }
        db::sql::insertRows(connection(), u"Rows"_s, kColumns, values, db::LockedError::Operation::Save);
        QCOMPARE(m_db->exec(u"SELECT \"N\", \"Text\", \"Big\" FROM \"Rows\" ORDER BY \"N\""_s), expected);
    }

    // The embedded engine's own calls bind each kind of value as Qt's driver does, so a row reads
    // back the same whichever way it was written: same storage class, same value.
    void everyKindOfValueIsStoredAsTheDriverStoresIt()
    {
        if (testengine::isPostgres())
            QSKIP("the server's rows are written through Qt's driver");
        // The byte array is given its length because it begins with a zero byte, which would
        // otherwise end it at once. The unsigned number is too large for a signed 32-bit one, and
        // the two nulls differ only in their type.
        const QVariantList values{42,
                                  qlonglong(-9'000'000'000LL),
                                  uint(4'000'000'000U),
                                  true,
                                  2.5,
                                  QByteArray("\x00\x01\xFF", 3),
                                  u"Вопрос «1»"_s,
                                  QVariant(QMetaType::fromType<QString>()),
                                  QVariant(QMetaType::fromType<int>()),
                                  QDateTime(QDate(2026, 12, 15), QTime(9, 30, 1, 250), Qt::UTC)};
        QStringList columns;
        for (int c = 0; c < values.size(); ++c)
            columns.append(u"c%1"_s.arg(c));
        // The columns c0 to c9 have no declared type, so SQLite converts nothing on the way in. A
        // declared type could turn two different bindings into the same stored value and hide the
        // difference.
        m_db->exec(u"CREATE TABLE \"Kinds\" (\"Way\" TEXT, %1)"_s.arg(columns.join(u", "_s)));

        QSqlQuery driver(connection());
        QVERIFY(driver.prepare(
            u"INSERT INTO \"Kinds\" VALUES ('driver', %1)"_s.arg(QStringList(values.size(), u"?"_s).join(u", "_s))));
        for (int c = 0; c < values.size(); ++c)
            driver.bindValue(c, values.at(c));
        QVERIFY2(driver.exec(), qPrintable(driver.lastError().text()));
        db::sql::insertRows(connection(), u"Kinds"_s, QStringList{u"Way"_s} + columns,
                            QVariantList{u"engine"_s} + values, db::LockedError::Operation::Save);

        QStringList stored;
        // Gives the storage class and the value as an SQL literal, for example "integer:42" or
        // "blob:X'0001FF'", so a number and a text of the same digits stay apart.
        for (const QString& column : std::as_const(columns))
            stored.append(u"typeof(%1) || ':' || quote(%1)"_s.arg(column));
        // Sorting by Way puts the driver's row first, which makes it the expected value in the
        // comparison.
        const QStringList rows = m_db->exec(u"SELECT %1 FROM \"Kinds\" ORDER BY \"Way\""_s.arg(stored.join(u", "_s)));
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(1), rows.at(0));
    }

    void valuesThatMakeNoWholeRowsWriteNothing()
    {
        // Two rows make six values; without the last, five remain for three columns. The first row
        // is complete, yet it must not be written either.
        QVariantList values = rowValues(1) + rowValues(2);
        values.removeLast();
        const QString error = errorOf(
            [&] { db::sql::insertRows(connection(), u"Rows"_s, kColumns, values, db::LockedError::Operation::Save); });
        QVERIFY2(error.contains(u"5 values do not make rows of 3 columns"_s), qPrintable(error));
        QCOMPARE(m_db->exec(u"SELECT COUNT(*) FROM \"Rows\""_s), QStringList{u"0"_s});
    }

    // A key taken twice, in a later statement than the first rows: the engine's own message, and
    // the transaction around it takes back what was written before.
    void aRefusedRowIsTheEngineErrorAndTheTransactionTakesAllBack()
    {
        QVariantList values;
        for (int n = 1; n <= kRowsPerInsert + 5; ++n)
            values += rowValues(n);
        // Key 3 went in with the first statement, while this row falls into a later one, so there
        // are rows already written to take back.
        values += rowValues(3);
        QSqlDatabase database = connection();
        try {
            // It is never committed, and it goes out of scope when the exception leaves the block,
            // before the rows are counted below.
            db::sql::Transaction transaction(database);
            db::sql::insertRows(database, u"Rows"_s, kColumns, values, db::LockedError::Operation::Save);
            QFAIL("a key taken twice was written");
        } catch (const db::LockedError& e) {
            QFAIL(qPrintable(u"a refused key reported as a lock: "_s + e.message()));
        } catch (const db::DatabaseError& e) {
            // Only the part of the message that names the broken rule is compared, each engine
            // having its own wording.
            const QString engineWords = testengine::isPostgres() ? u"duplicate key"_s : u"UNIQUE constraint failed"_s;
            QVERIFY2(e.message().contains(engineWords), qPrintable(e.message()));
        }
        QCOMPARE(m_db->exec(u"SELECT COUNT(*) FROM \"Rows\""_s), QStringList{u"0"_s});
    }

    void aHeldTableIsARefusedSaveUntilItIsLetGo()
    {
        // Set before the workstation connects, because the timeouts belong to the connection.
        setLockTimeout(*m_db, 1);
        const std::unique_ptr<db::Session> workstation = m_db->newWorkstation();
        const QSqlDatabase database = workstation->connection(u"GAI"_s).database();
        // Two rows of three values, in the order of the columns below.
        const QVariantList values{u"иванов"_s, u"x"_s, u"3"_s, u"петров"_s, u"y"_s, u"4"_s};
        const QStringList columns{u"NameU"_s, u"PassU"_s, u"GroupU"_s};
        const auto write = [&] {
            db::sql::insertRows(database, u"UsersU"_s, columns, values, db::LockedError::Operation::Save);
        };

        LockHolder holder(*m_db, LockHolder::Hold::TableWrite);
        QCOMPARE(errorOf(write), db::LockedError(db::LockedError::Operation::Save).message());
        // This hold keeps writers out but not readers, so the table can be read while it lasts,
        // and neither row is there.
        QCOMPARE(m_db->namesAndGroups(), QStringList());

        holder.release();
        // The same write on the same connection now goes through, so the refusal left the
        // connection usable.
        QCOMPARE(errorOf(write), u"<no error>"_s);
        QCOMPARE(m_db->namesAndGroups(), (QStringList{u"иванов|3"_s, u"петров|4"_s}));
    }

private:
    // QSqlDatabase is a handle: each copy refers to the same connection, so a transaction begun on
    // one covers what is written through another.
    QSqlDatabase connection() { return m_db->session().connection(u"GAI"_s).database(); }

    std::unique_ptr<TempDatabase> m_db;
};

GAI_ENGINE_TEST_MAIN(TestInsertRows)
#include "tst_insertrows.moc"
