// Fuzz target for the text conversions (db::convert). Besides crashes and sanitizer reports it
// checks them against an independent reading of the integer rule (a regular expression), and
// that every number written reads back as itself.

#include "FuzzCheck.h"
#include "db/Convert.h"
#include "db/Errors.h"

#include <QRegularExpression>
#include <cstdint>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Blanks (here: any character up to the space), a sign, then decimal digits or 1 to 8 hex
// digits after one of the hex marks; nothing else (\z: "$" would let a final line break pass).
std::optional<int> expectedInt(const QString& text)
{
    static const QRegularExpression rule(
        u"^[\\x{0}-\\x{20}]*([+-]?)(?:([0-9]+)|(?:\\$|x|X|0x|0X)([0-9A-Fa-f]{1,8}))\\z"_s);
    const QRegularExpressionMatch m = rule.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const bool negative = m.captured(1) == u"-"_s;
    if (m.hasCaptured(2)) {
        QString digits = m.captured(2);
        while (digits.size() > 1 && digits.startsWith(u'0'))
            digits.remove(0, 1);
        if (digits.size() > 10)
            return std::nullopt;
        const qint64 magnitude = digits.toLongLong();
        const qint64 value = negative ? -magnitude : magnitude;
        if (value < INT32_MIN || value > INT32_MAX)
            return std::nullopt;
        return int(value);
    }
    const std::uint32_t pattern = m.captured(3).toUInt(nullptr, 16);
    return int(negative ? 0u - pattern : pattern);
}

bool isAsciiWord(const QString& text, const QString& word)
{
    for (QChar c : text) {
        if (c.unicode() > 0x7f)
            return false;
    }
    return text.compare(word, Qt::CaseInsensitive) == 0;
}

void checkText(const QString& text)
{
    const std::optional<int> expected = expectedInt(text);
    std::optional<int> got;
    try {
        got = db::convert::toInt(text);
    } catch (const db::ConvertError& e) {
        fuzzCheck(e.message() == u"'"_s + text + u"' is not a valid integer value"_s, "integer error message", text);
    }
    fuzzCheck(got == expected, "toInt agrees with the rule", text);
    if (got) {
        const QString written = db::convert::fromInt(*got);
        fuzzCheck(db::convert::toInt(written) == *got, "a written number reads back", text);
        fuzzCheck(written == QString::number(*got), "numbers are written as plain decimal", text);
    }

    std::optional<bool> truth;
    if (got)
        truth = *got != 0;
    else if (isAsciiWord(text, u"true"_s))
        truth = true;
    else if (isAsciiWord(text, u"false"_s))
        truth = false;
    try {
        const bool value = db::convert::toBool(text);
        fuzzCheck(truth.has_value() && *truth == value, "toBool agrees with the rule", text);
        fuzzCheck(db::convert::toBool(db::convert::fromBool(value)) == value, "a written truth value reads back", text);
    } catch (const db::ConvertError& e) {
        fuzzCheck(!truth.has_value(), "toBool refuses only what the rule refuses", text);
        fuzzCheck(e.message() == u"'"_s + text + u"' is not a valid boolean value"_s, "boolean error message", text);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size)
{
    forBothReadings(data, size, checkText);
    return 0;
}
