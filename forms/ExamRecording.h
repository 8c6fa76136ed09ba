#pragma once

#include <functional>

namespace core {
struct Attempt;
}

namespace forms {

// Ends an exam of the signed-in user (the current row of Form2's Query1): records `attempt` in
// one transaction, then runs `showEnd`, which puts the end in front of the person, then writes the
// protocol when gai.conf asks for one ([PROTOCOLS] FOLDER=).
//
// The attempt is in the tables before `showEnd` runs, so ending the program while the end is on the
// screen cannot lose it. A failure to record is raised once `showEnd` has run, and then no protocol
// is written; a protocol that cannot be written is raised too, with the attempt recorded all the
// same.
void recordExam(const core::Attempt& attempt, const std::function<void()>& showEnd);

} // namespace forms
