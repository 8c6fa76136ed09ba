#pragma once

#include "admin/Command.h"
#include "core/FileOperation.h"
#include "formats/CsvFile.h"

#include <QCommandLineOption>
#include <QString>
#include <functional>

// What the commands that move questions and users between the database and files share: their
// options, how they are read, and how a refused import is told.
namespace admin::files {

QCommandLineOption appendOption(const QString& table);
QCommandLineOption encodingOption();
QCommandLineOption delimiterOption();
QCommandLineOption formatOption();
QCommandLineOption problemsOption();

// The one FILE argument of `command`.
QString fileArgument(const CommandContext& context, const QString& command);
// --encoding, or Detect when it is not given.
formats::csv::Encoding encoding(const CommandContext& context);
// --delimiter, or ';' when it is not given.
char delimiter(const CommandContext& context);
// --format, or Moodle XML for a FILE ending in .xml and CSV otherwise.
core::BankFormat format(const CommandContext& context, const QString& file);

// How many problems of a refused import standard error shows when it is a terminal; the rest are
// counted, and --problems FILE has them all.
inline constexpr qsizetype kProblemsOnTerminal = 20;

// Runs an import. A refusal ends the command (Failure) naming every problem, one a line, or on a
// terminal the first kProblemsOnTerminal and how many more. With --problems FILE, the file is
// replaced by every problem, one a line, with its line and column: nothing when the import went
// in, the reason alone when it failed for another.
void runImport(CommandContext& context, const std::function<void()>& import);

} // namespace admin::files
