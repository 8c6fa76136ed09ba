#pragma once

#include <QList>
#include <QString>

using namespace Qt::StringLiterals;

// Texts people (or pasted clipboards) type into a login or an editor box that have broken
// programs elsewhere: SQL quoting and comments, LIKE wildcards, NUL and control characters,
// texts far past a column's size, right-to-left and combining characters, and UTF-16 that is
// not valid (a surrogate without its partner).
struct HostileText {
    const char* name;
    QString text;
};

inline QString withNul(const QString& before, const QString& after)
{
    return before + QChar(u'\0') + after;
}

inline QList<HostileText> hostileTexts()
{
    return {
        {"single quote", u"O'Brien"_s},
        {"quote or true", u"' OR '1'='1"_s},
        {"quote drop table", u"'; DROP TABLE UsersU; --"_s},
        {"double quote delete", u"\"; DELETE FROM \"UsersU\"; --"_s},
        {"alias look-alike", u"\":GAI:UsersU.DB\""_s},
        {"parameter look-alike", u":login"_s},
        {"semicolons", u";;;"_s},
        {"line comment", u"admin'--"_s},
        {"block comment", u"/* */admin"_s},
        {"percent", u"%"_s},
        {"underscores", u"_____"_s},
        {"wildcards and escape", u"a%_\\%"_s},
        {"nul inside", withNul(u"adm"_s, u"in"_s)},
        {"nul alone", QString(QChar(u'\0'))},
        {"control characters", u"\t\n\r\x01\x1b\x7f"_s},
        {"blanks around", u"  admin  "_s},
        {"very long", QString(100000, u'Ж')},
        {"pair across the cut", QString(29, u'a') + u"\U0001F600\U0001F600"_s},
        {"right to left", u"\u202Eadmin \u0645\u0631\u062D\u0628\u0627 \u05E9\u05DC\u05D5\u05DD"_s},
        {"combining", u"e\u0301\u0301\u0301 \u0435\u0308 \u0438\u0306"_s},
        {"lone high surrogate", QString(QChar(0xD800))},
        {"lone low surrogate", QString(QChar(0xDC00)) + u"x"_s},
        {"high surrogate before a letter", QString(QChar(0xD801)) + u"x"_s},
        {"reversed pair", QString(QChar(0xDC00)) + QChar(0xD800)},
        {"empty", QString()},
    };
}

// What a text column of this size holds after the text was written: invalid UTF-16 repaired
// (each lone surrogate becomes U+FFFD, as any reader of the stored UTF-8 sees it), then cut to
// the first `size` characters.
inline QString storedForm(const QString& text, int size)
{
    QList<uint> characters = text.toUcs4();
    if (characters.size() > size)
        characters.resize(size);
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(characters.constData()), characters.size());
}
