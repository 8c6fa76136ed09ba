#pragma once

#include "db/RowPages.h"
#include "db/Schema.h"
#include "db/Session.h"

#include <QStringList>
#include <QVariantList>
#include <memory>

namespace db {

// The reader of pages for a result over `table` whose rows have `whereColumns` equal to
// `whereValues`. The statement reading the first pages is compiled now, so a column the table
// lacks fails at opening rather than at the first row shown. Engine errors are DatabaseErrors.
std::unique_ptr<RowPages::Reader> makePageReader(const Connection& connection, const schema::Table& table,
                                                 const QStringList& whereColumns, const QVariantList& whereValues);

} // namespace db
