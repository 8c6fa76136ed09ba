/*
 * Checks the conversions between text and int or bool, in both directions. A table row holds the
 * text, the expected value and the expected error message; an empty message means that the
 * conversion has to succeed. The integer rules are leading blanks, an optional sign, an optional
 * hex prefix, then digits to the very end. A boolean is first read by these rules and then as one
 * of two words, so a change to toInt can change what toBool accepts. The last tests turn values
 * into text and back.
 */
#include "db/Convert.h"
#include "db/Errors.h"

#include <QTest>
#include <limits>

using namespace Qt::StringLiterals;

class TestConvert : public QObject {
    Q_OBJECT

private slots:
    // QTest pairs toInt_data with toInt by name and runs the test once per row. fromBool has no
    // table, as a bool has just two values.
    void toInt_data();
    void toInt();
    void toBool_data();
    void toBool();
    void fromInt_data();
    void fromInt();
    void fromBool();
};

namespace {

// Taken from numeric_limits because -2147483648 is a minus applied to 2147483648, which does not
// fit an int.
const int kMin = std::numeric_limits<int>::min();
const int kMax = std::numeric_limits<int>::max();

// A valid row gives the value and no message; a failing row gives the exact message the user sees.
void addIntRow(const char* name, const QString& text, int value)
{
    // The null message is what tells toInt() that this row must not fail.
    QTest::newRow(name) << text << value << QString();
}

void addIntError(const char* name, const QString& text, const QString& message)
{
    // The 0 is a filler: a row with a message expects an exception, so the value is not compared.
    QTest::newRow(name) << text << 0 << message;
}

} // namespace

