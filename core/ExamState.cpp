/*
 * Scores each press as it comes and appends it to the attempt, which start() replaces whole and
 * finish() stamps with its end time in UTC.
 */
#include "core/ExamState.h"

namespace core {
void ExamState::start()
{
    m_count = 0;
    m_running = true;
    m_attempt = startAttempt();
}

void ExamState::answer(int checked, int rightAnswer, const AskedQuestion& question)
{
    if (checked != 0)
        m_chosen = checked;
    const bool correct = m_chosen == rightAnswer;
    if (correct)
        ++m_count;
    // The extra mark is not given, so it stays false.
    m_attempt.answers.append({question.id, question.text, m_chosen, question.rightAnswer, correct});
}

void ExamState::finish()
{
    m_running = false;
    m_attempt.finishedAt = QDateTime::currentDateTimeUtc();
}

} // namespace core
