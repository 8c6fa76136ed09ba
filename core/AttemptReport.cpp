/*
 * Reads recorded exams back from the database and words their verdicts and voids for display. The
 * attempt queries share one SELECT and one row reader, run(), and differ only in the conditions
 * and order they append. An attempt found this way is then passed to attemptAnswers(), whose mode
 * decides which question bank is joined to the answers. Columns are read by number throughout, so
 * each SELECT list and the code that reads it must change together.
 */
#include "core/AttemptReport.h"

#include "db/Convert.h"
#include "db/Errors.h"
#include "db/RecordGuard.h"
#include "db/RecordsSchema.h"
#include "db/Schema.h"
#include "db/SqlToolkit.h"
#include "db/TicketSchema.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimeZone>
#include <QVariant>

using namespace Qt::StringLiterals;

namespace core {

namespace {

using db::sql::quoteIdentifier;

// The left join keeps attempts without a void, with nulls in columns 13 to 15. The column names
// carry no table prefix, so the two tables must not share any of them. Callers append their WHERE
// and ORDER BY to this text.
QString selectAttempts()
{
    return u"SELECT \"ID\", \"AttemptKey\", \"UserID\", \"NameU\", \"StartedAt\", \"FinishedAt\", \"Workstation\", "
           "\"Questions\", \"RightAnswers\", \"Mode\", \"Ticket\", \"Passed\", \"Interrupted\", \"VoidedAt\", "
           "\"VoidedBy\", \"Reason\" FROM %1 LEFT JOIN %2 ON \"AttemptID\" = \"ID\""_s.arg(
               quoteIdentifier(db::records::attemptsTable()), quoteIdentifier(db::records::voidsTable()));
}

// Text that is not an ISO time gives an invalid QDateTime, not an error.
QDateTime readTime(const QVariant& value)
{
    QDateTime time = QDateTime::fromString(value.toString(), Qt::ISODate);
    return time.toUTC();
}

QList<AttemptSummary> run(const QSqlDatabase& database, const QString& sql, const QVariantList& values)
{
    QSqlQuery q = db::sql::exec(database, sql, values);
    QList<AttemptSummary> rows;
    while (q.next()) {
        AttemptSummary a;
        a.id = q.value(0).toLongLong();
        a.key = q.value(1).toString();
        a.userId = q.value(2).toLongLong();
        a.login = q.value(3).toString();
        a.startedAt = readTime(q.value(4));
        a.finishedAt = readTime(q.value(5));
        a.workstation = q.value(6).toString();
        a.questions = q.value(7).toInt();
        a.rightAnswers = q.value(8).toInt();
        a.mode = q.value(9).toString();
        a.ticket = q.value(10).toString();
        // A null must stay "no verdict": toInt() would turn it into 0, which reads as failed.
        if (!q.value(11).isNull())
            a.passed = q.value(11).toInt() != 0;
        a.interrupted = q.value(12).toInt() != 0;
        // VoidedAt is null when the join found no void, so it decides for all three void columns.
        if (!q.value(13).isNull())
            a.voided = AttemptSummary::Void{readTime(q.value(13)), q.value(14).toString(), q.value(15).toString()};
        rows.append(std::move(a));
    }
    return rows;
}

// Where a local date begins, as the records write times.
QString localDayStart(const QDate& date)
{
    // At UTC+3, 5 January 2027 begins at "2027-01-04T21:00:00Z".
    return QDateTime(date, QTime(0, 0), QTimeZone::systemTimeZone()).toUTC().toString(Qt::ISODate);
}

} // namespace

bool AttemptSummary::ticketExam() const
{
    return mode == QLatin1String(db::records::kModeTickets);
}

QString verdictText(const AttemptSummary& attempt)
{
    if (!attempt.passed)
        return {};
    // Tested before the verdict itself, so an interrupted attempt with a verdict reads as failed
    // whatever that verdict is.
    if (attempt.interrupted)
        return u"не сдан (прервано)"_s;
    return *attempt.passed ? u"сдан"_s : u"не сдан"_s;
}

QString voidText(const AttemptSummary& attempt)
{
    if (!attempt.voided)
        return {};
    // The three texts go in together in one pass, so a "%2" typed in a reason stays as it is.
    return u"аннулирована %1 (%2): %3"_s.arg(attempt.voided->at.toLocalTime().toString(u"dd.MM.yyyy HH:mm"_s),
                                             attempt.voided->by, attempt.voided->reason);
}

QList<AttemptSummary> listAttempts(const QSqlDatabase& database, const AttemptFilter& filter)
{
    QStringList conditions;
    QVariantList values;
    if (!filter.login.isEmpty()) {
        conditions.append(u"\"NameU\" = ?"_s);
        values.append(filter.login);
    }
    if (filter.from.isValid()) {
        // Times are recorded as UTC text of one fixed width, so even a comparison as text follows
        // the order of time.
        conditions.append(u"\"FinishedAt\" >= ?"_s);
        values.append(localDayStart(filter.from));
    }
    if (filter.to.isValid()) {
        conditions.append(u"\"FinishedAt\" < ?"_s);
        // The bound is the start of the next day, itself excluded: with `to` on 5 January, an exam
        // that finished at 23:59:59 local time still counts.
        values.append(localDayStart(filter.to.addDays(1)));
    }
    QString sql = selectAttempts();
    if (!conditions.isEmpty())
        sql += u" WHERE "_s + conditions.join(u" AND "_s);
    // Times are kept to the second, so the ID settles the order of exams that finished in the same
    // one.
    sql += u" ORDER BY \"FinishedAt\" DESC, \"ID\" DESC"_s;
    return run(database, sql, values);
}

std::optional<AttemptSummary> findAttemptById(const QSqlDatabase& database, qint64 id)
{
    const QList<AttemptSummary> rows = run(database, selectAttempts() + u" WHERE \"ID\" = ?"_s, {id});
    return rows.isEmpty() ? std::nullopt : std::optional(rows.first());
}

std::optional<AttemptSummary> lastAttemptOf(const QSqlDatabase& database, const QString& login)
{
    // Relies on the newest-first order and reads all the login's attempts to take the first. An
    // empty login sets no condition, so the newest attempt of anybody comes back.
    const QList<AttemptSummary> rows = listAttempts(database, {login, {}, {}});
    return rows.isEmpty() ? std::nullopt : std::optional(rows.first());
}

QList<AnswerLine> attemptAnswers(const QSqlDatabase& database, const AttemptSummary& attempt)
{
    const bool tickets = attempt.ticketExam();
    const int options = tickets ? db::tickets::kOptions : 4;
    // Columns 0-6 the record, 7 and 8 the bank's key and text, then its options and, for a ticket
    // exam, a mistake's picture.
    QString sql = u"SELECT a.\"Position\", a.\"QuestionID\", a.\"Question\", a.\"Chosen\", a.\"RightAnswer\", "
                  "a.\"Correct\", a.\"Extra\", q.\"ID\", q.\"Question\""_s;
    for (int i = 1; i <= options; ++i)
        sql += u", q.\"Answer%1\""_s.arg(i);
    if (tickets) {
        // The test for a mistake belongs to the join, not to WHERE: there it would drop the right
        // answers from the list, while here they only come without picture bytes.
        sql += u", p.\"Bytes\" FROM %1 a LEFT JOIN %2 q ON q.\"ID\" = a.\"QuestionID\" "
               "LEFT JOIN %3 p ON p.\"ID\" = q.\"PictureID\" AND a.\"Correct\" = 0"_s.arg(
                   quoteIdentifier(db::records::answersTable()), quoteIdentifier(db::tickets::questionsTable()),
                   quoteIdentifier(db::tickets::picturesTable()));
    } else {
        sql += u" FROM %1 a LEFT JOIN %2 q ON q.\"ID\" = a.\"QuestionID\""_s.arg(
            quoteIdentifier(db::records::answersTable()), quoteIdentifier(db::schema::questionsTable().name));
    }
    sql += u" WHERE a.\"AttemptID\" = ? ORDER BY a.\"Position\""_s;

    QSqlQuery q = db::sql::exec(database, sql, {attempt.id});
    // With 4 options the texts fill columns 9 to 12; a ticket exam's picture follows the last
    // option.
    constexpr int kFirstOption = 9;
    QList<AnswerLine> lines;
    while (q.next()) {
        AnswerLine line;
        line.position = q.value(0).toInt();
        line.questionId = q.value(1).toLongLong();
        line.question = q.value(2).toString();
        line.chosen = q.value(3).toInt();
        line.rightAnswer = q.value(4).toString();
        line.correct = q.value(5).toInt() != 0;
        line.extra = q.value(6).toInt() != 0;
        // Column 7 is null when the bank no longer has the key; the record's own fields above are
        // filled either way.
        if (!q.value(7).isNull() && q.value(8).toString() == line.question) {
            auto option = [&](int number) {
                // Option 1 is column 9. Without the range check, 0 for "none chosen" would read
                // column 8, the question's text.
                return number >= 1 && number <= options ? q.value(kFirstOption - 1 + number).toString() : QString();
            };
            line.chosenText = option(line.chosen);
            try {
                line.rightText = option(db::convert::toInt(line.rightAnswer));
            } catch (const db::ConvertError&) {
                // A right answer that never read as a number names no option.
            }
            if (tickets)
                line.picture = q.value(kFirstOption + options).toByteArray();
        }
        lines.append(line);
    }
    return lines;
}

} // namespace core
