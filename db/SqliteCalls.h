#pragma once

class QSqlDatabase;
class QSqlQuery;
class QVariant;
struct sqlite3;
struct sqlite3_stmt;

// The embedded engine's own calls behind Qt's driver, for the few places where going through the
// driver costs more than the work itself: the kept row counts, reading pages of rows, writing
// many rows. Whatever the driver opened or compiled stays the driver's to close.
namespace db::sqlite {

// The engine's connection behind a connection of Qt's driver; nullptr when it is none of the
// embedded engine's (or not open).
sqlite3* handleOf(const QSqlDatabase& database);

// The engine's statement behind a query prepared through Qt's driver; nullptr when there is none.
// The driver finalizes it when the query is prepared again or its connection closes.
sqlite3_stmt* statementOf(const QSqlQuery& query);

// Binds a value as the driver does: text as UTF-16, integers and truth values as integers, real
// numbers as reals, bytes as a blob, NULL as NULL, anything else as its text. Text and bytes held
// by `value` are bound in place and must outlive the statement's run. Returns the engine's code.
int bind(sqlite3_stmt* stmt, int index, const QVariant& value);

} // namespace db::sqlite
