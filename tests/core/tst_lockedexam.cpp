// The end of an exam while another workstation holds the examinee's row (or, on the embedded
// engine, the file) in an open transaction: recording waits a short while, then fails with the
// message that says so and leaves nothing half written; once the other side lets go, the same
// attempt is recorded once.
#include "DatasetHelpers.h"
#include "FinishedAttempt.h"
#include "LockHolder.h"
#include "TempDatabase.h"
#include "core/AttemptRecord.h"
#include "db/Errors.h"
#include "db/Query.h"

#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

class TestLockedExam : public QObject {
    Q_OBJECT

private slots:
    void recordingWaitsForTheRow()
    {
        TempDatabase database;
        database.addUser(u"ivan"_s, u"x"_s, u"3"_s, u"-1"_s, u"5"_s, u"1"_s);
        setLockTimeout(database, 1);
        const std::unique_ptr<db::Session> workstation = database.newWorkstation();
        const std::unique_ptr<db::Query> owned = testhelpers::openUser(*workstation, u"ivan"_s);
        db::Query& user = *owned;
        const core::Attempt attempt = testhelpers::attemptOf(2, 2);
        const db::Connection& connection = workstation->connection(u"GAI"_s);

        LockHolder holder(database, LockHolder::Hold::Row, u"ivan"_s);
        QString refused;
        try {
            core::recordAttempt(user, connection, attempt);
        } catch (const db::LockedError& e) {
            refused = e.message();
        }
        QCOMPARE(refused, u"The record was not saved: another workstation is changing it (the record is locked) or "
                          "the database is busy.\nNothing was changed. Try again later."_s);
        QCOMPARE(user.state(), db::Query::State::Browse);
        QCOMPARE(database.exec(u"SELECT \"TriesU\", \"BestU\" FROM \"UsersU\""_s), QStringList{u"5|1"_s});
        QCOMPARE(database.exec(u"SELECT COUNT(*) FROM \"Attempts\""_s), QStringList{u"0"_s});
        QCOMPARE(database.exec(u"SELECT COUNT(*) FROM \"AttemptAnswers\""_s), QStringList{u"0"_s});

        holder.release();
        const qint64 id = core::recordAttempt(user, connection, attempt);
        QCOMPARE(user.fieldText(u"TriesU"_s) + u'|' + user.fieldText(u"BestU"_s), u"6|2"_s);
        QCOMPARE(database.exec(u"SELECT \"TriesU\", \"BestU\" FROM \"UsersU\""_s), QStringList{u"6|2"_s});
        QCOMPARE(database.exec(u"SELECT \"ID\" FROM \"Attempts\""_s), QStringList{QString::number(id)});
        QCOMPARE(database.exec(u"SELECT COUNT(*) FROM \"AttemptAnswers\""_s), QStringList{u"2"_s});
    }
};

GAI_ENGINE_TEST_MAIN(TestLockedExam)

#include "tst_lockedexam.moc"
