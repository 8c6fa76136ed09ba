#pragma once

#include "admin/Command.h"
#include "admin/CsvFile.h"
#include "admin/QuestionBank.h"

#include <QByteArray>
#include <QCommandLineOption>
#include <QString>

class QSqlDatabase;
class QSqlQuery;

// What the commands that move questions and users between the database and files share: their
// options, reading the file, and the one way they refuse a file.
namespace admin::files {

QCommandLineOption appendOption(const QString& table);
QCommandLineOption encodingOption();
QCommandLineOption delimiterOption();

// The one FILE argument of `command`.
QString fileArgument(const CommandContext& context, const QString& command);
// --encoding, or Detect when it is not given.
csv::Encoding encoding(const CommandContext& context);
// --delimiter, or ';' when it is not given.
char delimiter(const CommandContext& context);

QString nativePath(const QString& file);
QByteArray readFile(const QString& file);

// Refuses the import: every problem on a line of its own, and that nothing was written.
[[noreturn]] void refuse(const QString& file, const QString& problems);
[[noreturn]] void refuse(const QString& file, const bank::Problems& problems);
QString where(qint64 line);
void addProblem(bank::Problems& problems, const csv::Error& error);

qint64 rowCount(const QSqlDatabase& database, const QString& table);

// A text column's value for binding: a null string binds NULL.
QVariant textValue(const QString& text);
// A text column's value as read: NULL reads as a null string.
QString textOf(const QSqlQuery& query, int column);

} // namespace admin::files
