#pragma once

#include "db/RowPages.h"
#include "db/Schema.h"
#include "db/Session.h"

#include <QStringList>
#include <QVariantList>
#include <functional>
#include <memory>

namespace db {

// The reader of pages for a result over `table` whose rows have `whereColumns` equal to
// `whereValues`. The statement reading the first pages is compiled now, so a column the table
// lacks fails at opening rather than at the first row shown. Engine errors are DatabaseErrors.
std::unique_ptr<RowPages::Reader> makePageReader(const Connection& connection, const schema::Table& table,
                                                 const QStringList& whereColumns, const QVariantList& whereValues);

// Runs `statement` (it takes no values) and hands its rows to `each` one by one, forward only, in
// the statement's column order: on the embedded engine through the engine's own calls, as the
// dataset's pages are read (text decoded from the engine's UTF-8, values made as the driver makes
// them), on the server through Qt's driver. For reading a whole table once, as an export does; the
// row handed over is reused for the next one. Engine errors are DatabaseErrors (LockedError when
// the engine gave up waiting).
void forEachRow(const Connection& connection, const QString& statement,
                const std::function<void(const QVariantList& row)>& each);

} // namespace db
