#pragma once

#include <QString>

namespace db {
struct Connection;
}

namespace core {

// Voids a recorded attempt with a reason: a row of its own that says who voided it, when and why,
// beside the attempt, which stays as it was written. Who is the server's role of the connection,
// or on the embedded file the person's account on this machine. An attempt that does not exist,
// one voided already, or an empty reason is an OperationError; returns who voided it.
QString voidAttempt(const db::Connection& connection, qint64 attemptId, const QString& reason);

} // namespace core
