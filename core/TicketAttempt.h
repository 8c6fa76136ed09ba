#pragma once

#include "core/AttemptRecord.h"
#include "core/TicketExam.h"

namespace core {

// The record of a ticket exam that is over (passed, failed or abandoned: abandon() it first),
// ready for recordAttempt. `started` is what startAttempt() made when the exam began; it gets the
// mode, the bank's tickets of the four blocks ("3,12,7,1"), the verdict, the 20 main questions,
// and one answer per answered question in the exam's order (the main questions, then the
// extras, marked), and it ends now unless it already has an end. An exam still running is a
// logic error (std::logic_error).
Attempt ticketAttempt(const tickets::TicketExam& exam, Attempt started);

} // namespace core
