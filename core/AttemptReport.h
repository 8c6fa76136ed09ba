#pragma once

#include <QByteArray>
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
    int questions = 0;          // a ticket exam's: its 20 main questions
    int rightAnswers = 0;       // a ticket exam's: among the main questions
    QString mode;               // db::records::kModeAll or kModeTickets
    QString ticket;             // a ticket exam's tickets of its four blocks ("3,12,7,1"); empty otherwise
    std::optional<bool> passed; // a ticket exam's verdict; none for the exam over every question
    bool interrupted = false;   // a ticket exam that never ended on its workstation
    // A void of the attempt, when there is one: the record stays as written, and says so.
    struct Void {
        QDateTime at; // UTC
        QString by;
        QString reason;
    };
    std::optional<Void> voided;

    bool ticketExam() const;
};

struct AnswerLine {
    int position = 0;
    qint64 questionId = 0; // the question table's key, or the ticket bank's for a ticket exam
    QString question;      // the text as the examinee saw it
    int chosen = 0;
    QString rightAnswer;
    bool correct = false;
    bool extra = false; // an extra question of a ticket exam
    // What the bank holds now for the question, taken only while it still has the text the
    // examinee saw: a key since given to another question, or a question rewritten, must not lend
    // its options or picture to the record. The texts of the chosen and of the right option are
    // empty when the question or the option is gone (or none was chosen).
    QString chosenText;
    QString rightText;
    // A mistaken ticket question's picture, the one the protocol prints beside it; empty for
    // every other answer and when the question has no picture now.
    QByteArray picture;
};

struct AttemptFilter {
    QString login; // exact; empty: every login
    QDate from;    // local dates, both inclusive; invalid: open
    QDate to;
};

// A ticket exam's verdict as the records show it, "сдан", "не сдан" or "не сдан (прервано)"; empty
// without one.
QString verdictText(const AttemptSummary& attempt);
// "аннулирована 05.01.2027 10:30 (admin): причина", local time; empty for an attempt not voided.
QString voidText(const AttemptSummary& attempt);

// The attempts that match, newest first. Engine errors are DatabaseErrors.
QList<AttemptSummary> listAttempts(const QSqlDatabase& database, const AttemptFilter& filter);
std::optional<AttemptSummary> findAttemptById(const QSqlDatabase& database, qint64 id);
// The newest attempt of a login.
std::optional<AttemptSummary> lastAttemptOf(const QSqlDatabase& database, const QString& login);
// The answers of `attempt`, in the exam's order; what the bank holds now comes from the question
// table or, for a ticket exam, from the ticket bank.
QList<AnswerLine> attemptAnswers(const QSqlDatabase& database, const AttemptSummary& attempt);

} // namespace core
