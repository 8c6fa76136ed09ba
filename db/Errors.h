#pragma once

#include "db/Text.h"

#include <QByteArray>
#include <QString>
#include <exception>

namespace db {

// Errors raised by the database layer: a kind (the class) and its details as a text (db/Text.h),
// its English source words and the values that fill them, among them the engine's own message
// where it helps. The layer itself never shows anything and words nothing in the user's language.
// Event handlers let them propagate to the application's error display, which shows translated();
// message() is the English text, for logs and for what().
class Error : public std::exception {
public:
    explicit Error(Text text);
    const Text& text() const noexcept { return m_text; }
    const QString& message() const noexcept { return m_message; }
    QString translated() const { return m_text.translated(); }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    Text m_text;
    QString m_message;
    QByteArray m_utf8;
};

// A text that does not convert to the number or truth value it should hold.
class ConvertError : public Error {
public:
    using Error::Error;
};

// Anything the storage engine or a dataset refuses.
class DatabaseError : public Error {
public:
    using Error::Error;
};

// An update or delete of a row that another connection changed or removed after it was read.
class ConflictError : public DatabaseError {
public:
    using DatabaseError::DatabaseError;
    // The program's one message for it, whichever window or dataset refused the change.
    ConflictError();
};

// The database server cannot be reached: the connection was lost and could not be opened again.
// Its message says what failed, that nothing was lost and that the program works again once the
// server is back; the next operation tries the server again.
class ServerUnreachableError : public DatabaseError {
public:
    using DatabaseError::DatabaseError;
};

// The connection to the server was lost in the middle of a transaction: the server rolled it back,
// so whoever owns the transaction may run it again once the connection is open again.
class ConnectionLostError : public DatabaseError {
public:
    using DatabaseError::DatabaseError;
};

// A statement refused for a right the connection lacks: the server's role may not do it to that
// table (insufficient_privilege), or the exam records' guard (RecordGuard.h) refused to change a
// record. The message says in the program's words what was refused and on which table, with the
// engine's own text after it; never a bare "permission denied".
class PermissionError : public DatabaseError {
public:
    // `statement` is what was refused (its first word tells what it tried); `engineText` the
    // engine's message.
    PermissionError(const QString& statement, const Text& engineText);
};

// The engine gave up waiting for a row or table that another connection holds: the server's lock or
// statement timeout, or the embedded engine's busy timeout. Nothing was written, the connection is
// as it was, and the same operation may succeed later. The message says what failed and why, in
// words of its own, never the engine's.
class LockedError : public DatabaseError {
public:
    enum class Operation { Read, Save, Delete };
    explicit LockedError(Operation operation);
    Operation operation() const noexcept { return m_operation; }

private:
    Operation m_operation;
};

} // namespace db
