// The row count of a whole table on the embedded engine comes from a count that triggers keep,
// not from reading the table. It must stay the table's true count whoever changes the rows: the
// dataset, another connection, a mass delete. A file made without the kept counts is counted
// row by row.
#include "DatasetHelpers.h"
#include "Fixtures.h"
#include "TempDatabase.h"
#include "db/Query.h"
#include "db/SchemaSql.h"

#include <QTest>
#include <functional>

using namespace Qt::StringLiterals;
using fixtures::kQuestions;
using fixtures::kUsers;
using testhelpers::reopen;

namespace {

using Change = std::function<void(TempDatabase&, db::Query&)>;

// The reference figure: the engine counts the rows itself in a plain statement that goes past
// db::Query, so a wrong kept count cannot slip into it. The table name is put in by arg because a
// bound value cannot stand for a name.
int trueCount(const TempDatabase& db, const QString& table)
{
    return db.exec(u"SELECT COUNT(*) FROM \"%1\""_s.arg(table)).value(0).toInt();
}

// Leaves an older file: the tables without the kept counts.
void dropKeptCounts(const TempDatabase& db)
{
    // Triggers go first, then the table they write to: one left behind would fail the next insert
    // or delete on its table.
    for (const QString& table : {u"UsersU"_s, u"Questions"_s}) {
        for (const QString& trigger : db::schema::rowCountTriggers(table))
            db.exec(u"DROP TRIGGER \"%1\""_s.arg(trigger));
    }
    db.exec(u"DROP TABLE \"%1\""_s.arg(db::schema::rowCountsTable()));
}

} // namespace

class TestRowCount : public QObject {
    Q_OBJECT

private slots:
    // All cases start from three users, in groups 1, 3 and 3, and one question; the expected
    // figures follow from these.
    void countFollowsEveryChange_data()
    {
        QTest::addColumn<bool>("keptCounts");
        QTest::addColumn<QString>("statement");
        // Read only for the comparison with trueCount, so the filtered case, which skips that,
        // does not depend on it.
        QTest::addColumn<QString>("table");
        QTest::addColumn<Change>("change");
        QTest::addColumn<int>("expected");

        const Change nothing = [](TempDatabase&, db::Query&) {};
        const Change appendThroughDataset = [](TempDatabase&, db::Query& q) {
            q.append();
            q.setFieldText(u"NameU"_s, u"новый"_s);
            q.post();
            q.append();
            q.setFieldText(u"NameU"_s, u"ещё"_s);
            q.post();
        };
        // Which row comes first does not matter, as any one deleted leaves 3 - 1 = 2.
        const Change deleteThroughDataset = [](TempDatabase&, db::Query& q) {
            q.first();
            q.deleteRecord();
        };
        // Adds one row to each table past the open dataset, so the same change serves both tables:
        // users go from 3 to 4, questions from 1 to 2.
        const Change insertElsewhere = [](TempDatabase& db, db::Query&) {
            db.addUser(u"сидоров"_s, u"p"_s, u"3"_s);
            db.addQuestion(u"Вопрос?"_s, {u"а"_s, u"б"_s, u"в"_s, u"г"_s}, u"1"_s);
        };
        const Change deleteAllElsewhere = [](TempDatabase& db, db::Query&) { db.exec(u"DELETE FROM \"UsersU\""_s); };
        // One statement removes the two users of group 3, so the count has to fall by two, not by
        // one per statement.
        const Change deleteSomeElsewhere = [](TempDatabase& db, db::Query&) {
            db.exec(u"DELETE FROM \"UsersU\" WHERE \"GroupU\" = '3'"_s);
        };

        // Both kinds of file expect the same figures: kept counts may change how a count is
        // obtained, never its value.
        for (const bool kept : {true, false}) {
            const char* file = kept ? "new file" : "older file";
            // The prefix keeps the row names distinct between the two passes. The reference return
            // type is needed so that the values streamed in reach the row itself.
            auto row = [&](const char* what) -> QTestData& {
                return QTest::newRow(qPrintable(u"%1: %2"_s.arg(QString::fromLatin1(file), QString::fromLatin1(what))));
            };
            row("as filled") << kept << kUsers << u"UsersU"_s << nothing << 3;
            row("appended through the dataset") << kept << kUsers << u"UsersU"_s << appendThroughDataset << 5;
            row("deleted through the dataset") << kept << kUsers << u"UsersU"_s << deleteThroughDataset << 2;
            row("inserted by another connection") << kept << kUsers << u"UsersU"_s << insertElsewhere << 4;
            // Two users are appended here, yet the question count stays 1; a figure shared between
            // tables would give 3.
            row("other table untouched by user changes")
                << kept << kQuestions << u"Questions"_s << appendThroughDataset << 1;
            row("other table changed elsewhere") << kept << kQuestions << u"Questions"_s << insertElsewhere << 2;
            row("every row deleted elsewhere") << kept << kUsers << u"UsersU"_s << deleteAllElsewhere << 0;
            row("some rows deleted elsewhere") << kept << kUsers << u"UsersU"_s << deleteSomeElsewhere << 1;
            // A filtered result is counted by its condition, never from the whole table's count.
            row("filtered result") << kept << u"SELECT * FROM \":GAI:UsersU.DB\" where GroupU=\"3\""_s << u"UsersU"_s
                                   << nothing << 2;
        }
    }

    void countFollowsEveryChange()
    {
        QFETCH(bool, keptCounts);
        QFETCH(QString, statement);
        QFETCH(QString, table);
        QFETCH(Change, change);
        QFETCH(int, expected);

        TempDatabase db;
        // Done before the first insert, so in the older file no row is ever seen by a trigger.
        if (!keptCounts)
            dropKeptCounts(db);
        db.addUser(u"иванов"_s, u"p1"_s, u"1"_s);
        db.addUser(u"петров"_s, u"p2"_s, u"3"_s);
        db.addUser(u"кузнецов"_s, u"p3"_s, u"3"_s);
        db.addQuestion(u"Что означает знак?"_s, {u"1"_s, u"2"_s, u"3"_s, u"4"_s}, u"2"_s);

        // This dataset stays open during the change, whether the change goes through it or past
        // it.
        db::Query users;
        users.setObjectName(u"Query1"_s);
        users.setSession(&db.session());
        users.setRequestLive(true);
        reopen(users, kUsers);
        change(db, users);

        // A second query, opened after the change, so its count cannot be one that the first
        // dataset adjusted for itself.
        db::Query q;
        q.setSession(&db.session());
        reopen(q, statement);
        QCOMPARE(q.recordCount(), expected);
        // The filtered statement is left out: it gives 2 rows while the whole table holds 3.
        if (statement == kUsers || statement == kQuestions)
            QCOMPARE(q.recordCount(), trueCount(db, table));
        // The rows read agree with the count.
        int read = 0;
        for (q.first(); !q.eof(); q.next())
            ++read;
        QCOMPARE(read, expected);
    }
};

QTEST_GUILESS_MAIN(TestRowCount)
#include "tst_rowcount.moc"
