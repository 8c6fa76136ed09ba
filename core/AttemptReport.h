#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

class QSqlDatabase;

// Reading the exam records back: the list of attempts and one attempt with its answers.
namespace core {

struct AttemptSummary {
    qint64 id = 0;
    QString key;
    qint64 userId = 0;
    QString login;
    QDateTime startedAt; // UTC
    QDateTime finishedAt;
    QString workstation;
    int questions = 0;
    int rightAnswers = 0;
};

struct AnswerLine {
    int position = 0;
    qint64 questionId = 0;
    QString question;
    int chosen = 0;
    QString rightAnswer;
    bool correct = false;
    // The texts of the chosen and of the right option as the question table holds them now;
    // empty when the question or the option is gone (or none was chosen).
    QString chosenText;
    QString rightText;
};

struct AttemptFilter {
    QString login; // exact; empty: every login
    QDate from;    // local dates, both inclusive; invalid: open
    QDate to;
};

// The attempts that match, newest first. Engine errors are DatabaseErrors.
QList<AttemptSummary> listAttempts(const QSqlDatabase& database, const AttemptFilter& filter);
std::optional<AttemptSummary> findAttemptById(const QSqlDatabase& database, qint64 id);
// The newest attempt of a login.
std::optional<AttemptSummary> lastAttemptOf(const QSqlDatabase& database, const QString& login);
// The answers of an attempt, in the order they were given.
QList<AnswerLine> attemptAnswers(const QSqlDatabase& database, qint64 attemptId);

} // namespace core
