// A workstation whose row, table or file another workstation holds in an open transaction: a
// write (or, behind a lock that keeps readers out, a read) waits a short while, then fails with a
// message that says so; the dataset keeps the edit, and the same operation goes through once the
// other side lets go.
#include "DatasetHelpers.h"
#include "Fixtures.h"
#include "LockHolder.h"
#include "TempDatabase.h"
#include "db/Errors.h"
#include "db/Query.h"

#include <QSqlQuery>
#include <QTest>
#include <QThread>

using namespace Qt::StringLiterals;
using db::Query;
using testhelpers::errorOf;

namespace {

// The layer's source words; a window shows their translation (tst_lockedrow, tst_errorwords).
const QString kSaveRefused = u"The record was not saved: another workstation is changing it (the record is locked) "
                             "or the database is busy.\nNothing was changed. Try again later."_s;
const QString kDeleteRefused = u"The record was not deleted: another workstation is changing it (the record is "
                               "locked) or the database is busy.\nNothing was changed. Try again later."_s;
const QString kReadRefused = u"The data was not read: another workstation is changing the table (the table is "
                             "locked) or the database is busy.\nNothing was changed. Try again later."_s;

enum class Action { SaveEdit, SaveNew, Delete, Reopen };

// Ends the server session of a workstation's connection and waits until it is gone, so its next
// statement runs on a connection opened again.
void terminateSession(const TempDatabase& database, db::Session& session)
{
    QSqlQuery q(session.connection(u"GAI"_s).database());
    if (!q.exec(u"SELECT pg_backend_pid()"_s) || !q.next())
        QFAIL("no backend pid");
    const qint64 pid = q.value(0).toLongLong();
    database.exec(u"SELECT pg_terminate_backend(?)"_s, {pid});
    for (int i = 0; i < 500 && !database.exec(u"SELECT 1 FROM pg_stat_activity WHERE pid = ?"_s, {pid}).isEmpty(); ++i)
        QThread::msleep(10);
}

} // namespace

Q_DECLARE_METATYPE(Action)
Q_DECLARE_METATYPE(LockHolder::Hold)

class TestLocks : public QObject {
    Q_OBJECT

private slots:
    void failsWhileHeldAndSucceedsAfter_data()
    {
        QTest::addColumn<Action>("action");
        QTest::addColumn<LockHolder::Hold>("hold");
        QTest::addColumn<int>("lockTimeout");
        QTest::addColumn<QString>("settings"); // gai.conf beyond LOCK_TIMEOUT
        QTest::addColumn<bool>("reconnect");   // the connection is opened again before the write
        QTest::addColumn<QString>("refused");

        using Hold = LockHolder::Hold;
        QTest::newRow("edited row, row held")
            << Action::SaveEdit << Hold::Row << 1 << QString() << false << kSaveRefused;
        QTest::newRow("delete, row held") << Action::Delete << Hold::Row << 1 << QString() << false << kDeleteRefused;
        QTest::newRow("new row, table held")
            << Action::SaveNew << Hold::TableWrite << 1 << QString() << false << kSaveRefused;
        if (!testengine::isPostgres())
            return;
        // The statement timeout ends the wait long before the lock timeout would.
        QTest::newRow("edited row, statement timeout")
            << Action::SaveEdit << Hold::Row << 60 << u"STATEMENT_TIMEOUT=1\n"_s << false << kSaveRefused;
        QTest::newRow("reading, table held against reads")
            << Action::Reopen << Hold::TableAll << 1 << QString() << false << kReadRefused;
        // The timeouts are the connection's: one opened again has them as well.
        QTest::newRow("edited row after a reconnect")
            << Action::SaveEdit << Hold::Row << 1 << QString() << true << kSaveRefused;
    }

    void failsWhileHeldAndSucceedsAfter()
    {
        QFETCH(Action, action);
        QFETCH(LockHolder::Hold, hold);
        QFETCH(int, lockTimeout);
        QFETCH(QString, settings);
        QFETCH(bool, reconnect);
        QFETCH(QString, refused);

        TempDatabase database;
        database.addUser(u"иванов"_s, u"p1"_s, u"1"_s);
        database.addUser(u"петров"_s, u"p2"_s, u"3"_s);
        setLockTimeout(database, lockTimeout, settings);
        const std::unique_ptr<db::Session> workstation = database.newWorkstation();
        const std::unique_ptr<Query> q = testhelpers::windowQuery(*workstation);
        testhelpers::reopen(*q, fixtures::kUsers);
        q->moveTo(2);
        QCOMPARE(q->fieldText(u"NameU"_s), u"петров"_s);
        if (action == Action::SaveEdit) {
            q->edit();
            q->setFieldText(u"GroupU"_s, u"2"_s);
        } else if (action == Action::SaveNew) {
            q->append();
            q->setFieldText(u"NameU"_s, u"сидоров"_s);
            q->setFieldText(u"GroupU"_s, u"4"_s);
        }
        const Query::State editing = q->state();
        const QStringList before = database.namesAndGroups();

        LockHolder holder(database, hold, u"петров"_s);
        if (reconnect)
            terminateSession(database, *workstation);
        const auto act = [&] {
            if (action == Action::Delete)
                q->deleteRecord();
            else if (action == Action::Reopen)
                testhelpers::reopen(*q, fixtures::kUsers);
            else
                q->post();
        };
        QCOMPARE(errorOf(act), refused);
        if (hold != LockHolder::Hold::TableAll) // which would keep this reader out as well
            QCOMPARE(database.namesAndGroups(), before);
        if (action == Action::Reopen) {
            QVERIFY(!q->isActive());
        } else {
            // Nothing of the edit is lost: it stays in the dataset, ready to be posted again.
            QCOMPARE(q->state(), editing);
            QCOMPARE(q->recordCount(), 2);
            if (action == Action::SaveEdit)
                QCOMPARE(q->fieldText(u"GroupU"_s), u"2"_s);
            if (action == Action::SaveNew)
                QCOMPARE(q->fieldText(u"NameU"_s), u"сидоров"_s);
        }

        holder.release();
        QCOMPARE(errorOf(act), u"<no error>"_s);
        QCOMPARE(q->state(), Query::State::Browse);
        switch (action) {
        case Action::SaveEdit:
            QCOMPARE(database.namesAndGroups(), (QStringList{u"иванов|1"_s, u"петров|2"_s}));
            break;
        case Action::SaveNew:
            QCOMPARE(database.namesAndGroups(), (QStringList{u"иванов|1"_s, u"петров|3"_s, u"сидоров|4"_s}));
            QCOMPARE(q->fieldText(u"NameU"_s), u"сидоров"_s);
            break;
        case Action::Delete:
            QCOMPARE(database.namesAndGroups(), QStringList{u"иванов|1"_s});
            QCOMPARE(q->recordCount(), 1);
            break;
        case Action::Reopen:
            QCOMPARE(q->recordCount(), 2);
            break;
        }
    }
};

GAI_ENGINE_TEST_MAIN(TestLocks)

#include "tst_locks.moc"
