/*
 * Turns options, file names and database values into what the import and export commands work
 * with, and words their failures alike. Wrong arguments are thrown as BadArguments, and a file
 * that is unreadable or refused as Failure. A csv::Error goes through addProblem into a list of
 * problems, which refuse throws as one report. textValue and textOf form a pair that keeps NULL
 * and empty text apart on the way into and out of the database.
 */
#include "admin/FileCommands.h"

#include "db/SqlToolkit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace admin::files {

QCommandLineOption appendOption(const QString& table)
{
    return QCommandLineOption(u"append"_s,
                              u"add to the %1 already there (without it the table must be empty)"_s.arg(table));
}

QCommandLineOption encodingOption()
{
    return QCommandLineOption(
        u"encoding"_s, u"utf-8 or windows-1251 (default: UTF-8 when the file is valid UTF-8,\nelse Windows-1251)"_s,
        u"NAME"_s);
}

QCommandLineOption delimiterOption()
{
    return QCommandLineOption(u"delimiter"_s, u"the CSV delimiter: ; (default) , or tab"_s, u"C"_s);
}

QString fileArgument(const CommandContext& context, const QString& command)
{
    if (context.arguments.size() != 1)
        throw BadArguments{u"%1 needs one FILE"_s.arg(command)};
    if (context.arguments.at(0).isEmpty())
        throw BadArguments{u"%1 needs one FILE"_s.arg(command)};
    return context.arguments.at(0);
}

csv::Encoding encoding(const CommandContext& context)
{
    // Stays Detect when the option is absent; a name that is not known throws instead of falling
    // back.
    csv::Encoding result = csv::Encoding::Detect;
    if (context.parser.isSet(u"encoding"_s) && !csv::encodingFromName(context.parser.value(u"encoding"_s), result))
        throw BadArguments{
            u"--encoding must be utf-8 or windows-1251, not %1"_s.arg(context.parser.value(u"encoding"_s))};
    return result;
}

char delimiter(const CommandContext& context)
{
    char result = ';';
    if (context.parser.isSet(u"delimiter"_s) && !csv::delimiterFromName(context.parser.value(u"delimiter"_s), result))
        throw BadArguments{u"--delimiter must be ; or , or tab, not %1"_s.arg(context.parser.value(u"delimiter"_s))};
    return result;
}

QString nativePath(const QString& file)
{
    return QDir::toNativeSeparators(file);
}

QByteArray readFile(const QString& file)
{
    QFile f(file);
    // The folder test comes first so that the message can say so in place of the system's error
    // text.
    if (QFileInfo(file).isDir() || !f.open(QIODevice::ReadOnly))
        throw Failure{u"cannot read %1: %2"_s.arg(nativePath(file),
                                                  QFileInfo(file).isDir() ? u"it is a folder"_s : f.errorString())};
    return f.readAll();
}

void refuse(const QString& file, const QString& problems)
{
    throw Failure{u"nothing was imported from %1:\n%2"_s.arg(nativePath(file), problems)};
}

void refuse(const QString& file, const bank::Problems& problems)
{
    refuse(file, problems.report());
}

QString where(qint64 line)
{
    return line > 0 ? u"line %1"_s.arg(line) : u"the file"_s;
}

void addProblem(bank::Problems& problems, const csv::Error& error)
{
    if (error.column.isEmpty())
        problems.add(where(error.line), error.message);
    else
        problems.add(where(error.line), error.column, error.message);
}

qint64 rowCount(const QSqlDatabase& database, const QString& table)
{
    // A table name cannot be bound as a parameter, so it is quoted into the statement.
    QSqlQuery q = db::sql::exec(database, u"SELECT COUNT(*) FROM "_s + db::sql::quoteIdentifier(table));
    return q.next() ? q.value(0).toLongLong() : 0;
}

QVariant textValue(const QString& text)
{
    // In Qt 6 a QVariant holding a null QString is not null itself, so the typed null is made
    // explicitly. An empty string takes the other branch and stays empty text.
    return text.isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(text);
}

QString textOf(const QSqlQuery& query, int column)
{
    const QVariant value = query.value(column);
    // NULL must be tested on the variant: after toString() it could look the same as an empty
    // text.
    if (value.isNull())
        return {};
    // Drivers may hand an empty text over as a null string: it is there, only empty.
    const QString text = value.toString();
    return text.isNull() ? u""_s : text;
}

} // namespace admin::files
