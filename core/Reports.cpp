#include "core/Reports.h"

#include "core/RecordDays.h"
#include "db/Reconnect.h"
#include "db/RecordGuard.h"
#include "db/RecordsSchema.h"
#include "db/Session.h"
#include "db/SqlToolkit.h"
#include "db/TicketSchema.h"

#include <QSqlQuery>
#include <QVariant>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace core::reports {

namespace {

using db::sql::quoteIdentifier;

const db::Text kReading(QT_TRANSLATE_NOOP("db", "Reading the exam records"));
// Periods counted by one statement: each is a range of the records' index of its own, joined by
// UNION ALL (the embedded engine takes at most 500 of them in one statement).
constexpr qsizetype kPeriodsPerStatement = 100;

QDate periodEnd(const QDate& start, Step step)
{
    switch (step) {
    case Step::Day:
        return start;
    case Step::Week:
        return start.addDays(7 - start.dayOfWeek());
    case Step::Month:
        return QDate(start.year(), start.month(), start.daysInMonth());
    }
    return start;
}

QSqlQuery prepared(const QSqlDatabase& database, const QString& sql)
{
    QSqlQuery q(database);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        db::sql::fail(q, db::LockedError::Operation::Read);
    return q;
}

void run(QSqlQuery& q, const QVariantList& values)
{
    db::sql::bindValues(q, values);
    if (!q.exec())
        db::sql::fail(q, db::LockedError::Operation::Read);
}

// An annulled attempt counts in no report. The voids are few: read once per statement into a
// set of keys the rows are looked up in, not asked again for every row (their key is never NULL).
QString notVoided(const QString& attempt)
{
    return u"%1.\"ID\" NOT IN (SELECT \"AttemptID\" FROM %2)"_s.arg(attempt,
                                                                    quoteIdentifier(db::records::voidsTable()));
}

void countPeriods(const QSqlDatabase& database, QList<PeriodRow>& periods, qsizetype from, qsizetype to)
{
    QStringList parts;
    QVariantList values;
    for (qsizetype i = from; i < to; ++i) {
        parts.append(u"SELECT CAST(? AS INTEGER), COUNT(*), COUNT(\"Passed\"), COALESCE(SUM(\"Passed\"), 0), "
                     "COALESCE(SUM(\"RightAnswers\"), 0), COALESCE(SUM(\"Questions\"), 0) FROM %1 a "
                     "WHERE \"FinishedAt\" >= ? AND \"FinishedAt\" < ? AND %2"_s.arg(
                         quoteIdentifier(db::records::attemptsTable()), notVoided(u"a"_s)));
        values << int(i) << recordDayStart(periods.at(i).first) << recordDayStart(periods.at(i).last.addDays(1));
    }
    QSqlQuery q = db::sql::exec(database, parts.join(u" UNION ALL "_s), values, db::LockedError::Operation::Read);
    while (q.next()) {
        PeriodRow& p = periods[q.value(0).toInt()];
        p.exams = q.value(1).toLongLong();
        p.ticketExams = q.value(2).toLongLong();
        p.passed = q.value(3).toLongLong();
        p.rightAnswers = q.value(4).toLongLong();
        p.questions = q.value(5).toLongLong();
    }
}

} // namespace

std::optional<double> PeriodRow::passRate() const
{
    return ticketExams > 0 ? std::optional(double(passed) / double(ticketExams)) : std::nullopt;
}

std::optional<double> PeriodRow::rightShare() const
{
    return questions > 0 ? std::optional(double(rightAnswers) / double(questions)) : std::nullopt;
}

QList<PeriodRow> periodsOf(const QDate& first, const QDate& last, Step step)
{
    QList<PeriodRow> periods;
    if (!first.isValid() || !last.isValid())
        return periods;
    for (QDate start = first; start <= last;) {
        PeriodRow p;
        p.first = start;
        p.last = std::min(periodEnd(start, step), last);
        periods.append(p);
        start = p.last.addDays(1);
    }
    return periods;
}

