#pragma once

#include "core/RunningExams.h"

#include <optional>

namespace forms {

// What a workstation tells the database of the exam it runs (core/RunningExams.h): its start, each
// answer, its end without a record. Written as the exam goes and never in its way: a write that
// fails (the server away, a row held elsewhere) leaves the exam running and the hall seeing it
// silent, and the record at the end does what it always did. Only a ticket exam of a login whose
// ticket exam runs elsewhere is refused at its start (ExamRunningElsewhere).
class ExamProgress {
public:
    // The exam of the signed-in row, with `key` and the rest of `exam` as it starts.
    void start(const core::running::RunningExam& exam);
    // The answer at `position` (1-based, the question's place in the exam), with the exam's
    // counters as they are now.
    void answer(int position, const core::AnswerRecord& answer, int questions, int answered, int mistakes);
    // Left without a record: the exam over every question when a new one starts.
    void forget();

private:
    std::optional<core::running::RunningExam> m_exam;
};

} // namespace forms
