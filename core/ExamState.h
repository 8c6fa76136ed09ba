#pragma once

#include "core/AttemptRecord.h"

namespace core {

// The question a press answers, as the exam's record keeps it.
struct AskedQuestion {
    qint64 id = 0;
    QString text;
    QString rightAnswer; // the RightAnswer text as read
};

// The state of the exam, held once for the whole run: the right answers of the running exam and
// the option chosen at the last press. The chosen answer outlives questions and exams: a press
// with no option checked answers with it again, and before the first press of the run it is 0,
// which no option matches. Each exam also gathers its record: every press with what it counted.
class ExamState {
public:
    // A new exam from the first question: the count goes back to 0 and a new record begins; the
    // chosen answer stays.
    void start();

    // One press on a question whose right option is `rightAnswer`. `checked` is the number of the
    // checked option, 0 when none is checked.
    void answer(int checked, int rightAnswer, const AskedQuestion& question = {});

    // The last question was answered: the exam is over until the next start, so it can never be
    // scored twice or grow past the number of questions.
    void finish();

    bool running() const { return m_running; }
    int count() const { return m_count; }
    // The running or last exam's record.
    const Attempt& attempt() const { return m_attempt; }

private:
    bool m_running = false;
    int m_count = 0;
    int m_chosen = 0;
    Attempt m_attempt;
};

} // namespace core
