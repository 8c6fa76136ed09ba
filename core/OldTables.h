#pragma once

#include "core/FileOperation.h"

#include <QDir>
#include <QList>
#include <QString>
#include <QStringList>

namespace db {
struct Connection;
namespace schema {
struct Table;
}
} // namespace db

// The table files of the program this one replaces (UsersU.DB, Questions.DB), taken over into the
// database: each file read whole first, then every row written in one transaction, or none.
namespace core {

class ImportPreview;

// One table file as read, before anything is written.
struct OldTable {
    const db::schema::Table* table = nullptr; // the table it goes into
    QString file;                             // as shown
    int codePage = 0;                         // its text was decoded from; 0 when the file names none
    QStringList extraColumns;                 // of the file, which the table has no place for
    bool keepKeys = true;
    QList<qint64> keys;      // the old keys, when they are kept
    QList<QStringList> rows; // text of columns 1.. of the target table, in its order
};

// The file of the table `name` ("UsersU.DB") in `folder`: the name as written, else the same name
// in other letter case; empty when there is none.
QString findOldTableFile(const QDir& folder, const QString& name);

// Reads a table file whole into the rows of `target`: column 0 is the file's own key, whatever it
// is called, the other columns are found by name. Text is decoded from `codePage` when given, else
// from the one the file names. With `keepKeys` each key must be a whole number, none twice.
// OperationError naming the file (and the row) when it cannot be read or a column is missing.
// The refusals name the choice of new keys as `names` does.
OldTable readOldTable(const QString& path, const db::schema::Table& target, int codePage, bool keepKeys,
                      Progress& progress, const ChoiceNames& names = {});

// The table files of a folder, each read whole.
struct OldTableFiles {
    QList<OldTable> tables; // those found, in the order of the database's tables
    QStringList missing;    // the file names not found ("Questions.DB")
};

// Reads UsersU.DB and Questions.DB of `folder` (either may be missing) as readOldTable does.
// OperationError when the folder is missing, holds neither, or a file cannot be read.
OldTableFiles readOldTables(const QString& folder, int codePage, bool keepKeys, Progress& progress,
                            const ChoiceNames& names = {});

struct OldTablesImported {
    qint64 hashed = 0; // passwords stored as hashes
    int cut = 0;       // texts longer than their column, cut to its size
};

// Writes the tables read into the database: the tables are created where missing and, unless
// `append` (the rows then get new keys), must be empty. The passwords of the old files are in the
// clear: each is replaced by its hash in `tables` before any row is written, so no clear password
// reaches the database, not even inside the transaction. With a preview nothing is created or
// written, the rows go there, and the passwords are neither hashed nor told (`tables` stays as read).
OldTablesImported importOldTables(const db::Connection& connection, QList<OldTable>& tables, bool append,
                                  Progress& progress, ImportPreview* preview = nullptr, const ChoiceNames& names = {});

} // namespace core
