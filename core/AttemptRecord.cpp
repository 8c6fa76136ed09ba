#include "core/AttemptRecord.h"

#include "db/Convert.h"
#include "db/Errors.h"
#include "db/Query.h"
#include "db/RecordsSchema.h"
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

// Two exams of the same user rarely end in the same moment, and a lost answer is rarer still.
constexpr int kTries = 5;

std::function<void()>& afterCommit()
{
    static std::function<void()> hook;
    return hook;
}

// The engine giving up on a lock is told as a record that was not saved.
[[noreturn]] void fail(const QSqlQuery& q)
{
    db::sql::fail(q, db::LockedError::Operation::Save);
}

// The ID of the attempt with this key, or 0 when none was written.
qint64 findAttempt(const QSqlDatabase& database, const QString& key)
{
    QSqlQuery q(database);
    q.setForwardOnly(true);
    if (!q.prepare(
            u"SELECT \"ID\" FROM %1 WHERE \"AttemptKey\" = ?"_s.arg(quoteIdentifier(db::records::attemptsTable()))))
        fail(q);
    q.bindValue(0, key);
    if (!q.exec())
        fail(q);
    return q.next() ? q.value(0).toLongLong() : 0;
}

qint64 insertAttempt(const QSqlDatabase& database, const Attempt& attempt, qint64 userId, const QString& login,
                     db::Dialect dialect)
{
    QSqlQuery q(database);
    q.setForwardOnly(true);
    QString sql = u"INSERT INTO %1 (\"AttemptKey\", \"UserID\", \"NameU\", \"StartedAt\", \"FinishedAt\", "
                  "\"Workstation\", \"Questions\", \"RightAnswers\", \"Mode\", \"Ticket\", \"Passed\") "
                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s.arg(quoteIdentifier(db::records::attemptsTable()));
    if (dialect == db::Dialect::Postgres)
        sql += u" RETURNING \"ID\""_s;
    if (!q.prepare(sql))
        fail(q);
    const QVariantList values{attempt.key,
                              userId,
                              login,
                              recordTime(attempt.startedAt),
                              recordTime(attempt.finishedAt),
                              attempt.workstation,
                              attempt.questionCount(),
                              attempt.rightAnswers(),
                              attempt.mode,
                              attempt.ticket.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : attempt.ticket,
                              attempt.passed ? QVariant(*attempt.passed ? 1 : 0)
                                             : QVariant(QMetaType::fromType<int>())};
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values.at(i));
    if (!q.exec())
        fail(q);
    if (dialect == db::Dialect::Postgres)
        return q.next() ? q.value(0).toLongLong() : 0;
    return q.lastInsertId().toLongLong();
}

void insertAnswers(const QSqlDatabase& database, qint64 attemptId, const QList<AnswerRecord>& answers)
{
    // Named placeholders: Qt binds a value to a position through a placeholder name it formats
    // afresh for every value, which made binding half the cost of an exam's record.
    static const QString attempt = u":attempt"_s, position = u":position"_s, questionId = u":questionId"_s,
                         question = u":question"_s, chosen = u":chosen"_s, right = u":right"_s, correct = u":correct"_s,
                         extra = u":extra"_s;
    QSqlQuery q(database);
    if (!q.prepare(u"INSERT INTO %1 (\"AttemptID\", \"Position\", \"QuestionID\", \"Question\", \"Chosen\", "
                   "\"RightAnswer\", \"Correct\", \"Extra\") VALUES (%2, %3, %4, %5, %6, %7, %8, %9)"_s.arg(
                       quoteIdentifier(db::records::answersTable()), attempt, position, questionId, question, chosen,
                       right, correct, extra)))
        fail(q);
    for (int i = 0; i < answers.size(); ++i) {
        const AnswerRecord& a = answers.at(i);
        q.bindValue(attempt, attemptId);
        q.bindValue(position, i + 1);
        q.bindValue(questionId, a.questionId);
        q.bindValue(question, a.question);
        q.bindValue(chosen, a.chosen);
        q.bindValue(right, a.rightAnswer);
        q.bindValue(correct, a.correct ? 1 : 0);
        q.bindValue(extra, a.extra ? 1 : 0);
        if (!q.exec())
            fail(q);
    }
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
    const QString what = u"Recording the exam"_s;
    const QSqlDatabase database = connection.database();
    // An earlier call may have failed after its commit was sent (the server went away before it
    // answered): its key tells.
    bool outcomeUnknown = triedBefore;
    for (int tryNumber = 1;; ++tryNumber) {
        if (tryNumber > 1)
            connection.noteRetry();
        // A connection lost before this try is opened again first: what follows reaches the server.
        connection.reopen(what);
        if (outcomeUnknown) {
            qint64 found = 0;
            try {
                found = findAttempt(database, attempt.key);
            } catch (const db::DatabaseError&) {
                if (!connection.lost())
                    throw;
                // Lost before or during the look-up: the next try opens the connection again.
                if (tryNumber >= kTries)
                    throw db::ServerUnreachableError(connection.unreachableMessage(what));
                continue;
            }
            if (found) {
                reread(user);
                return found;
            }
        }
        try {
            user.refreshRecord();
        } catch (const db::ServerUnreachableError&) {
            // Said as what the person was doing, not as the read it took.
            throw db::ServerUnreachableError(connection.unreachableMessage(what));
        }
        const int tries = db::convert::toInt(user.fieldText(users::TriesU));
        const int best = db::convert::toInt(user.fieldText(users::BestU));
        const int right = attempt.rightAnswers();
        bool committed = false;
        try {
            db::sql::Transaction transaction(database);
            // The attempt's row comes first: on the embedded engine a transaction that begins by
            // writing waits for another writer instead of failing at once.
            const qint64 id = insertAttempt(database, attempt, user.fieldText(users::ID).toLongLong(),
                                            user.fieldText(users::NameU), connection.dialect);
            insertAnswers(database, id, attempt.answers);
            user.edit();
            user.setFieldText(users::TriesU, db::convert::fromInt(tries + 1));
            if (best < right)
                user.setFieldText(users::BestU, db::convert::fromInt(right));
            user.post();
            committed = true; // from here on a failure leaves the outcome unknown
            transaction.commit();
            if (afterCommit())
                afterCommit()();
            return id;
        } catch (const db::ConflictError&) {
            reread(user);
            if (tryNumber >= kTries)
                throw;
        } catch (const db::DatabaseError&) {
            // A lost connection took the transaction with it: the server rolled back all that
            // was not committed, so it is run again once the connection is open again.
            const bool lost = connection.lost();
            if (lost) {
                leaveEdit(user);         // before the message, too: the examinee's next press tries again
                connection.reopen(what); // fails with the message that the server is away
            }
            reread(user);
            if ((!committed && !lost) || tryNumber >= kTries)
                throw;
            outcomeUnknown = outcomeUnknown || committed;
        } catch (...) {
            reread(user);
            throw;
        }
    }
}

void setAfterAttemptCommit(std::function<void()> hook)
{
    afterCommit() = std::move(hook);
}

} // namespace core
