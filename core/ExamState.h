#pragma once

namespace core {

// The state of the exam, held once for the whole run: the right answers of the running exam and
// the option chosen at the last press. The chosen answer outlives questions and exams: a press
// with no option checked answers with it again, and before the first press of the run it is 0,
// which no option matches.
class ExamState {
public:
    // A new exam from the first question: the count goes back to 0; the chosen answer stays.
    void start();

    // One press on a question whose right option is `rightAnswer`. `checked` is the number of the
    // checked option, 0 when none is checked.
    void answer(int checked, int rightAnswer);

    // The last question was answered: the exam is over until the next start, so it can never be
    // scored twice or grow past the number of questions.
    void finish();

    bool running() const { return m_running; }
    int count() const { return m_count; }

private:
    bool m_running = false;
    int m_count = 0;
    int m_chosen = 0;
};

} // namespace core
