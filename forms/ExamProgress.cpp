#include "forms/ExamProgress.h"

#include "db/Errors.h"
#include "db/Session.h"
#include "forms/Program.h"

namespace forms {

namespace {

const db::Connection& connection()
{
    return session().connection(db::officeAlias());
}

} // namespace

void ExamProgress::start(const core::running::RunningExam& exam)
{
    forget();
    try {
        core::running::start(connection(), exam);
    } catch (const core::running::ExamRunningElsewhere&) {
        throw;
    } catch (const db::Error&) {
        // The exam goes on; the hall does not see it.
    }
    m_exam = exam;
}

void ExamProgress::answer(int position, const core::AnswerRecord& answer, int questions, int answered, int mistakes)
{
    if (!m_exam)
        return;
    m_exam->questions = questions;
    m_exam->answered = answered;
    m_exam->mistakes = mistakes;
    m_exam->lastActivity = QDateTime::currentDateTimeUtc();
    try {
        core::running::answer(connection(), *m_exam, position, answer);
    } catch (const db::Error&) {
        // The exam goes on; the hall sees it silent until the next answer is written.
    }
}

void ExamProgress::forget()
{
    if (!m_exam)
        return;
    const QString key = m_exam->key;
    m_exam.reset();
    try {
        core::running::forget(connection(), key);
    } catch (const db::Error&) {
        // Its row goes once it has been silent long enough.
    }
}

} // namespace forms
