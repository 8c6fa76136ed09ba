/*
 * Keeps a row for an exam while it runs and a row for each answer given, so that the exam can
 * still be recorded when its workstation is gone. start, answer and forget write those rows and
 * tell the hall through notifyHall; list and answersOf read them back. recordInterrupted turns the
 * stored state into an Attempt, and recordExpired chooses the exams due for that. The exam's key
 * ties the steps together, and the statements look up the row's ID by it. The lambdas given to
 * db::withReconnect may run more than once, so what they write has to bear repeating.
 */
#include "core/RunningExams.h"

#include "core/SignIn.h"
#include "core/TicketBank.h"
#include "db/Query.h"
#include "db/Reconnect.h"
#include "db/RunningSchema.h"
#include "db/Schema.h"
#include "db/Session.h"
#include "db/SqlToolkit.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

using namespace Qt::StringLiterals;

namespace core::running {

namespace {

using db::sql::quoteIdentifier;

// Rows of exams over every question that have said nothing for this long belong to workstations
// that are gone: such an exam has nothing to record, and its row only clutters the hall.
constexpr qint64 kSilentExamSeconds = 12 * 60 * 60;

// QT_TRANSLATE_NOOP only marks the literal for the translation tools; the text itself stays
// untranslated here.
const db::Text kWriting(QT_TRANSLATE_NOOP("db", "Saving the exam's progress"));
const db::Text kReading(QT_TRANSLATE_NOOP("db", "Reading the running exams"));

QString exams()
{
    return quoteIdentifier(db::running::examsTable());
}

QString answers()
{
    return quoteIdentifier(db::running::answersTable());
}

// An empty text becomes a NULL that still carries the string type. Reading it back with toString()
// gives an empty text again, so an exam without tickets survives the round trip.
QVariant nullableText(const QString& text)
{
    return text.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(text);
}

// No deadline is stored as NULL, which readExam turns back into an empty optional. A ticket exam
// stored that way would never count as expired.
QVariant deadlineOf(const RunningExam& exam)
{
    return exam.deadline ? QVariant(recordTime(*exam.deadline)) : QVariant(QMetaType::fromType<QString>());
}

// The records' times end in "Z": read back as UTC.
QDateTime timeOf(const QVariant& value)
{
    return QDateTime::fromString(value.toString(), Qt::ISODate).toUTC();
}

// Tells a listening hall that the running exams changed, when the transaction commits. The
// embedded engine has no such call: its hall looks for itself.
void notifyHall(const db::Connection& connection, const QString& key)
{
    if (connection.dialect == db::Dialect::Postgres)
        db::sql::exec(connection.database(), u"SELECT pg_notify(?, ?)"_s, {db::running::hallChannel(), key},
                      db::LockedError::Operation::Save);
}

// Reads the current row by position, so the indexes must follow the order of
// db::running::examColumns(), which selectExams lists; column 0 is not read. The result always
// holds an exam: it is an optional only so that the callers' conditional expressions can pair it
// with std::nullopt.
std::optional<RunningExam> readExam(const QSqlQuery& q)
{
    RunningExam exam;
    exam.key = q.value(1).toString();
    exam.userId = q.value(2).toLongLong();
    exam.login = q.value(3).toString();
    exam.workstation = q.value(4).toString();
    exam.mode = q.value(5).toString();
    exam.ticket = q.value(6).toString();
    exam.startedAt = timeOf(q.value(7));
    // Tested for NULL first, because timeOf would make an invalid time of it and the optional
    // would then look set.
    if (!q.value(8).isNull())
        exam.deadline = timeOf(q.value(8));
    exam.questions = q.value(9).toInt();
    exam.answered = q.value(10).toInt();
    exam.mistakes = q.value(11).toInt();
    exam.lastActivity = timeOf(q.value(12));
    return exam;
}

// The condition goes into the SQL as it stands, either a WHERE or an ORDER BY clause, so values
// belong in its placeholders and not in its text.
QString selectExams(const QString& condition)
{
    QStringList columns;
    for (const QString& column : db::running::examColumns())
        columns.append(quoteIdentifier(column));
    return u"SELECT %1 FROM %2 %3"_s.arg(columns.join(u", "_s), exams(), condition);
}

std::optional<RunningExam> findExam(const db::Connection& connection, const QString& key)
{
    QSqlQuery q = db::sql::exec(connection.database(), selectExams(u"WHERE \"ExamKey\" = ?"_s), {key},
                                db::LockedError::Operation::Read);
    return q.next() ? readExam(q) : std::nullopt;
}

// The ticket exam of this login running now, if any.
std::optional<RunningExam> ticketExamOf(const db::Connection& connection, const QString& login)
{
    QSqlQuery q =
        db::sql::exec(connection.database(), selectExams(u"WHERE \"NameU\" = ? AND \"Mode\" = ?"_s),
                      {login, QString::fromLatin1(db::records::kModeTickets)}, db::LockedError::Operation::Read);
    return q.next() ? readExam(q) : std::nullopt;
}

// Answers go first: they are found through the exam's row, and with that row already deleted the
// inner SELECT would match nothing. Callers wrap both statements in one transaction, so that no
// reader sees an exam stripped of its answers.
void deleteExam(const QSqlDatabase& database, const QString& key)
{
    db::sql::exec(
        database,
        u"DELETE FROM %1 WHERE \"ExamID\" IN (SELECT \"ID\" FROM %2 WHERE \"ExamKey\" = ?)"_s.arg(answers(), exams()),
        {key}, db::LockedError::Operation::Delete);
    db::sql::exec(database, u"DELETE FROM %1 WHERE \"ExamKey\" = ?"_s.arg(exams()), {key},
                  db::LockedError::Operation::Delete);
}

} // namespace

// The start is kept in UTC and shown in local time: 07:30 UTC reads as 10:30 on a workstation at
// UTC+3.
ExamRunningElsewhere::ExamRunningElsewhere(const QString& login, const QString& workstation, const QDateTime& startedAt)
    : db::DatabaseError(u"Экзамен по билетам пользователя %1 уже идёт на рабочем месте %2 (начат в %3). Второй "
                        "экзамен начать нельзя, пока идёт первый: завершить его может экзаменатор в «Кабинете "
                        "экзаменатора»."_s.arg(login, workstation, startedAt.toLocalTime().toString(u"HH:mm"_s)))
{
}

// Inserts the row first and looks for the reason only after a refusal. Checking beforehand would
// leave a gap in which two workstations could both find no exam and both go on. An exam without a
// valid last activity gets its start as one, so recordExpired has a time to measure silence from.
void start(const db::Connection& connection, const RunningExam& exam)
{
    // One statement, on its own: a start refused by the one-exam index leaves no transaction behind
    // to roll back, and the hall hears of it after.
    const auto insert = [&] {
        db::sql::exec(connection.database(),
                      u"INSERT INTO %1 (\"ExamKey\", \"UserID\", \"NameU\", \"Workstation\", \"Mode\", \"Ticket\", "
                      "\"StartedAt\", \"Deadline\", \"Questions\", \"Answered\", \"Mistakes\", \"LastActivity\") "
                      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s.arg(exams()),
                      {exam.key, exam.userId, exam.login, exam.workstation, exam.mode, nullableText(exam.ticket),
                       recordTime(exam.startedAt), deadlineOf(exam), exam.questions, exam.answered, exam.mistakes,
                       recordTime(exam.lastActivity.isValid() ? exam.lastActivity : exam.startedAt)},
                      db::LockedError::Operation::Save);
        notifyHall(connection, exam.key);
    };
    // The order of the handlers matters: a lock or an unreachable server says nothing about
    // another exam, so both leave before the general handler, which queries the database again.
    try {
        db::withReconnect(connection, kWriting, insert);
    } catch (const db::LockedError&) {
        throw;
    } catch (const db::ServerUnreachableError&) {
        throw;
    } catch (const db::DatabaseError&) {
        // A try whose answer was lost may have written it; otherwise the one ticket exam of the
        // login is the reason, or the failure is the engine's own.
        if (findExam(connection, exam.key))
            return;
        if (exam.mode == QString::fromLatin1(db::records::kModeTickets)) {
            // This exam's own key was ruled out just above, so a row found here is a different
            // exam of the same login.
            if (const std::optional<RunningExam> other = ticketExamOf(connection, exam.login))
                throw ExamRunningElsewhere(exam.login, other->workstation, other->startedAt);
        }
        // Reached also when the other exam ended between the refused insert and the lookup; the
        // caller then gets the engine's original error.
        throw;
    }
}

// Writes the answer and the exam's new totals together, so the hall cannot read a count that
// disagrees with the stored answers. The totals come ready from `exam` and are set, not
// incremented: a repeated run after a lost connection leaves 7 answered at 7. When no row has this
// key, both statements touch nothing and no error is raised.
void answer(const db::Connection& connection, const RunningExam& exam, int position, const AnswerRecord& given)
{
    db::withReconnect(connection, kWriting, [&] {
        const QSqlDatabase database = connection.database();
        db::sql::Transaction transaction(database);
        // Written again after a lost answer, it replaces itself.
        db::sql::exec(
            database,
            u"INSERT INTO %1 (\"ExamID\", \"Position\", \"QuestionID\", \"Question\", \"Chosen\", "
            "\"RightAnswer\", \"Correct\", \"Extra\") SELECT \"ID\", ?, ?, ?, ?, ?, ?, ? FROM %2 WHERE "
            "\"ExamKey\" = ? ON CONFLICT (\"ExamID\", \"Position\") DO UPDATE SET \"QuestionID\" = "
            "excluded.\"QuestionID\", \"Question\" = excluded.\"Question\", \"Chosen\" = excluded.\"Chosen\", "
            "\"RightAnswer\" = excluded.\"RightAnswer\", \"Correct\" = excluded.\"Correct\", \"Extra\" = "
            "excluded.\"Extra\""_s.arg(answers(), exams()),
            {position, given.questionId, given.question, given.chosen, given.rightAnswer, given.correct ? 1 : 0,
             given.extra ? 1 : 0, exam.key},
            db::LockedError::Operation::Save);
        // The deadline is written with every answer because extra time can move it during the
        // exam, and recordExpired judges by the stored value.
        db::sql::exec(database,
                      u"UPDATE %1 SET \"Questions\" = ?, \"Answered\" = ?, \"Mistakes\" = ?, \"Deadline\" = ?, "
                      "\"LastActivity\" = ? WHERE \"ExamKey\" = ?"_s.arg(exams()),
                      {exam.questions, exam.answered, exam.mistakes, deadlineOf(exam),
                       recordTime(exam.lastActivity.isValid() ? exam.lastActivity : QDateTime::currentDateTimeUtc()),
                       exam.key},
                      db::LockedError::Operation::Save);
        notifyHall(connection, exam.key);
        transaction.commit();
    });
}

// Deleting a key that has no row is no error, so a repeated call or a repeated try does no harm.
void forget(const db::Connection& connection, const QString& key)
{
    db::withReconnect(connection, kWriting, [&] {
        db::sql::Transaction transaction(connection.database());
        deleteExam(connection.database(), key);
        notifyHall(connection, key);
        transaction.commit();
    });
}

// The ID breaks ties between exams started at the same stored time, which keeps their order steady
// from one reading to the next.
QList<RunningExam> list(const db::Connection& connection)
{
    return db::withReconnect(connection, kReading, [&] {
        QSqlQuery q = db::sql::exec(connection.database(), selectExams(u"ORDER BY \"StartedAt\", \"ID\""_s), {},
                                    db::LockedError::Operation::Read);
        QList<RunningExam> result;
        while (q.next())
            result.append(*readExam(q));
        return result;
    });
}

// An unknown key gives an empty list, the same as an exam without answers yet.
QList<AnswerRecord> answersOf(const db::Connection& connection, const QString& key)
{
    return db::withReconnect(connection, kReading, [&] {
        QSqlQuery q = db::sql::exec(
            connection.database(),
            u"SELECT a.\"QuestionID\", a.\"Question\", a.\"Chosen\", a.\"RightAnswer\", a.\"Correct\", a.\"Extra\" "
            "FROM %1 a JOIN %2 e ON e.\"ID\" = a.\"ExamID\" WHERE e.\"ExamKey\" = ? ORDER BY a.\"Position\""_s.arg(
                answers(), exams()),
            {key}, db::LockedError::Operation::Read);
        QList<AnswerRecord> result;
        while (q.next())
            result.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toInt(), q.value(3).toString(),
                           q.value(4).toInt() != 0, q.value(5).toInt() != 0});
        return result;
    });
}

