#include "core/AttemptRecord.h"

#include "db/Convert.h"
#include "db/Errors.h"
#include "db/InsertRows.h"
#include "db/Query.h"
#include "db/Reconnect.h"
#include "db/RecordsSchema.h"
#include "db/RunningSchema.h"
#include "db/Schema.h"
#include "db/SqlToolkit.h"

#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSysInfo>
#include <QVariant>

using namespace Qt::StringLiterals;

namespace core {

namespace {

namespace users = db::schema::users;
using db::sql::quoteIdentifier;

// Tries of one recording that another workstation's write of the same row, or a commit whose answer
// was lost on a connection still open, sends round again. Two exams of the same user rarely end in
// the same moment, and a lost answer is rarer still. A lost connection is withReconnect's.
constexpr int kTries = 5;

std::function<void()>& afterCommit()
{
    static std::function<void()> hook;
    return hook;
}

// The ID of the attempt with this key, or 0 when none was written.
qint64 findAttempt(const QSqlDatabase& database, const QString& key)
{
    QSqlQuery q = db::sql::exec(
        database,
        u"SELECT \"ID\" FROM %1 WHERE \"AttemptKey\" = ?"_s.arg(quoteIdentifier(db::records::attemptsTable())), {key},
        db::LockedError::Operation::Save);
    return q.next() ? q.value(0).toLongLong() : 0;
}

qint64 insertAttempt(const QSqlDatabase& database, const Attempt& attempt, qint64 userId, const QString& login,
                     db::Dialect dialect)
{
    QString sql = u"INSERT INTO %1 (\"AttemptKey\", \"UserID\", \"NameU\", \"StartedAt\", \"FinishedAt\", "
                  "\"Workstation\", \"Questions\", \"RightAnswers\", \"Mode\", \"Ticket\", \"Passed\", "
                  "\"Interrupted\") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s.arg(
                      quoteIdentifier(db::records::attemptsTable()));
    if (dialect == db::Dialect::Postgres)
        sql += u" RETURNING \"ID\""_s;
    QSqlQuery q =
        db::sql::exec(database, sql,
                      {attempt.key, userId, login, recordTime(attempt.startedAt), recordTime(attempt.finishedAt),
                       attempt.workstation, attempt.questionCount(), attempt.rightAnswers(), attempt.mode,
                       attempt.ticket.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : attempt.ticket,
                       attempt.passed ? QVariant(*attempt.passed ? 1 : 0) : QVariant(QMetaType::fromType<int>()),
                       attempt.interrupted ? 1 : 0},
                      db::LockedError::Operation::Save);
    if (dialect == db::Dialect::Postgres)
        return q.next() ? q.value(0).toLongLong() : 0;
    return q.lastInsertId().toLongLong();
}

// The exam's running row ends with its record, and a hall listening is told.
void endRunning(const db::Connection& connection, const QString& key)
{
    const QSqlDatabase database = connection.database();
    const QString exams = quoteIdentifier(db::running::examsTable());
    db::sql::exec(database,
                  u"DELETE FROM %1 WHERE \"ExamID\" IN (SELECT \"ID\" FROM %2 WHERE \"ExamKey\" = ?)"_s.arg(
                      quoteIdentifier(db::running::answersTable()), exams),
                  {key}, db::LockedError::Operation::Save);
    db::sql::exec(database, u"DELETE FROM %1 WHERE \"ExamKey\" = ?"_s.arg(exams), {key},
                  db::LockedError::Operation::Save);
    if (connection.dialect == db::Dialect::Postgres)
        db::sql::exec(database, u"SELECT pg_notify(?, ?)"_s, {db::running::hallChannel(), key},
                      db::LockedError::Operation::Save);
}

void insertAnswers(const QSqlDatabase& database, qint64 attemptId, const QList<AnswerRecord>& answers)
{
    static const QStringList columns{u"AttemptID"_s, u"Position"_s,    u"QuestionID"_s, u"Question"_s,
                                     u"Chosen"_s,    u"RightAnswer"_s, u"Correct"_s,    u"Extra"_s};
    QVariantList values;
    values.reserve(answers.size() * columns.size());
    for (int i = 0; i < answers.size(); ++i) {
        const AnswerRecord& a = answers.at(i);
        values << attemptId << i + 1 << a.questionId << a.question << a.chosen << a.rightAnswer << (a.correct ? 1 : 0)
               << (a.extra ? 1 : 0);
    }
    db::sql::insertRows(database, db::records::answersTable(), columns, values, db::LockedError::Operation::Save);
}

// The user's row leaves the edit the failed transaction began: the change was rolled back or
// its outcome is unknown, and the next try edits the row afresh.
void leaveEdit(db::Query& user) noexcept
{
    try {
        if (user.state() != db::Query::State::Browse)
            user.cancel();
    } catch (const db::Error&) {
        // Only a closed dataset refuses, and it holds no edit.
    }
}

// The user's row as the table holds it, after a failure left the dataset's copy in doubt.
void reread(db::Query& user) noexcept
{
    leaveEdit(user);
    try {
        user.refreshRecord();
    } catch (const db::Error&) {
        // The failure that brought us here is the one to report.
    }
}

} // namespace

