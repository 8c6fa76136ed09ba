#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace db {
struct Connection;
}

// The reports of the examiner's desk, counted by the database from the exam records: how many
// exams each day, week or month of a period saw and how many of them passed, and the questions
// most often answered wrong. An attempt voided since (db/RecordGuard.h) counts in neither. A period costs what it
// holds, read from an index of the records (core/JournalIndexes.h), not what the whole table holds.
namespace core::reports {

enum class Step { Day, Week, Month };

// One day, week or month of a period: weeks run Monday to Sunday and months from the 1st, cut to
// the period at both ends. Local dates.
struct PeriodRow {
    QDate first;
    QDate last;
    qint64 exams = 0;
    qint64 ticketExams = 0; // those with a verdict
    qint64 passed = 0;
    qint64 rightAnswers = 0; // over all the exams (main questions only in ticket exams)
    qint64 questions = 0;

    // Passed ticket exams of those with a verdict, 0 to 1; none without ticket exams.
    std::optional<double> passRate() const;
    // Right answers of the questions asked, 0 to 1; none without exams.
    std::optional<double> rightShare() const;
};

// The days, weeks or months from `first` to `last` (inclusive), in order, every one of them listed,
// those without exams too. Engine errors are DatabaseErrors.
QList<PeriodRow> examsByPeriod(const db::Connection& connection, const QDate& first, const QDate& last, Step step);

// The days, weeks or months of a period, without counts: what examsByPeriod fills.
QList<PeriodRow> periodsOf(const QDate& first, const QDate& last, Step step);

struct MissedQuestion {
    QString mode; // db::records::kModeAll (the question table's key) or kModeTickets (the bank's)
    qint64 questionId = 0;
    qint64 shown = 0; // answered in exams of the period; the extra questions count as shown
    qint64 wrong = 0;
    QString text; // as the newest of those exams showed it
    // Where the bank holds the question now: a ticket and its number; 0 when not in the bank (the
    // other mode, or removed since).
    int ticket = 0;
    int number = 0;
};

// The questions answered wrong in exams that ended in the period, most often wrong first (then
// most often shown), at most `limit`. Engine errors are DatabaseErrors.
QList<MissedQuestion> mostMissed(const db::Connection& connection, const QDate& first, const QDate& last, int limit);

} // namespace core::reports
