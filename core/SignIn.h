#pragma once

#include <QString>
#include <memory>

namespace db {
class Query;
class Session;
} // namespace db

// The sign-in against the user table, apart from the dialog that asks for it. The statement
// selects the rows of the typed login only; the password is checked here against each row's
// stored hash, never compared inside SQL.
namespace core::signin {

// Takes the typed login as its parameter ":login".
QString statement();

// Moves the query, open on the rows of the typed login, to the first row whose stored password
// the typed one verifies against. False when no row does (the position is then unspecified).
bool moveToVerifiedRow(db::Query& query, const QString& password);

// Stores a fresh hash of the typed password in the current row when the stored value is still
// in the clear or was hashed with other limits. The query must be live and on the signed-in row.
// A connection whose role may not write the password (an exam station's) leaves it as it is.
void rehashIfNeeded(db::Query& query, const QString& password);

// The user row `userId` of this login, open live as the sign-in leaves it, for recording an exam
// that row took when the program that signed it in is gone; nullptr when the row is gone. The
// table may hold a login more than once: the row is told by its key.
std::unique_ptr<db::Query> openUserRow(db::Session& session, const QString& login, qint64 userId);

// True when the user table has no rows at all: nobody could sign in.
bool noUsers(db::Session& session);

// Appends the first administrator (group "1") through the query and leaves it on that row.
void addFirstAdministrator(db::Query& query, const QString& login, const QString& password);

} // namespace core::signin