int Attempt::rightAnswers() const
{
    int right = 0;
    for (const AnswerRecord& a : answers)
        right += a.correct && !a.extra ? 1 : 0;
    return right;
}

int Attempt::questionCount() const
{
    return mainQuestions.value_or(int(answers.size()));
}

QString workstationName()
{
    const QString name = QSysInfo::machineHostName();
    return name.isEmpty() ? u"?"_s : name;
}

Attempt startAttempt()
{
    Attempt attempt;
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    for (quint32 word : words)
        attempt.key += u"%1"_s.arg(word, 8, 16, QChar(u'0'));
    attempt.startedAt = QDateTime::currentDateTimeUtc();
    attempt.workstation = workstationName();
    return attempt;
}

QString recordTime(const QDateTime& time)
{
    return time.toUTC().toString(Qt::ISODate);
}

qint64 recordAttempt(db::Query& user, const db::Connection& connection, const Attempt& attempt, bool triedBefore)
{
    const QSqlDatabase database = connection.database();
    // An earlier call, or an earlier try, may have failed after its commit was sent (the server
    // went away before it answered): the key tells.
    bool outcomeUnknown = triedBefore;
    bool commitSent = false;
    // One try on an open connection. Run again after a loss: before the commit the server rolled
    // everything back, so it simply starts over; after it, the key decides.
    const auto recordOnce = [&]() -> qint64 {
        commitSent = false;
        if (outcomeUnknown) {
            if (const qint64 found = findAttempt(database, attempt.key)) {
                reread(user);
                return found;
            }
        }
        user.refreshRecord();
        const int tries = db::convert::toInt(user.fieldText(users::TriesU));
        const int best = db::convert::toInt(user.fieldText(users::BestU));
        const int right = attempt.rightAnswers();
        try {
            db::sql::Transaction transaction(database);
            // The attempt's row comes first: on the embedded engine a transaction that begins by
            // writing waits for another writer instead of failing at once.
            const qint64 id = insertAttempt(database, attempt, user.fieldText(users::ID).toLongLong(),
                                            user.fieldText(users::NameU), connection.dialect);
            insertAnswers(database, id, attempt.answers);
            endRunning(connection, attempt.key);
            user.edit();
            user.setFieldText(users::TriesU, db::convert::fromInt(tries + 1));
            if (best < right)
                user.setFieldText(users::BestU, db::convert::fromInt(right));
            user.post();
            commitSent = true; // from here on a failure leaves the outcome unknown
            transaction.commit();
            if (afterCommit())
                afterCommit()();
            return id;
        } catch (...) {
            // Before the message, too: the examinee's next press edits the row afresh.
            leaveEdit(user);
            outcomeUnknown = outcomeUnknown || commitSent;
            throw;
        }
    };
    for (int tryNumber = 1;; ++tryNumber) {
        try {
            return db::withReconnect(connection, db::Text(QT_TRANSLATE_NOOP("db", "Recording the exam")), recordOnce);
        } catch (const db::ServerUnreachableError&) {
            throw; // the server is away: nothing more is asked of it now
        } catch (const db::ConflictError&) {
            reread(user);
            if (tryNumber >= kTries)
                throw;
        } catch (const db::DatabaseError&) {
            reread(user);
            if (!commitSent || tryNumber >= kTries)
                throw;
        } catch (...) {
            reread(user);
            throw;
        }
        connection.noteRetry();
    }
}

qint64 recordAttemptOfNobody(const db::Connection& connection, const Attempt& attempt, qint64 userId,
                             const QString& login)
{
    return db::withReconnect(connection, db::Text(QT_TRANSLATE_NOOP("db", "Recording the exam")), [&]() -> qint64 {
        const QSqlDatabase database = connection.database();
        if (const qint64 found = findAttempt(database, attempt.key))
            return found;
        db::sql::Transaction transaction(database);
        const qint64 id = insertAttempt(database, attempt, userId, login, connection.dialect);
        insertAnswers(database, id, attempt.answers);
        endRunning(connection, attempt.key);
        transaction.commit();
        return id;
    });
}

qint64 recordedAttempt(const db::Connection& connection, const QString& key)
{
    return db::withReconnect(connection, db::Text(QT_TRANSLATE_NOOP("db", "Reading the exam records")),
                             [&] { return findAttempt(connection.database(), key); });
}

void setAfterAttemptCommit(std::function<void()> hook)
{
    afterCommit() = std::move(hook);
}

} // namespace core
