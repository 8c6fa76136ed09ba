#include "admin/FileCommands.h"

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

formats::csv::Encoding encoding(const CommandContext& context)
{
    formats::csv::Encoding result = formats::csv::Encoding::Detect;
    if (context.parser.isSet(u"encoding"_s) &&
        !formats::csv::encodingFromName(context.parser.value(u"encoding"_s), result))
        throw BadArguments{
            u"--encoding must be utf-8 or windows-1251, not %1"_s.arg(context.parser.value(u"encoding"_s))};
    return result;
}

char delimiter(const CommandContext& context)
{
    char result = ';';
    if (context.parser.isSet(u"delimiter"_s) &&
        !formats::csv::delimiterFromName(context.parser.value(u"delimiter"_s), result))
        throw BadArguments{u"--delimiter must be ; or , or tab, not %1"_s.arg(context.parser.value(u"delimiter"_s))};
    return result;
}

} // namespace admin::files
