#pragma once

#include <QStringList>

namespace db {
struct Connection;
}

// The indexes the examiner's desk reads the exam records by, beside those the records are made
// with (db/RecordsSchema.h): the journal's order with what the reports count, and the journal's
// filters by login, by workstation and by mode and verdict, each in the journal's order. Only the desk needs them, so
// the desk makes them where they are missing when it opens a database; the exam program's recording never waits for
// them to be built.
namespace core::journalindexes {

// The names of the indexes, in the order they are made.
QStringList names();

// Makes those missing, in one transaction; returns the names made. On a large table that takes a
// few seconds, once. Engine errors are DatabaseErrors (the server's user may lack the right to add
// an index), LockedError when another workstation holds the table too long.
QStringList ensure(const db::Connection& connection);

} // namespace core::journalindexes
