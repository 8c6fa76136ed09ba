#pragma once

#include "admin/Command.h"
#include "formats/CsvFile.h"

#include <QCommandLineOption>
#include <QString>

// What the commands that move questions and users between the database and files share: their
// options and how they are read.
namespace admin::files {

QCommandLineOption appendOption(const QString& table);
QCommandLineOption encodingOption();
QCommandLineOption delimiterOption();

// The one FILE argument of `command`.
QString fileArgument(const CommandContext& context, const QString& command);
// --encoding, or Detect when it is not given.
formats::csv::Encoding encoding(const CommandContext& context);
// --delimiter, or ';' when it is not given.
char delimiter(const CommandContext& context);

} // namespace admin::files