QList<PeriodRow> examsByPeriod(const db::Connection& connection, const QDate& first, const QDate& last, Step step)
{
    QList<PeriodRow> periods = periodsOf(first, last, step);
    return db::withReconnect(connection, kReading, [&] {
        for (qsizetype from = 0; from < periods.size(); from += kPeriodsPerStatement)
            countPeriods(connection.database(), periods, from, std::min(periods.size(), from + kPeriodsPerStatement));
        return periods;
    });
}

QList<MissedQuestion> mostMissed(const db::Connection& connection, const QDate& first, const QDate& last, int limit)
{
    const QString attempts = quoteIdentifier(db::records::attemptsTable());
    const QString answers = quoteIdentifier(db::records::answersTable());
    return db::withReconnect(connection, kReading, [&] {
        const QSqlDatabase database = connection.database();
        // The period's attempts first, from the journal's index, then their answers by key. Both
        // engines left to themselves read more than the period: the embedded one, which keeps no
        // statistics, every answer with a look-up of its attempt; the server the whole key index of
        // the attempts, for their order. The materialized period and CROSS JOIN fix the order on
        // both, and the embedded engine groups over the period's range only when the question
        // comes first.
        QSqlQuery q = db::sql::exec(
            database,
            u"WITH t AS MATERIALIZED (SELECT \"ID\", \"Mode\" FROM %1 a WHERE \"FinishedAt\" >= ? AND "
            "\"FinishedAt\" < ? AND %3) "
            "SELECT t.\"Mode\", w.\"QuestionID\", COUNT(*), SUM(CASE WHEN w.\"Correct\" = 0 THEN 1 ELSE 0 END), "
            "MAX(t.\"ID\") FROM t CROSS JOIN %2 w WHERE w.\"AttemptID\" = t.\"ID\" AND w.\"QuestionID\" IS NOT NULL "
            "GROUP BY w.\"QuestionID\", t.\"Mode\" HAVING SUM(CASE WHEN w.\"Correct\" = 0 THEN 1 ELSE 0 END) > 0 "
            "ORDER BY 4 DESC, 3 DESC, 1, 2 LIMIT ?"_s.arg(attempts, answers, notVoided(u"a"_s)),
            {recordDayStart(first), recordDayStart(last.addDays(1)), limit}, db::LockedError::Operation::Read);
        QList<MissedQuestion> rows;
        QList<qint64> newest;
        while (q.next()) {
            rows.append({q.value(0).toString(),
                         q.value(1).toLongLong(),
                         q.value(2).toLongLong(),
                         q.value(3).toLongLong(),
                         {},
                         0,
                         0});
            newest.append(q.value(4).toLongLong());
        }
        q.finish();
        // The text each was asked with, from the newest exam of the period that asked it, and where
        // the bank holds it now while the bank still asks it so.
        QSqlQuery text = prepared(database, u"SELECT \"Question\" FROM %1 WHERE \"AttemptID\" = ? AND "
                                            "\"QuestionID\" = ?"_s.arg(answers));
        QSqlQuery place =
            prepared(database, u"SELECT \"Ticket\", \"Number\", \"Question\" FROM %1 WHERE \"ID\" = ?"_s.arg(
                                   quoteIdentifier(db::tickets::questionsTable())));
        for (qsizetype i = 0; i < rows.size(); ++i) {
            MissedQuestion& m = rows[i];
            run(text, {newest.at(i), m.questionId});
            if (text.next())
                m.text = text.value(0).toString();
            text.finish();
            if (m.mode != QString::fromLatin1(db::records::kModeTickets))
                continue;
            run(place, {m.questionId});
            if (place.next() && place.value(2).toString() == m.text) {
                m.ticket = place.value(0).toInt();
                m.number = place.value(1).toInt();
            }
            place.finish();
        }
        return rows;
    });
}

} // namespace core::reports