void TestConvert::toInt_data()
{
    // The two helpers above stream their values in this order.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("message");

    // Decimal and signs.
    addIntRow("zero", u"0"_s, 0);
    addIntRow("plain", u"123"_s, 123);
    // A leading zero does not mean octal.
    addIntRow("leading zeros", u"007"_s, 7);
    addIntRow("plus", u"+5"_s, 5);
    addIntRow("minus", u"-5"_s, -5);
    addIntRow("minus zero", u"-0"_s, 0);
    addIntError("sign alone", u"-"_s, u"'-' is not a valid integer value"_s);
    addIntError("plus alone", u"+"_s, u"'+' is not a valid integer value"_s);
    addIntError("two signs", u"--1"_s, u"'--1' is not a valid integer value"_s);
    addIntError("mixed signs", u"+-1"_s, u"'+-1' is not a valid integer value"_s);
    // The sign must stand right before the digits or the prefix.
    addIntError("blank after sign", u"- 1"_s, u"'- 1' is not a valid integer value"_s);

    // Leading blanks are skipped, control characters included; nothing may trail.
    addIntRow("leading spaces", u"  42"_s, 42);
    addIntRow("leading tab and newline", u"\t\n 42"_s, 42);
    addIntRow("blanks then sign", u" -42"_s, -42);
    // Shows the order of the parts: blanks, then the prefix, then the digits.
    addIntRow("blanks then hex", u"  $10"_s, 16);
    addIntError("trailing space", u"12 "_s, u"'12 ' is not a valid integer value"_s);
    // The leading blanks are skipped in reading but quoted in the message, which repeats the text
    // unchanged.
    addIntError("message keeps blanks", u"  12 "_s, u"'  12 ' is not a valid integer value"_s);
    addIntError("blank inside", u"1 2"_s, u"'1 2' is not a valid integer value"_s);
    addIntError("trailing letter", u"12a"_s, u"'12a' is not a valid integer value"_s);
    addIntError("decimal point", u"1.0"_s, u"'1.0' is not a valid integer value"_s);
    addIntError("exponent", u"1e3"_s, u"'1e3' is not a valid integer value"_s);
    // U+00A0 counts as a space in Unicode, but not among the blanks skipped here.
    addIntError("non-breaking space is no blank", u"\u00a012"_s, u"'\u00a012' is not a valid integer value"_s);

    // Empty and blank-only texts.
    addIntError("empty", QString(), u"'' is not a valid integer value"_s);
    addIntError("blanks only", u"   "_s, u"'   ' is not a valid integer value"_s);

    // The 32-bit range applies to the signed value.
    addIntRow("max", u"2147483647"_s, kMax);
    // The digits 2147483648 are one past the maximum and fit only together with the minus; the row
    // below without the sign fails.
    addIntRow("min", u"-2147483648"_s, kMin);
    // Twenty digits are fine as long as the value fits: decimal text is limited by value, not by
    // length.
    addIntRow("max with leading zeros", u"00000000002147483647"_s, kMax);
    addIntError("max + 1", u"2147483648"_s, u"'2147483648' is not a valid integer value"_s);
    addIntError("plus max + 1", u"+2147483648"_s, u"'+2147483648' is not a valid integer value"_s);
    addIntError("min - 1", u"-2147483649"_s, u"'-2147483649' is not a valid integer value"_s);
    // About 10^20, too large even for an unsigned 64-bit number, so reading into a wider type
    // first would not be enough to judge it.
    addIntError("far too long", u"99999999999999999999"_s, u"'99999999999999999999' is not a valid integer value"_s);
    // This is 2^32, which would come out as 0 if the low 32 bits were kept.
    addIntError("unsigned 32-bit wrap", u"4294967296"_s, u"'4294967296' is not a valid integer value"_s);

    // Hex prefixes and digits in either case.
    addIntRow("dollar", u"$1F"_s, 31);
    addIntRow("dollar lower digits", u"$ff"_s, 255);
    addIntRow("x", u"x1F"_s, 31);
    addIntRow("X", u"X1f"_s, 31);
    addIntRow("0x", u"0x1F"_s, 31);
    addIntRow("0X", u"0X1F"_s, 31);
    addIntRow("hex zero", u"$0"_s, 0);
    addIntRow("plus hex", u"+$10"_s, 16);
    // The sign stands before the prefix; after it, as in "$-1" below, it is refused.
    addIntRow("minus 0x", u"-0x10"_s, -16);
    // A prefix needs at least one digit after it.
    addIntError("dollar alone", u"$"_s, u"'$' is not a valid integer value"_s);
    addIntError("0x alone", u"0x"_s, u"'0x' is not a valid integer value"_s);
    addIntError("x alone", u"x"_s, u"'x' is not a valid integer value"_s);
    addIntError("not a hex digit", u"$G"_s, u"'$G' is not a valid integer value"_s);
    addIntError("hex with trailing space", u"$1F "_s, u"'$1F ' is not a valid integer value"_s);
    addIntError("sign after prefix", u"$-1"_s, u"'$-1' is not a valid integer value"_s);
    addIntError("blank after prefix", u"$ 1"_s, u"'$ 1' is not a valid integer value"_s);
    addIntError("double prefix", u"0xx1"_s, u"'0xx1' is not a valid integer value"_s);
    // The prefix is exactly one zero and an x. With two zeros the text is read as decimal, where x
    // is no digit.
    addIntError("zero before 0x", u"00x1"_s, u"'00x1' is not a valid integer value"_s);
    addIntError("other prefix", u"&H1"_s, u"'&H1' is not a valid integer value"_s);

    // Up to eight hex digits form a 32-bit pattern; the sign negates the pattern with wrap-around.
    addIntRow("hex max", u"$7FFFFFFF"_s, kMax);
    // The top bit of the pattern is the sign bit, so $80000000 is the minimum and not 2147483648.
    addIntRow("hex min", u"$80000000"_s, kMin);
    addIntRow("all ones", u"$FFFFFFFF"_s, -1);
    addIntRow("0x all ones", u"0xffffffff"_s, -1);
    addIntRow("minus one", u"-$1"_s, -1);
    // The pattern reads as -1, and the minus in front turns it into 1.
    addIntRow("minus all ones", u"-$FFFFFFFF"_s, 1);
    // Negating 2^31 in 32 bits gives 2^32 - 2^31 = 2^31, the same pattern again, so the minimum
    // stays the minimum.
    addIntRow("minus hex min", u"-$80000000"_s, kMin);
    addIntRow("eight with leading zeros", u"$00000001"_s, 1);
    addIntError("nine digits", u"$123456789"_s, u"'$123456789' is not a valid integer value"_s);
    // The limit counts digits, not value: this is just 1 but has nine digits, while decimal text
    // may have leading zeros without limit.
    addIntError("nine digits, leading zero", u"$000000001"_s, u"'$000000001' is not a valid integer value"_s);
    // The 0x is not counted; nine digits follow it.
    addIntError("nine digits after 0x", u"0x100000000"_s, u"'0x100000000' is not a valid integer value"_s);

    // Only ASCII digits are digits.
    addIntError("Arabic-Indic digits", u"\u0661\u0662"_s, u"'\u0661\u0662' is not a valid integer value"_s);
    // Unicode classes these as digits too, so a check by character class instead of the range '0'
    // to '9' would let them in.
    addIntError("full-width digits", u"\uff11\uff12"_s, u"'\uff11\uff12' is not a valid integer value"_s);
    addIntError("full-width hex digit", u"$\uff21"_s, u"'$\uff21' is not a valid integer value"_s);
    addIntError("Cyrillic text", u"\u0434\u0432\u0430"_s, u"'\u0434\u0432\u0430' is not a valid integer value"_s);
}

void TestConvert::toInt()
{
    QFETCH(QString, text);
    QFETCH(int, value);
    QFETCH(QString, message);

    // Both ways out are checked: a value where an error was expected fails in the try block, and
    // an error where a value was expected fails in the handler.
    try {
        const int result = db::convert::toInt(text);
        QVERIFY2(message.isEmpty(), qPrintable(u"expected an error, got "_s + QString::number(result)));
        QCOMPARE(result, value);
    } catch (const db::ConvertError& error) {
        QVERIFY2(!message.isEmpty(), qPrintable(u"unexpected error: "_s + error.message()));
        QCOMPARE(error.message(), message);
    }
}

