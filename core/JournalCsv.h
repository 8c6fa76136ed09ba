#pragma once

#include "core/Journal.h"

#include <QStringList>

namespace core {
class Progress;
}

// The journal as a file for a spreadsheet: the attempts a filter finds, newest first, one row each,
// as CSV through the formats library (UTF-8 with a byte-order mark and ";", so a Russian-locale
// spreadsheet opens it in columns), with local times.
namespace core::journal {

QStringList csvHeader();

// Writes the rows of `filter` to `file`, replacing it only once the whole file is written. Returns
// the rows written. OperationError when the file cannot be written or the records cannot be read
// (then the file is left as it was); Cancelled when the progress asked to stop.
qint64 exportCsv(const db::Connection& connection, const Filter& filter, const QString& file, Progress& progress);

} // namespace core::journal
