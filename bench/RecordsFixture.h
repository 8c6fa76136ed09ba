#pragma once

#include <QDate>
#include <QString>

// The benchmark databases of exam records, for the examiner's desk: every one holds the same
// month of exams (March 2025, kMonthAttempts of them, 20 answers each); a larger one holds the
// rest of its attempts in the ten years before that month, with their answers too. So a report of
// the month, or the journal's first screen, reads the same rows in each, and what the rest of the
// table costs shows as the difference. Under $GAI_BENCH_DATA, made once.
namespace bench::records {

inline constexpr int kMonthAttempts = 1000;
inline constexpr int kAnswers = 20;
inline const QDate kMonthFirst(2025, 3, 1);
inline const QDate kMonthLast(2025, 3, 31);
inline const QDate kRecordsFirst(2015, 1, 1);

QString folder(qint64 attempts);

// Makes the fixture of this many attempts unless one with the current schema and contents is
// there, the journal's indexes included (core/JournalIndexes.h). Returns true when it had to be made.
bool ensure(qint64 attempts);

// A login with attempts in the month and, in a larger fixture, before it.
QString sampleLogin();
QString sampleWorkstation();

} // namespace bench::records
