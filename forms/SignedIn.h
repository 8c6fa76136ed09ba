#pragma once

namespace forms {

// What the program catches up on once someone has signed in, the database being within reach: the
// exams this workstation kept because their record could not be written (core/PendingExams.h),
// and the ticket exams of any workstation that never ended and whose time is over
// (core/RunningExams.h), recorded as interrupted. Whatever fails now is tried at the next sign-in;
// nothing of it is put in front of the person signing in. Returns the exams recorded.
int catchUpAfterSignIn();

} // namespace forms
