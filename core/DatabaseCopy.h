#pragma once

#include "core/FileOperation.h"

#include <QString>

namespace db {
struct Connection;
}

// copy: an embedded database's users and questions, with the ticket bank and the exam records,
// into another database, typically a server that takes over from a single workstation.
namespace core {

struct DatabaseCopied {
    QString source; // the file copied from, as shown
    qint64 users = 0;
    qint64 questions = 0;
    qint64 tickets = 0; // questions of the ticket bank, with their pictures
    qint64 attempts = 0;
    qint64 answers = 0;
    int cut = 0; // texts longer than their column, cut to its size
};

// Copies every row, keys and links kept, in one transaction. `source` is an embedded gai.sqlite or
// a folder holding one, opened for reading only. The target's tables are created where missing
// and must be empty. OperationError when the source is missing, not a database of the program, or
// the target's own file, or the target holds rows.
DatabaseCopied copyDatabase(const db::Connection& target, const QString& source);

} // namespace core