// Rebuilds the attempt from the stored rows alone. The mode is not checked: the caller must pass
// the key of a ticket exam, since the verdict is always a fail and the main questions are always
// set to 20. The end is the earlier of the last activity and `now`: last heard of at 10:40 and
// recorded at 12:00, it ended at 10:40; a workstation clock running ahead, at 12:05, gives 12:00.
qint64 recordInterrupted(db::Session& session, const db::Connection& connection, const QString& key,
                         const QDateTime& now)
{
    const std::optional<RunningExam> exam =
        db::withReconnect(connection, kReading, [&] { return findExam(connection, key); });
    if (!exam)
        return 0;
    Attempt attempt;
    attempt.key = exam->key;
    attempt.startedAt = exam->startedAt;
    // When it was last heard of: the moment it stopped, as near as anyone knows.
    attempt.finishedAt = exam->lastActivity.isValid() ? std::min(exam->lastActivity, now) : now;
    attempt.workstation = exam->workstation;
    attempt.answers = answersOf(connection, key);
    attempt.mode = exam->mode;
    attempt.ticket = exam->ticket;
    attempt.passed = false;
    attempt.interrupted = true;
    attempt.mainQuestions = core::tickets::kMainQuestions;
    // The login may be held by several rows, so the user is found by ID as well. Without such a
    // row the attempt is still recorded, under the ID and login the running exam kept.
    std::unique_ptr<db::Query> user = core::signin::openUserRow(session, exam->login, exam->userId);
    // Another program may be recording it right now: the key makes the second one find the first,
    // or, when both wrote at once, refuses the second's attempt as a key already there.
    try {
        return user ? recordAttempt(*user, connection, attempt, true)
                    : recordAttemptOfNobody(connection, attempt, exam->userId, exam->login);
    } catch (const db::ServerUnreachableError&) {
        throw;
    } catch (const db::DatabaseError&) {
        // An attempt already stored under this key means that another program got there first, so
        // the refusal is no failure and 0 keeps it out of the caller's count. Otherwise the error
        // is real and goes on.
        if (recordedAttempt(connection, key) != 0)
            return 0;
        throw;
    }
}

// Works through a list read once at the beginning; an exam that another program records meanwhile
// yields 0 and is not counted. An error ends the loop, leaving the later exams for the next call.
// A ticket exam without a deadline is left alone, however old.
int recordExpired(db::Session& session, const db::Connection& connection, const QDateTime& now)
{
    const QList<RunningExam> running = list(connection);
    int recorded = 0;
    for (const RunningExam& exam : running) {
        if (exam.mode == QString::fromLatin1(db::records::kModeTickets)) {
            // The deadline must lie strictly before `now`: an exam whose time runs out at this
            // very moment is still left to its workstation.
            if (exam.deadline && *exam.deadline < now && recordInterrupted(session, connection, exam.key, now) > 0)
                ++recorded;
        } else if (exam.lastActivity.secsTo(now) > kSilentExamSeconds) {
            // The limit is 43200 seconds: silence of exactly that long keeps the row, one second
            // more removes it. An unreadable last activity gives secsTo() of 0, so that row stays.
            forget(connection, exam.key);
        }
    }
    return recorded;
}

} // namespace core::running