void TestConvert::toBool_data()
{
    // The value of a row with a message is a filler here too.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("value");
    QTest::addColumn<QString>("message");

    // Anything that reads as a number: true unless zero.
    QTest::newRow("zero") << u"0"_s << false << QString();
    // This is the text fromBool writes for true.
    QTest::newRow("minus one") << u"-1"_s << true << QString();
    QTest::newRow("one") << u"1"_s << true << QString();
    QTest::newRow("five") << u"5"_s << true << QString();
    QTest::newRow("zeros") << u"00"_s << false << QString();
    // Leading blanks are allowed for numbers, as in toInt; the words below do not allow them.
    QTest::newRow("blanks and zero") << u"  0"_s << false << QString();
    QTest::newRow("hex zero") << u"$0"_s << false << QString();
    QTest::newRow("hex all ones") << u"$FFFFFFFF"_s << true << QString();
    // The sign does not matter, and neither does the size: whatever is not zero is true.
    QTest::newRow("min") << u"-2147483648"_s << true << QString();

    // Otherwise the two words, in any ASCII case.
    QTest::newRow("True") << u"True"_s << true << QString();
    QTest::newRow("true") << u"true"_s << true << QString();
    QTest::newRow("TRUE") << u"TRUE"_s << true << QString();
    QTest::newRow("tRuE") << u"tRuE"_s << true << QString();
    QTest::newRow("False") << u"False"_s << false << QString();
    QTest::newRow("false") << u"false"_s << false << QString();
    QTest::newRow("FALSE") << u"FALSE"_s << false << QString();

    // Everything else fails with the boolean message, even text that fails the integer rule.
    QTest::newRow("empty") << QString() << false << u"'' is not a valid boolean value"_s;
    QTest::newRow("yes") << u"yes"_s << false << u"'yes' is not a valid boolean value"_s;
    // The word has to be complete; a first letter is not enough.
    QTest::newRow("T") << u"T"_s << false << u"'T' is not a valid boolean value"_s;
    QTest::newRow("truee") << u"truee"_s << false << u"'truee' is not a valid boolean value"_s;
    QTest::newRow("blank before word") << u" True"_s << false << u"' True' is not a valid boolean value"_s;
    QTest::newRow("blank after word") << u"True "_s << false << u"'True ' is not a valid boolean value"_s;
    // toInt refuses the trailing blank, and the text is neither of the words either.
    QTest::newRow("number with trailing blank") << u"1 "_s << false << u"'1 ' is not a valid boolean value"_s;
    // Not zero, but outside the range of int, so it does not read as a number, and the error
    // speaks of a boolean, not of an integer.
    QTest::newRow("out of range") << u"2147483648"_s << false << u"'2147483648' is not a valid boolean value"_s;
    // U+017F folds to "s" under Unicode case rules, so a comparison that ignores case for all of
    // Unicode would take this for "False".
    QTest::newRow("long s look-alike") << u"Fal\u017fe"_s << false << u"'Fal\u017fe' is not a valid boolean value"_s;
    QTest::newRow("Cyrillic word") << u"\u0434\u0430"_s << false << u"'\u0434\u0430' is not a valid boolean value"_s;
}

void TestConvert::toBool()
{
    QFETCH(QString, text);
    QFETCH(bool, value);
    QFETCH(QString, message);

    // Works like toInt(): one of the two paths must match the row, and the message is compared in
    // full.
    try {
        const bool result = db::convert::toBool(text);
        QVERIFY2(message.isEmpty(), qPrintable(u"expected an error, got "_s + (result ? u"true"_s : u"false"_s)));
        QCOMPARE(result, value);
    } catch (const db::ConvertError& error) {
        QVERIFY2(!message.isEmpty(), qPrintable(u"unexpected error: "_s + error.message()));
        QCOMPARE(error.message(), message);
    }
}

void TestConvert::fromInt_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");

    QTest::newRow("zero") << 0 << u"0"_s;
    QTest::newRow("positive") << 42 << u"42"_s;
    QTest::newRow("negative") << -7 << u"-7"_s;
    QTest::newRow("max") << kMax << u"2147483647"_s;
    // The minimum has no positive counterpart in int, so code that drops the sign first and then
    // writes the digits would go wrong here.
    QTest::newRow("min") << kMin << u"-2147483648"_s;
}

void TestConvert::fromInt()
{
    QFETCH(int, value);
    QFETCH(QString, text);

    QCOMPARE(db::convert::fromInt(value), text);
    // Reads the text back, so the two directions are held to the same format, the limits of the
    // range included.
    QCOMPARE(db::convert::toInt(db::convert::fromInt(value)), value);
}

void TestConvert::fromBool()
{
    // True is written as -1, not as 1 or a word; toBool accepts all three.
    QCOMPARE(db::convert::fromBool(true), u"-1"_s);
    QCOMPARE(db::convert::fromBool(false), u"0"_s);
    // The round trip goes through the number rule, not through the words.
    QCOMPARE(db::convert::toBool(db::convert::fromBool(true)), true);
    QCOMPARE(db::convert::toBool(db::convert::fromBool(false)), false);
}

// Text conversion needs no GUI, so the test runs with a QCoreApplication.
QTEST_GUILESS_MAIN(TestConvert)
#include "tst_convert.moc"
