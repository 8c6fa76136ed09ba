/*
 * Turns a finished ticket exam into the attempt record, filling in the record made at its start.
 */
#include "core/TicketAttempt.h"

#include <QStringList>
#include <stdexcept>

namespace core {

Attempt ticketAttempt(const tickets::TicketExam& exam, Attempt started)
{
    if (!exam.finished())
        throw std::logic_error("ticketAttempt: the exam is still running");
    Attempt attempt = std::move(started);
    attempt.mode = QString::fromLatin1(db::records::kModeTickets);
    QStringList tickets;
    for (int ticket : exam.ticketNumbers())
        tickets.append(QString::number(ticket));
    attempt.ticket = tickets.join(u',');
    attempt.passed = exam.outcome() == tickets::Outcome::Passed;
    attempt.mainQuestions = tickets::kMainQuestions;
    attempt.answers.clear();
    for (int i = 0; i < exam.questionCount(); ++i) {
        const int chosen = exam.chosen(i);
        // Unanswered questions get no entry: an exam abandoned after 7 answers stores 7, while
        // mainQuestions stays 20.
        if (chosen == 0)
            continue;
        const tickets::TicketQuestion& q = exam.question(i);
        attempt.answers.append({q.id, q.text, chosen, q.rightAnswerText, chosen == q.rightAnswer, exam.isExtra(i)});
    }
    // An end that is already set is kept; otherwise the exam ends at the moment of this call.
    if (!attempt.finishedAt.isValid())
        attempt.finishedAt = QDateTime::currentDateTimeUtc();
    return attempt;
}

} // namespace core
