#pragma once

#include "core/AttemptRecord.h"
#include "db/Errors.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace db {
class Session;
struct Connection;
} // namespace db

// The exams running now (db/RunningSchema.h), kept as they go: what a workstation writes at the
// start and with each answer, what the examiner's hall reads, and how an exam that never ended on
// its workstation is recorded all the same.
namespace core::running {

struct RunningExam {
    QString key; // the attempt's key
    qint64 userId = 0;
    QString login;
    QString workstation;
    QString mode = QString::fromLatin1(db::records::kModeAll);
    QString ticket;      // a ticket exam's tickets of its blocks ("3,12,7,1")
    QDateTime startedAt; // UTC
    // When the exam's time, extra time included, runs out; none for the exam over every question,
    // which has no time.
    std::optional<QDateTime> deadline;
    int questions = 0; // to answer, extras included
    int answered = 0;
    int mistakes = 0;
    QDateTime lastActivity; // UTC
};

// A second ticket exam of a login that has one running: the message names where it runs.
class ExamRunningElsewhere : public db::DatabaseError {
public:
    ExamRunningElsewhere(const QString& login, const QString& workstation, const QDateTime& startedAt);
};

// The exam begins: its row is written. A ticket exam of a login whose ticket exam runs on another
// workstation is refused with ExamRunningElsewhere; the engine decides, so of two starts at once
// one goes through.
void start(const db::Connection& connection, const RunningExam& exam);

// An answer given: the answer (the `position`th, 1-based) and the exam's counters, its deadline
// and its last activity, in one transaction. Written again after a lost connection, it stays one
// answer.
void answer(const db::Connection& connection, const RunningExam& exam, int position, const AnswerRecord& answer);

// The exam is gone without a record, as the exam over every question is when its window is left.
void forget(const db::Connection& connection, const QString& key);

// Every exam running now, the oldest first.
QList<RunningExam> list(const db::Connection& connection);
// The answers of one, in their order.
QList<AnswerRecord> answersOf(const db::Connection& connection, const QString& key);

// Records a ticket exam that did not end on its workstation as a failed attempt with the answers
// it had, marked interrupted ("прервано"): its one more try, its tickets and main questions as an
// exam that ended would have them, in one transaction that also ends its running row. Exactly
// once: a program that comes second finds it recorded (or gone) and records nothing. Returns the
// attempt's ID, or 0 when there was nothing (left) to record.
qint64 recordInterrupted(db::Session& session, const db::Connection& connection, const QString& key,
                         const QDateTime& now = QDateTime::currentDateTimeUtc());

// Records every running ticket exam whose deadline lies before `now` as recordInterrupted does,
// and ends the rows of exams over every question silent since `staleSince`, which have nothing to
// record. What a program does when it opens the database. Returns the attempts recorded.
int recordExpired(db::Session& session, const db::Connection& connection,
                  const QDateTime& now = QDateTime::currentDateTimeUtc());

} // namespace core::running
