/*
 * Reads the exams under way and those lately ended, and signals when such a reading is out of
 * date. The functions that judge silence and time left take `now` from the caller, as read() does,
 * so a whole view can be worked out for one moment. Watch runs a timer on either kind of database:
 * on PostgreSQL its tick restores the connection and the subscription, elsewhere it compares a
 * summary of the tables with the last one seen. changed() carries no data; the listener reads
 * again.
 */
#include "core/Hall.h"

#include "db/Errors.h"
#include "db/Reconnect.h"
#include "db/RecordsSchema.h"
#include "db/RunningSchema.h"
#include "db/SqlToolkit.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace core::hall {

namespace {

using db::sql::quoteIdentifier;

const db::Text kReading(QT_TRANSLATE_NOOP("db", "Reading the hall"));

QList<FinishedExam> finishedSince(const db::Connection& connection, const QDateTime& since)
{
    QSqlQuery q = db::sql::exec(
        connection.database(),
        u"SELECT \"ID\", \"NameU\", \"Workstation\", \"Mode\", \"Ticket\", \"Passed\", \"Interrupted\", \"Questions\", "
        "\"RightAnswers\", \"FinishedAt\" FROM %1 WHERE \"FinishedAt\" >= ? ORDER BY \"FinishedAt\" DESC, \"ID\" DESC"_s
            .arg(quoteIdentifier(db::records::attemptsTable())),
        {recordTime(since)}, db::LockedError::Operation::Read);
    QList<FinishedExam> result;
    while (q.next()) {
        FinishedExam exam;
        exam.id = q.value(0).toLongLong();
        exam.login = q.value(1).toString();
        exam.workstation = q.value(2).toString();
        exam.mode = q.value(3).toString();
        exam.ticket = q.value(4).toString();
        // A NULL verdict leaves `passed` unset, which keeps it apart from a failed exam.
        if (!q.value(5).isNull())
            exam.passed = q.value(5).toInt() != 0;
        exam.interrupted = q.value(6).toInt() != 0;
        exam.questions = q.value(7).toInt();
        exam.rightAnswers = q.value(8).toInt();
        exam.finishedAt = QDateTime::fromString(q.value(9).toString(), Qt::ISODate).toUTC();
        result.append(exam);
    }
    return result;
}

} // namespace

Hall read(const db::Connection& connection, const QDateTime& now)
{
    Hall hall;
    hall.running = running::list(connection);
    // With `now` at 12:00:00 the list reaches back to exams finished at 11:50:00, that second
    // included.
    hall.finished = db::withReconnect(connection, kReading,
                                      [&] { return finishedSince(connection, now.addSecs(-kFinishedSeconds)); });
    return hall;
}

bool isSilent(const running::RunningExam& exam, const QDateTime& now)
{
    // Strictly more: 150 seconds of quiet is not yet silent, 151 is.
    return exam.lastActivity.secsTo(now) > kSilentSeconds;
}

std::optional<qint64> secondsLeft(const running::RunningExam& exam, const QDateTime& now)
{
    if (!exam.deadline)
        return std::nullopt;
    // A deadline 20 seconds past gives 0, not -20.
    return std::max<qint64>(0, now.secsTo(*exam.deadline));
}

Watch::Watch(const db::Connection& connection, QObject* parent) : QObject(parent), m_connection(connection)
{
    const bool server = m_connection.dialect == db::Dialect::Postgres;
    m_timer.setInterval(server ? kServerPollMs : kEmbeddedPollMs);
    connect(&m_timer, &QTimer::timeout, this, &Watch::look);
    m_timer.start();
    if (server)
        subscribe();
}

Watch::~Watch()
{
    if (m_connection.dialect != db::Dialect::Postgres)
        return;
    if (QSqlDriver* driver = m_connection.database().driver())
        driver->unsubscribeFromNotification(db::running::hallChannel());
}

void Watch::subscribe()
{
    // One subscription for each opening of the connection: an equal count means the present one
    // still stands.
    if (m_subscribedAt == m_connection.reopenCount())
        return;
    QSqlDriver* driver = m_connection.database().driver();
    // A refusal leaves m_subscribedAt as it was, so the next tick tries again.
    if (!driver || !driver->subscribeToNotification(db::running::hallChannel()))
        return;
    // If the same driver object outlives a reopening, the unique connection keeps notified() from
    // running twice for one notification.
    connect(driver, &QSqlDriver::notification, this, &Watch::notified, Qt::UniqueConnection);
    m_subscribedAt = m_connection.reopenCount();
}

void Watch::notified(const QString& name)
{
    if (name == db::running::hallChannel())
        emit changed();
}

void Watch::look()
{
    try {
        if (m_connection.dialect == db::Dialect::Postgres) {
            // A statement tells whether the connection is still there, and opens it again if not:
            // the subscription went with it.
            db::withReconnect(m_connection, kReading, [&] { db::sql::exec(m_connection.database(), u"SELECT 1"_s); });
            // Comes after the statement, since a reopening made there changes the count that
            // subscribe() compares.
            subscribe();
            // What changed while nobody listened is read now, and an exam going silent shows.
            emit changed();
            return;
        }
        QSqlQuery q = db::sql::exec(
            m_connection.database(),
            u"SELECT COUNT(*), COALESCE(SUM(\"Answered\"), 0), COALESCE(MAX(\"LastActivity\"), ''), "
            "(SELECT COALESCE(MAX(\"ID\"), 0) FROM %1) FROM %2"_s.arg(quoteIdentifier(db::records::attemptsTable()),
                                                                      quoteIdentifier(db::running::examsTable())),
            {}, db::LockedError::Operation::Read);
        // With two exams running, one more answer turns the 15 in 2|15|...|40 into 16, and a new
        // attempt row raises the 40, so either makes the texts differ.
        QString seen;
        if (q.next())
            seen = u"%1|%2|%3|%4"_s.arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                        q.value(3).toString());
        // Every few seconds all the same: the silent are marked by the clock, not by a change.
        static constexpr int kLooksPerRefresh = 10;
        ++m_looks;
        // m_seen starts out null, so the first look signals; later an unchanged summary is still
        // signalled on every tenth look, about every 5 seconds at 500 ms each.
        if (seen != m_seen || m_looks % kLooksPerRefresh == 0) {
            m_seen = seen;
            emit changed();
        }
    } catch (const db::Error&) {
        // The server away or the file busy: looked at again at the next tick.
    }
}

} // namespace core::hall
