/*
 * Records a finished exam in the database and then writes its protocol. When the server is away or
 * the data is locked, the attempt is kept on the workstation instead and `waiting` tells the
 * caller so. Errors are held back until the end of the exam has been shown, then thrown with the
 * outcome of the keeping.
 */
#include "forms/ExamRecording.h"

#include "core/AttemptRecord.h"
#include "core/PendingExams.h"
#include "core/Protocol.h"
#include "db/Errors.h"
#include "db/Query.h"
#include "db/Schema.h"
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
    // Declared outside the try because the protocol needs both values after the recording has
    // succeeded.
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
    // The first try shows the end even if recording failed; a repeated try shows it only once
    // recording succeeds.
    if (!triedBefore || !recordingError)
        showEnd();
    const QString folder = databaseFolder();
    if (waiting) {
        // On the workstation until it is recorded, so that ending the program loses nothing.
        const QString unkept = core::pending::keep(folder, attempt, user.fieldText(db::schema::users::ID).toLongLong(),
                                                   user.fieldText(db::schema::users::NameU));
        // Rethrown to get at the error's own text, which is joined with what became of the kept
        // copy.
        try {
            std::rethrow_exception(recordingError);
        } catch (const db::Error& e) {
            throw db::Error(db::Text::joined(
                {e.text(), unkept.isEmpty()
                               ? u"Результат экзамена сохранён на этом рабочем месте и будет записан в базу данных, "
                                 "как только она станет доступна: при следующем нажатии «Ответить», следующем "
                                 "экзамене или следующем запуске программы."_s
                               : u"Сохранить результат экзамена на этом рабочем месте не удалось (%1): не "
                                 "закрывайте программу, пока он не будет записан в базу данных."_s.arg(unkept)},
                u"\n\n"_s));
        }
    }
    // Errors that waiting would not cure leave here, with `waiting` false and nothing kept by this
    // call.
    if (recordingError)
        std::rethrow_exception(recordingError);
    // Dropped only now that the database has the attempt; any earlier, a failure could lose it.
    core::pending::drop(folder, attempt.key);
    const QString protocols = core::protocolFolder(folder);
    if (protocols.isEmpty())
        return;
    // The exam is already recorded, so a failure here is reported with `waiting` still false.
    const QString error = core::writeProtocolInto(connection->database(), attemptId, protocols);
    if (!error.isEmpty())
        throw db::Error(error);
}

} // namespace forms
