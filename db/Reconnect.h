#pragma once

#include "db/Errors.h"
#include "db/Session.h"

#include <QString>

// The one way an operation meets a server connection that went away under it (the server
// restarted, failed over or ended the session, the network dropped it), and the numbers that
// bound how long it tries. The embedded engine never loses its connection, so there every step
// runs once.
namespace db {

namespace reconnect {

// A server that does not answer fails one connection attempt after this many seconds (libpq's
// connect_timeout).
inline constexpr int kConnectTimeoutSeconds = 3;
// Opening a connection, at its first use or again after a loss, is tried for at most this long,
// with this pause between the tries, and a try starts only while it can still end within the
// time: a user waits a few seconds at most before being told that the server cannot be reached.
inline constexpr int kDeadlineMs = 5000;
inline constexpr int kPauseMs = 500;

} // namespace reconnect

// The names of the operations that every dataset runs, for the message that one failed.
namespace operations {

inline Text reading()
{
    return Text(QT_TRANSLATE_NOOP("db", "Reading the data"));
}
inline Text saving()
{
    return Text(QT_TRANSLATE_NOOP("db", "Saving the record"));
}
inline Text deleting()
{
    return Text(QT_TRANSLATE_NOOP("db", "Deleting the record"));
}

} // namespace operations

// Runs `first` on the connection and returns what it returns. A connection found lost before it
// (by an earlier operation) is opened again first, so `first` reaches the server.
//
// When `first` fails with a DatabaseError and the connection is found lost, the connection is
// opened again and `again` runs in its place: the same step for a read; for a write whose answer
// was lost with the connection, whatever finds out whether it reached the server before it is
// written again. That is counted as a retry (Connection::retryCount). Should `again` fail on a lost
// connection too, or the connection not open again in time, the error is the
// ServerUnreachableError naming `what` ("Reading the data", "Saving the record"); so is a
// ServerUnreachableError of a step inside `first` that went through withReconnect itself, which
// has waited for the server already: an operation fails within the time a user is told.
//
// Never retried, and passed on as they are: a failure on a connection that is still open (an
// error in the statement, a lock or statement timeout as LockedError, a ConflictError), and a loss
// inside a transaction, which the server rolled back: that is a ConnectionLostError for the
// transaction's owner, who runs the whole of it again.
template <typename First, typename Again>
auto withReconnect(const Connection& connection, const Text& what, First first, Again again) -> decltype(first())
{
    connection.reopen(what);
    try {
        return first();
    } catch (const ServerUnreachableError&) {
        // A step of `first` that went through here itself has waited for the server already.
        throw ServerUnreachableError(connection.unreachableMessage(what));
    } catch (const DatabaseError&) {
        if (!connection.lost())
            throw;
    }
    connection.reopen(what);
    connection.noteRetry();
    try {
        return again();
    } catch (const DatabaseError&) {
        if (connection.lost())
            throw ServerUnreachableError(connection.unreachableMessage(what));
        throw;
    }
}

// A step that may simply run again after a loss: a read, or a write the server cannot have applied.
template <typename Step> auto withReconnect(const Connection& connection, const Text& what, Step step)
{
    return withReconnect(connection, what, step, step);
}

} // namespace db
