/*
 * Records leftover exams in two passes over one connection and adds up their counts.
 */
#include "forms/SignedIn.h"

#include "core/PendingExams.h"
#include "core/RunningExams.h"
#include "db/Errors.h"
#include "db/Session.h"
#include "forms/Program.h"

namespace forms {

int catchUpAfterSignIn()
{
    // Lives outside the try: if recordKept returns 2 and recordExpired then throws db::Error, 2 is
    // still returned.
    int recorded = 0;
    try {
        const db::Connection& connection = session().connection(db::officeAlias());
        recorded += core::pending::recordKept(session(), connection, databaseFolder());
        recorded += core::running::recordExpired(session(), connection);
    } catch (const db::Error&) {
        // The next sign-in tries again.
    }
    return recorded;
}

} // namespace forms
