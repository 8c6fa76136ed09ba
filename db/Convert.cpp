#include "db/Convert.h"

#include "db/Errors.h"

#include <cstdint>
#include <optional>
#include <string_view>

using namespace Qt::StringLiterals;

namespace db::convert {
namespace {

// Control characters count as blanks too, so a value pasted with a tab or line break in front still reads.
bool isBlank(QChar c)
{
    return c.unicode() <= u' ';
}

// Only ASCII digits: QChar::isDigit() would also take Arabic-Indic or full-width ones.
int decimalDigit(QChar c)
{
    const char16_t u = c.unicode();
    return u >= u'0' && u <= u'9' ? u - u'0' : -1;
}

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return decimalDigit(c);
}

// Hex digits give a bit pattern, not a magnitude: "$FFFFFFFF" is -1, and the sign negates the pattern
// with 32-bit wrap-around.
std::optional<int> parseHex(QStringView digits, bool negative)
{
    if (digits.isEmpty() || digits.size() > 8)
        return std::nullopt;
    std::uint32_t pattern = 0;
    for (QChar c : digits) {
        const int d = hexDigit(c);
        if (d < 0)
            return std::nullopt;
        pattern = pattern << 4 | static_cast<std::uint32_t>(d);
    }
    if (negative)
        pattern = 0u - pattern;
    return static_cast<int>(pattern);
}

// The range check applies to the signed value, so "-2147483648" fits while "2147483648" does not.
std::optional<int> parseDecimal(QStringView digits, bool negative)
{
    if (digits.isEmpty())
        return std::nullopt;
    const std::int64_t limit = negative ? 2147483648LL : 2147483647LL;
    std::int64_t value = 0;
    for (QChar c : digits) {
        const int d = decimalDigit(c);
        if (d < 0)
            return std::nullopt;
        value = value * 10 + d;
        if (value > limit)
            return std::nullopt;
    }
    return static_cast<int>(negative ? -value : value);
}

std::optional<int> parseInt(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    const QStringView rest = text.sliced(i);
    if (rest.startsWith(u'$') || rest.startsWith(u'x') || rest.startsWith(u'X'))
        return parseHex(rest.sliced(1), negative);
    if (rest.startsWith(u"0x") || rest.startsWith(u"0X"))
        return parseHex(rest.sliced(2), negative);
    return parseDecimal(rest, negative);
}

// ASCII-only on purpose: Unicode case folding would accept look-alikes such as "Falſe" (long s).
bool isWord(QStringView text, std::u16string_view lowerWord)
{
    if (text.size() != qsizetype(lowerWord.size()))
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char16_t c = text[i].unicode();
        if (c >= u'A' && c <= u'Z')
            c = c - u'A' + u'a';
        if (c != lowerWord[size_t(i)])
            return false;
    }
    return true;
}

} // namespace

int toInt(const QString& text)
{
    if (const auto value = parseInt(text))
        return *value;
    throw ConvertError(u"'"_s + text + u"' is not a valid integer value"_s);
}

bool toBool(const QString& text)
{
    if (const auto value = parseInt(text))
        return *value != 0;
    if (isWord(text, u"true"))
        return true;
    if (isWord(text, u"false"))
        return false;
    throw ConvertError(u"'"_s + text + u"' is not a valid boolean value"_s);
}

QString fromBool(bool value)
{
    return value ? u"-1"_s : u"0"_s;
}

QString fromInt(int value)
{
    return QString::number(value);
}

} // namespace db::convert
