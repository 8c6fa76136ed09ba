/*
 * Builds exam history in a test database by inserting rows directly, with no exam being run.
 * Single and bulk additions share one insert helper, which returns the new row's ID; the caller
 * opens the transaction around it and commits once everything is in. Voiding is a separate insert
 * that needs an ID returned earlier. A database error while adding ends the process through
 * qFatal, so callers get no failure value to check.
 */
#include "AttemptRows.h"

#include "db/SqlToolkit.h"

#include <QSqlQuery>
#include <QTimeZone>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace attemptrows {

namespace {

// Times go in as UTC text in whole seconds, since Qt::ISODate drops the milliseconds.
QString recorded(const QDateTime& time)
{
    return time.toUTC().toString(Qt::ISODate);
}

// The start is derived: a finish at 10:00 gives 09:45. An attempt without a ticket or a verdict
// stores NULL there, so an unset `passed` stays distinct from a failed one, stored as 0. UserID is
// 1 whatever the login.
qint64 insertAttempt(const QSqlDatabase& database, const Attempt& a)
{
    QSqlQuery q = db::sql::exec(
        database,
        u"INSERT INTO \"Attempts\" (\"AttemptKey\", \"UserID\", \"NameU\", \"StartedAt\", \"FinishedAt\", "
        "\"Workstation\", \"Questions\", \"RightAnswers\", \"Mode\", \"Ticket\", \"Passed\", \"Interrupted\") "
        "VALUES (?, 1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING \"ID\""_s,
        {QUuid::createUuid().toString(QUuid::Id128), a.login, recorded(a.finishedAt.addSecs(-15 * 60)),
         recorded(a.finishedAt), a.workstation, a.questions, a.rightAnswers, a.mode,
         a.ticket.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(a.ticket),
         a.passed ? QVariant(*a.passed ? 1 : 0) : QVariant(QMetaType::fromType<int>()), a.interrupted ? 1 : 0});
    if (!q.next())
        qFatal("no ID for the attempt of %s", qPrintable(a.login));
    return q.value(0).toLongLong();
}

} // namespace

// Days may cross a month: day 30 is 2025-04-02.
QDateTime local(int day, int hour, int minute, int second)
{
    return QDateTime(QDate(2025, 3, 3).addDays(day), QTime(hour, minute, second), QTimeZone::systemTimeZone());
}

qint64 add(const TempDatabase& database, const Attempt& attempt)
{
    try {
        const QSqlDatabase connection = database.secondConnection();
        db::sql::Transaction transaction(connection);
        const qint64 id = insertAttempt(connection, attempt);
        // The attempt goes in first because its generated ID links the answer rows.
        for (int i = 0; i < attempt.answers.size(); ++i) {
            const Answer& w = attempt.answers.at(i);
            db::sql::exec(
                connection,
                u"INSERT INTO \"AttemptAnswers\" (\"AttemptID\", \"Position\", \"QuestionID\", \"Question\", "
                "\"Chosen\", \"RightAnswer\", \"Correct\", \"Extra\") VALUES (?, ?, ?, ?, ?, ?, ?, ?)"_s,
                {id, i + 1, w.questionId, w.question, w.chosen, w.rightAnswer, w.correct ? 1 : 0, w.extra ? 1 : 0});
        }
        transaction.commit();
        return id;
    } catch (const db::Error& e) {
        qFatal("cannot add an attempt: %s", qPrintable(e.message()));
    }
}

void voidAttempt(const TempDatabase& database, qint64 attemptId, const QString& reason)
{
    database.exec(u"INSERT INTO \"AttemptVoids\" (\"AttemptID\", \"VoidedAt\", \"VoidedBy\", \"Reason\") "
                  "VALUES (?, ?, 'admin', ?)"_s,
                  {attemptId, recorded(QDateTime::currentDateTimeUtc()), reason});
}

QList<qint64> addMany(const TempDatabase& database, int count, const QDateTime& newest, int logins)
{
    QList<qint64> ids;
    try {
        const QSqlDatabase connection = database.secondConnection();
        db::sql::Transaction transaction(connection);
        // With 7 logins, i = 8 gives user1, finished 8 minutes before `newest`, with 8 right
        // answers. `logins` must not be 0; `i % 21` stays within 0 to 20, the default number of
        // questions.
        for (int i = 0; i < count; ++i) {
            Attempt a;
            a.login = u"user%1"_s.arg(i % logins);
            a.finishedAt = newest.addSecs(-60 * i);
            a.rightAnswers = i % 21;
            ids.append(insertAttempt(connection, a));
        }
        transaction.commit();
    } catch (const db::Error& e) {
        qFatal("cannot add the attempts: %s", qPrintable(e.message()));
    }
    return ids;
}

} // namespace attemptrows
