#pragma once

#include "TempDatabase.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

// Exam records written straight into the record tables, with the times and outcomes a test
// chooses: journals and reports need attempts spread over days, which a recording now cannot make.
namespace attemptrows {

struct Answer {
    qint64 questionId = 0;
    QString question{};
    int chosen = 1;
    QString rightAnswer = QStringLiteral("1");
    bool correct = true;
    bool extra = false;
};

struct Attempt {
    QString login = QStringLiteral("ivanov");
    QString workstation = QStringLiteral("КАБИНЕТ-1");
    QDateTime finishedAt{}; // started 15 minutes before
    QString mode = QStringLiteral("ALL");
    QString ticket{};
    std::optional<bool> passed{};
    bool interrupted = false;
    int questions = 20;
    int rightAnswers = 18;
    QList<Answer> answers{};
};

// A local time, as the journal's dates are chosen: `day` days after 2025-03-03 (a Monday).
QDateTime local(int day, int hour, int minute = 0, int second = 0);

// Adds the attempt and its answers (positions 1, 2, ... in order); returns its ID.
qint64 add(const TempDatabase& database, const Attempt& attempt);

// Voids the attempt, as gai-admin void does: the record stays, a void beside it.
void voidAttempt(const TempDatabase& database, qint64 attemptId, const QString& reason);

// `count` attempts without answers in one transaction, one a minute backwards from `newest`, of the
// logins "user0" to "user<logins - 1>" in turn; returns their IDs, the newest first.
QList<qint64> addMany(const TempDatabase& database, int count, const QDateTime& newest, int logins = 7);

} // namespace attemptrows
