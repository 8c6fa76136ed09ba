#pragma once

#include <functional>

namespace core {
struct Attempt;
}

namespace db {
class Query;
}

namespace forms {

// Ends an exam of the signed-in user, the current row of `user`: records `attempt` in
// one transaction, then runs `showEnd`, which puts the end in front of the person, then writes the
// protocol when gai.conf asks for one ([PROTOCOLS] FOLDER=).
//
// The attempt is in the tables before `showEnd` runs, so ending the program while the end is on the
// screen cannot lose it. A failure to record is raised once `showEnd` has run, and then no protocol
// is written; a protocol that cannot be written is raised too, with the attempt recorded all the
// same.
//
// A failure that passes (the server cannot be reached, the connection was lost, another
// workstation holds the row) leaves the attempt to be recorded later: it is kept in a file on the
// workstation (core/PendingExams.h), recorded at the next start if the program ends first, and
// the error raised says so; `waiting` is set, and the caller keeps the attempt and calls again
// with `triedBefore`, which finds it by its key when the first try was written after all, so it is
// never counted twice. On such a later try `showEnd` runs only once the attempt is recorded: the
// person saw the end the first time. `waiting` is false after every other outcome; once the
// attempt is recorded its file goes.
void recordExam(db::Query& user, const core::Attempt& attempt, bool triedBefore, bool& waiting,
                const std::function<void()>& showEnd);

} // namespace forms
