/*
 * Checks core::rights::mayUse against a truth table. Qt Test calls mayUse_data() first and then
 * mayUse() once for each row, with that row's group and five expected answers. The two methods
 * share nothing but the column names and types, which QFETCH looks up at run time, so a renamed
 * column must change in both.
 */
#include "core/Rights.h"

#include <QTest>
#include <limits>

using core::rights::Item;

// The rights table without windows: which group may use which command. A group outside 1 to 4
// fails closed to group 3's rights.
class TestRights : public QObject {
    Q_OBJECT

private slots:
    void mayUse_data()
    {
        QTest::addColumn<int>("group");
        QTest::addColumn<bool>("exam");
        QTest::addColumn<bool>("settings");
        QTest::addColumn<bool>("userEditor");
        QTest::addColumn<bool>("accessEditor");
        QTest::addColumn<bool>("questionEditor");
        //                                          N2     N5     N6     N9     N8
        QTest::newRow("1 админ") << 1 << true << true << true << true << true;
        QTest::newRow("2 п_юзер") << 2 << true << true << false << true << false;
        QTest::newRow("3 юзер") << 3 << true << false << false << false << false;
        QTest::newRow("4 корректор") << 4 << true << true << false << false << true;
        // 0 and 5 sit just outside the valid range; the negative and extreme values would expose a
        // lookup that indexes by group without checking it first.
        QTest::newRow("0") << 0 << true << false << false << false << false;
        QTest::newRow("5") << 5 << true << false << false << false << false;
        QTest::newRow("-1") << -1 << true << false << false << false << false;
        QTest::newRow("int max") << std::numeric_limits<int>::max() << true << false << false << false << false;
        QTest::newRow("int min") << std::numeric_limits<int>::min() << true << false << false << false << false;
    }
    void mayUse()
    {
        QFETCH(int, group);
        QFETCH(bool, exam);
        QFETCH(bool, settings);
        QFETCH(bool, userEditor);
        QFETCH(bool, accessEditor);
        QFETCH(bool, questionEditor);
        // QCOMPARE leaves the method at the first mismatch, so a failing row reports one command
        // only. N9 is compared before N8, as in the table.
        QCOMPARE(core::rights::mayUse(group, Item::N2), exam);
        QCOMPARE(core::rights::mayUse(group, Item::N5), settings);
        QCOMPARE(core::rights::mayUse(group, Item::N6), userEditor);
        QCOMPARE(core::rights::mayUse(group, Item::N9), accessEditor);
        QCOMPARE(core::rights::mayUse(group, Item::N8), questionEditor);
    }
};

QTEST_GUILESS_MAIN(TestRights)
#include "tst_rights.moc"
