// The reader of pages on each engine: the embedded engine's rows are read through its own calls,
// the server's through Qt's driver. Either way a page must hold the values the driver gives for the
// same rows (NULL stays NULL, the key an integer, text as stored), fill rows handed back by the
// cache without leaving anything of them behind, and fail cleanly once its connection is closed.
#include "TempDatabase.h"
#include "db/Errors.h"
#include "db/PageReader.h"

#include <QSqlQuery>
#include <QTest>

using namespace Qt::StringLiterals;
using db::RowPages;
using db::rowsql::PageRead;

namespace {

const QString kSelect = u"SELECT \"ID\",\"NameU\",\"PassU\",\"GroupU\",\"DostupU\",\"TriesU\",\"BestU\" FROM "
                        "\"UsersU\" WHERE \"GroupU\" = ? ORDER BY \"ID\""_s;

// The rows of group 3 as Qt's driver gives them on the dataset's own connection.
QList<RowPages::Row> driverRows(const QSqlDatabase& database)
{
    QSqlQuery q(database);
    q.setForwardOnly(true);
    q.prepare(kSelect);
    q.bindValue(0, u"3"_s);
    if (!q.exec())
        qFatal("driver read failed");
    QList<RowPages::Row> rows;
    while (q.next()) {
        RowPages::Row row;
        for (int c = 0; c < 7; ++c)
            row.append(q.value(c));
        rows.append(row);
    }
    return rows;
}

void compareRows(const QList<RowPages::Row>& actual, const QList<RowPages::Row>& expected)
{
    QCOMPARE(actual.size(), expected.size());
    for (int r = 0; r < expected.size(); ++r) {
        QCOMPARE(actual.at(r).size(), expected.at(r).size());
        for (int c = 0; c < expected.at(r).size(); ++c) {
            const QVariant& a = actual.at(r).at(c);
            const QVariant& e = expected.at(r).at(c);
            const QByteArray where = "row " + QByteArray::number(r) + ", column " + QByteArray::number(c);
            QVERIFY2(a.metaType() == e.metaType(), where + ": " + a.metaType().name() + " vs " + e.metaType().name());
            QVERIFY2(a.isNull() == e.isNull(), where);
            QVERIFY2(a == e, where + ": " + a.toString().toUtf8() + " vs " + e.toString().toUtf8());
        }
    }
}

} // namespace

class TestPageReader : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_db = std::make_unique<TempDatabase>();
        const QStringList names{u"ascii"_s, u"Иванов"_s, u""_s, u"emoji 😀 ok"_s, u"ё"_s};
        for (const QString& name : names)
            m_db->exec(u"INSERT INTO \"UsersU\" (\"NameU\", \"GroupU\") VALUES (?, '3')"_s, {name});
        m_db->exec(u"INSERT INTO \"UsersU\" (\"NameU\", \"GroupU\") VALUES ('other group', '1')"_s);
        m_db->exec(u"UPDATE \"UsersU\" SET \"PassU\" = NULL, \"BestU\" = NULL WHERE \"NameU\" = 'ascii'"_s);
        m_connection = m_db->session().connection(u"GAI"_s);
        m_reader = db::makePageReader(m_connection, db::schema::usersTable(), {u"GroupU"_s}, {u"3"_s});
    }
    void cleanup()
    {
        m_reader.reset();
        m_db.reset();
    }

    void valuesAreTheDriversOwn()
    {
        const QList<RowPages::Row> expected = driverRows(m_connection.database());
        QCOMPARE(expected.size(), 5);
        QList<RowPages::Row> rows;
        m_reader->read({PageRead::AscendingFrom, {}, 10, 0}, rows);
        compareRows(rows, expected);

        // The condition's value stays bound from one read to the next.
        rows.clear();
        m_reader->read({PageRead::AfterKey, expected.at(1).at(0), 2, 0}, rows);
        compareRows(rows, expected.mid(2, 2));
        rows.clear();
        m_reader->read({PageRead::DescendingFrom, {}, 2, 1}, rows);
        compareRows(rows, {expected.at(3), expected.at(2)});
        rows.clear();
        m_reader->read({PageRead::BeforeKey, expected.at(2).at(0), 10, 0}, rows);
        compareRows(rows, {expected.at(1), expected.at(0)});
    }

    // The cache hands back the rows of a page it gave up: more rows than the read finds, cells
    // of other kinds, and strings a caller still holds. None of it may show through.
    void rowsHandedBackAreFilledAgain()
    {
        const QList<RowPages::Row> expected = driverRows(m_connection.database());
        const QString held = u"held elsewhere"_s;
        QList<RowPages::Row> rows;
        for (int r = 0; r < 8; ++r)
            rows.append({held, qlonglong(99), QVariant(QMetaType::fromType<QString>()), held, 1.5, held, held});
        rows[1].resize(3);
        m_reader->read({PageRead::AscendingFrom, {}, 10, 0}, rows);
        compareRows(rows, expected);
        QCOMPARE(held, u"held elsewhere"_s);
    }

    // The embedded reader keeps the engine's statements, which the driver finalizes when it closes
    // the connection: the next read must compile them again or fail, never use them.
    void closedConnectionFailsCleanly()
    {
        if (testengine::isPostgres())
            QSKIP("the server's pages are read by Qt's own statements, which hold no statement of the engine");
        QList<RowPages::Row> rows;
        m_reader->read({PageRead::AscendingFrom, {}, 2, 0}, rows);
        m_db->session().closeConnections();
        rows.clear();
        QVERIFY_THROWS_EXCEPTION(db::DatabaseError, m_reader->read({PageRead::AscendingFrom, {}, 2, 0}, rows));
    }

private:
    std::unique_ptr<TempDatabase> m_db;
    db::Connection m_connection;
    std::unique_ptr<RowPages::Reader> m_reader;
};

GAI_ENGINE_TEST_MAIN(TestPageReader)
#include "tst_pagereader.moc"
