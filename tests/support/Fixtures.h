#pragma once

#include <QString>

// The statements the windows open, as the tests open them too.
namespace fixtures {

// The whole user table and the whole question table, in the program's own dialect.
inline const QString kUsers = QStringLiteral("SELECT * FROM \":GAI:UsersU.DB\"");
inline const QString kQuestions = QStringLiteral("SELECT * FROM \":GAI:Questions.DB\"");
// The rows of one login, bound as ":login".
inline const QString kSignIn = QStringLiteral("SELECT * FROM \":GAI:UsersU.DB\" WHERE NameU = :login");

// What a post refused by the conflict check says: the row changed or went since it was read.
inline const QString kConflict = QStringLiteral("The record was changed or deleted by another user since it was "
                                                "read. Nothing was saved; open the table again to see its current "
                                                "contents.");

} // namespace fixtures
