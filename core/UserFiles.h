#pragma once

#include "core/FileOperation.h"
#include "formats/CsvFile.h"

#include <QString>

namespace db {
struct Connection;
}

// The user list as a spreadsheet's CSV file. Passwords go one way only: a file brings them in the
// clear and the table keeps their hashes; no export carries either.
namespace core {

class ImportPreview;

struct UserImport {
    QString file;
    formats::csv::Encoding encoding = formats::csv::Encoding::Detect;
    bool append = false; // add to the users there; without it the table must be empty
    char delimiter = 0;  // 0: the header row's
    // Check all, write nothing, and tell there what would be written; the passwords are not
    // hashed for it, and it holds none.
    ImportPreview* preview = nullptr;
    ChoiceNames names{}; // how the refusals name `append`
};

// Imports every user of the file (columns NameU, PassU, GroupU, optional DostupU, TriesU, BestU)
// or none: each row is checked, the passwords are hashed, and the rows are written in one
// transaction. Returns the users imported. Refused (ImportRefused) with every problem found, a
// login the table holds already among them; OperationError when the file cannot be read or the
// table is not empty (without `append`).
qint64 importUsers(const db::Connection& connection, const UserImport& import, Progress& progress);

// Writes every user to the CSV file: login, group, access, attempts, best result; never a password
// or its hash. Returns the users written.
qint64 exportUsers(const db::Connection& connection, const QString& file, char delimiter);

} // namespace core
