#pragma once

#include <QList>
#include <QString>

// The small SQL dialect the windows write their statements in:
//
//   SELECT * FROM ":ALIAS:Table.ext" [WHERE Column = value [AND Column = value ...]]
//
// A value is a double- or single-quoted string literal, an integer, or a named parameter
// (":login"). The statement is parsed into a structure; the dataset builds the engine's SQL
// from it with every value bound, so no text from a statement or a user is ever pasted into
// the SQL the engine runs. Anything else is refused with a DatabaseError.
namespace db::localsql {

struct Condition {
    enum class Kind { Literal, Parameter };
    QString column; // canonical column name from the schema
    Kind kind = Kind::Literal;
    QString value; // the literal's text, or the parameter's name without ':'
};

struct Select {
    QString alias; // "GAI"
    QString table; // canonical table name from the schema: "UsersU"
    QList<Condition> where;
};

Select parse(const QString& statement);

} // namespace db::localsql
