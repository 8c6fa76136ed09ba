/*
 * Queries the exam records and turns the rows into plain structs. The list and both single-attempt
 * lookups share one SELECT text and run(), which maps its columns by position. Answers are read
 * separately, joined to the question table for the option texts.
 */
#include "core/AttemptReport.h"

#include "db/Convert.h"
#include "db/Errors.h"
#include "db/RecordsSchema.h"
#include "db/SqlToolkit.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimeZone>
#include <QVariant>

using namespace Qt::StringLiterals;

namespace core {

namespace {

using db::sql::quoteIdentifier;

// The column order is tied to run(), which reads values by index 0 to 8: a column added or moved
// here must be matched there.
QString selectAttempts()
{
    return u"SELECT \"ID\", \"AttemptKey\", \"UserID\", \"NameU\", \"StartedAt\", \"FinishedAt\", \"Workstation\", "
           "\"Questions\", \"RightAnswers\" FROM %1"_s.arg(quoteIdentifier(db::records::attemptsTable()));
}

QDateTime readTime(const QVariant& value)
{
    // Text that does not parse gives an invalid QDateTime, and the row is still listed.
    QDateTime time = QDateTime::fromString(value.toString(), Qt::ISODate);
    return time.toUTC();
}

QList<AttemptSummary> run(const QSqlDatabase& database, const QString& sql, const QVariantList& values)
{
    QSqlQuery q = db::sql::exec(database, sql, values);
    QList<AttemptSummary> rows;
    while (q.next()) {
        rows.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toLongLong(), q.value(3).toString(),
                     readTime(q.value(4)), readTime(q.value(5)), q.value(6).toString(), q.value(7).toInt(),
                     q.value(8).toInt()});
    }
    return rows;
}

// Where a local date begins, as the records write times.
QString localDayStart(const QDate& date)
{
    // On a workstation at UTC+3, 2026-12-15 begins at "2026-12-14T21:00:00Z".
    return QDateTime(date, QTime(0, 0), QTimeZone::systemTimeZone()).toUTC().toString(Qt::ISODate);
}

} // namespace

QList<AttemptSummary> listAttempts(const QSqlDatabase& database, const AttemptFilter& filter)
{
    // Conditions and values grow together and in the same order, so each placeholder meets its own
    // value.
    QStringList conditions;
    QVariantList values;
    if (!filter.login.isEmpty()) {
        conditions.append(u"\"NameU\" = ?"_s);
        values.append(filter.login);
    }
    if (filter.from.isValid()) {
        conditions.append(u"\"FinishedAt\" >= ?"_s);
        values.append(localDayStart(filter.from));
    }
    if (filter.to.isValid()) {
        conditions.append(u"\"FinishedAt\" < ?"_s);
        // The bound is the start of the following day, left out by "<", so the whole last day
        // counts: a filter up to 15 December takes everything before local midnight of the 16th.
        // Adding a calendar day instead of 24 hours keeps this right when the clocks change.
        values.append(localDayStart(filter.to.addDays(1)));
    }
    QString sql = selectAttempts();
    if (!conditions.isEmpty())
        sql += u" WHERE "_s + conditions.join(u" AND "_s);
    // Times are recorded in whole seconds, so two attempts can tie; the higher ID then comes
    // first, which also settles what lastAttemptOf() returns.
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
    // The list is newest first, so its first row is the answer. The login should not be empty,
    // since the filter takes that as every login.
    const QList<AttemptSummary> rows = listAttempts(database, {login, {}, {}});
    return rows.isEmpty() ? std::nullopt : std::optional(rows.first());
}

QList<AnswerLine> attemptAnswers(const QSqlDatabase& database, qint64 attemptId)
{
    // The option texts come from the question as it stands now: the record keeps the numbers.
    QSqlQuery q =
        db::sql::exec(database,
                      u"SELECT a.\"Position\", a.\"QuestionID\", a.\"Question\", a.\"Chosen\", a.\"RightAnswer\", "
                      "a.\"Correct\", q.\"Answer1\", q.\"Answer2\", q.\"Answer3\", q.\"Answer4\", q.\"ID\" FROM %1 a "
                      "LEFT JOIN \"Questions\" q ON q.\"ID\" = a.\"QuestionID\" WHERE a.\"AttemptID\" = ? "
                      "ORDER BY a.\"Position\""_s.arg(quoteIdentifier(db::records::answersTable())),
                      {attemptId});
    QList<AnswerLine> lines;
    while (q.next()) {
        AnswerLine line{q.value(0).toInt(),
                        q.value(1).toLongLong(),
                        q.value(2).toString(),
                        q.value(3).toInt(),
                        q.value(4).toString(),
                        q.value(5).toInt() != 0,
                        {},
                        {}};
        // The left join keeps an answer whose question has been deleted; the question's ID is then
        // null and both option texts stay empty.
        if (!q.value(10).isNull()) {
            auto option = [&](int number) {
                // Columns 6 to 9 hold the four options, so option 2 reads column 7. The range
                // check keeps 0, no choice, from reading the Correct column, and 5 from reading
                // the question's ID.
                return number >= 1 && number <= 4 ? q.value(5 + number).toString() : QString();
            };
            line.chosenText = option(line.chosen);
            try {
                line.rightText = option(db::convert::toInt(line.rightAnswer));
            } catch (const db::ConvertError&) {
                // A right answer that never read as a number names no option.
            }
        }
        lines.append(line);
    }
    return lines;
}

} // namespace core
