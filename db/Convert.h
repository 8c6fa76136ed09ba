#pragma once

#include <QString>

// Conversions between the text form of a column value and the number or truth value it
// stands for. Every failure raises db::ConvertError with the user-visible message.
namespace db::convert {

// Optional leading blanks, optional sign, then decimal digits within the signed 32-bit
// range, or up to 8 hex digits after "$", "x", "X", "0x" or "0X" read as a 32-bit pattern.
// Nothing may follow. Fails with "'<text>' is not a valid integer value".
int toInt(const QString& text);

// A number means true unless it is zero; otherwise "True"/"False" in any case.
// Fails with "'<text>' is not a valid boolean value".
bool toBool(const QString& text);

// "-1" for true, "0" for false.
QString fromBool(bool value);

// Plain decimal, no leading zeros.
QString fromInt(int value);

} // namespace db::convert
