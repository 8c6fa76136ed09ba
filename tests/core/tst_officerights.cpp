#include "core/OfficeRights.h"

#include <QTest>

using core::officerights::Area;

Q_DECLARE_METATYPE(QList<Area>)

// Who gets into the examiner's desk and what each group may use there. The desk fails closed: a
// group it does not name, or a group that is no number, gets nothing at all.
class TestOfficeRights : public QObject {
    Q_OBJECT

private slots:
    void areasOf_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QList<Area>>("areas");
        const QList<Area> all{Area::Hall,  Area::Journal, Area::Protocols, Area::Reports,
                              Area::Files, Area::Backups, Area::Bank};
        QTest::newRow("1 админ") << QStringLiteral("1") << all;
        QTest::newRow("2 п_юзер") << QStringLiteral("2") << QList<Area>{Area::Hall, Area::Journal, Area::Protocols};
        QTest::newRow("4 корректор") << QStringLiteral("4") << QList<Area>{Area::Journal, Area::Bank};
        QTest::newRow("3 юзер") << QStringLiteral("3") << QList<Area>{};
        QTest::newRow("7") << QStringLiteral("7") << QList<Area>{};
        QTest::newRow("0") << QStringLiteral("0") << QList<Area>{};
        QTest::newRow("-1") << QStringLiteral("-1") << QList<Area>{};
        QTest::newRow("x") << QStringLiteral("x") << QList<Area>{};
        QTest::newRow("empty") << QString() << QList<Area>{};
        QTest::newRow("1 with text after it") << QStringLiteral("1a") << QList<Area>{};
        QTest::newRow("too large") << QStringLiteral("4294967297") << QList<Area>{};
        // The integer rules of the user table, as the exam program reads the group.
        QTest::newRow("leading blanks") << QStringLiteral("  2")
                                        << QList<Area>{Area::Hall, Area::Journal, Area::Protocols};
        QTest::newRow("hexadecimal 1") << QStringLiteral("$1") << all;
    }
    void areasOf()
    {
        QFETCH(QString, group);
        QFETCH(QList<Area>, areas);
        QCOMPARE(core::officerights::areasOf(group), areas);
        for (Area area :
             {Area::Hall, Area::Journal, Area::Protocols, Area::Reports, Area::Files, Area::Backups, Area::Bank})
            QCOMPARE(core::officerights::mayUse(group, area), areas.contains(area));
    }
};

QTEST_GUILESS_MAIN(TestOfficeRights)
#include "tst_officerights.moc"
