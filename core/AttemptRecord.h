#pragma once

#include "db/RecordsSchema.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace db {
class Query;
struct Connection;
} // namespace db

namespace core {

// One answered question of an exam, as it stood when it was answered.
struct AnswerRecord {
    qint64 questionId = 0;
    QString question;
    int chosen = 0;      // the option the press counted; 0 when none was ever chosen
    QString rightAnswer; // the question's RightAnswer text as it was read
    bool correct = false;
    bool extra = false; // an extra question of a ticket exam: not among the main questions
};

// One exam from its start to its end.
struct Attempt {
    QString key; // a random 128-bit id as 32 hexadecimal digits, made at the start
    QDateTime startedAt;
    QDateTime finishedAt;
    QString workstation;
    QList<AnswerRecord> answers;
    QString mode = QString::fromLatin1(db::records::kModeAll); // kModeAll or kModeTickets
    QString ticket;             // a ticket exam's tickets of its blocks ("3,12,7,1"); empty otherwise
    std::optional<bool> passed; // a ticket exam's verdict; none for the exam over every question
    // A ticket exam that never ended on its workstation, recorded by another program as failed.
    bool interrupted = false;
    // The main questions asked, answered or not, when they are not simply the answers: a ticket
    // exam's 20, whatever was left unanswered or added as extras.
    std::optional<int> mainQuestions;

    // Right answers among the main questions (every answer but the extras).
    int rightAnswers() const;
    int questionCount() const;
};

// A new attempt starting now on this workstation, with a fresh key.
Attempt startAttempt();

// The host name this workstation records in its attempts.
QString workstationName();

// A time as the records keep it: UTC, ISO 8601 with seconds ("2026-12-15T09:30:00Z").
QString recordTime(const QDateTime& time);

// Records a finished exam of the signed-in user, the current row of `user`, in one transaction on
// `connection`, the connection `user` works on:
// one more attempt and the best result raised when this attempt's right answers are strictly
// more, the attempt's row and one row per answer. It is the one writer of an exam's result. Its questions and
// right answers count the main questions only: the extras of a ticket exam are kept with their
// answers, marked, and raise no best result. After a failure
// nothing of it is written and the row is read afresh, in browse mode.
//
// The row is read afresh first; a post refused because another workstation wrote the row in
// between is tried again. When the outcome of the commit is unknown (the engine's answer was
// lost) it is tried again too, and the attempt's key tells whether the first try was written:
// an attempt is never counted twice. `triedBefore` says that an earlier call with this attempt
// failed: its key is looked up first, as that call's commit may have gone through. A server connection lost on the way
// is opened again and the recording tried once more, as every operation is (db/Reconnect.h): before the commit the
// server rolled everything back, so the try is simply run again; at the commit the key decides. When the server stays
// away or the connection is lost again, the ServerUnreachableError says so. Attempts and best result must read as
// integers: otherwise the ConvertError is raised before anything is changed.
//
// Returns the attempt's ID.
qint64 recordAttempt(db::Query& user, const db::Connection& connection, const Attempt& attempt,
                     bool triedBefore = false);

// Records an exam whose user row is gone (deleted by staff since the exam began): the attempt and
// its answers alone, nobody's counters, in one transaction that also ends its running row. Once:
// an attempt with its key recorded already is left as it is. Returns the attempt's ID.
qint64 recordAttemptOfNobody(const db::Connection& connection, const Attempt& attempt, qint64 userId,
                             const QString& login);

// The ID of the attempt recorded with this key, or 0 when there is none.
qint64 recordedAttempt(const db::Connection& connection, const QString& key);

// Runs right after each commit of recordAttempt. Exists for tests: throwing a DatabaseError from
// it plays a commit whose answer was lost. An empty function removes it.
void setAfterAttemptCommit(std::function<void()> hook);

} // namespace core
