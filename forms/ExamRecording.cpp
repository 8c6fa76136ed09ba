#include "forms/ExamRecording.h"

#include "core/AttemptRecord.h"
#include "core/Protocol.h"
#include "db/Errors.h"
#include "db/Session.h"
#include "forms/Program.h"

#include <QSqlDatabase>
#include <exception>

using namespace Qt::StringLiterals;

namespace forms {

void recordExam(db::Query& user, const core::Attempt& attempt, bool triedBefore, bool& waiting,
                const std::function<void()>& showEnd)
{
    std::exception_ptr recordingError;
    waiting = false;
    qint64 attemptId = 0;
    const db::Connection* connection = nullptr;
    try {
        connection = &session().connection(db::officeAlias());
        attemptId = core::recordAttempt(user, *connection, attempt, triedBefore);
    } catch (const db::ServerUnreachableError&) {
        waiting = true;
        recordingError = std::current_exception();
    } catch (const db::ConnectionLostError&) {
        waiting = true;
        recordingError = std::current_exception();
    } catch (const db::LockedError&) {
        waiting = true;
        recordingError = std::current_exception();
    } catch (...) {
        // Anything else would fail the same way again.
        recordingError = std::current_exception();
    }
    if (!triedBefore || !recordingError)
        showEnd();
    if (recordingError)
        std::rethrow_exception(recordingError);
    const QString folder = core::protocolFolder(databaseFolder());
    if (folder.isEmpty())
        return;
    const QString error = core::writeProtocolInto(connection->database(), attemptId, folder);
    if (!error.isEmpty())
        throw db::Error(error);
}

} // namespace forms
