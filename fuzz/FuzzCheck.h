#pragma once

#include <QString>
#include <cstdio>
#include <cstdlib>

// A property of the code under test that the input broke: print what and for which text, then
// abort, which libFuzzer records as a crash with the input that caused it.
inline void fuzzCheck(bool holds, const char* property, const QString& input)
{
    if (holds)
        return;
    QString units;
    for (QChar c : input)
        units += QString::asprintf("%04x ", c.unicode());
    std::fprintf(stderr, "property broken: %s\ninput (UTF-16 units): %s\n", property, units.toLatin1().constData());
    std::abort();
}

// Each input is read twice: as UTF-8, as typed text arrives, and as raw UTF-16, which reaches
// what UTF-8 cannot carry (lone surrogates, NUL inside).
template <typename Body> void forBothReadings(const unsigned char* data, size_t size, Body body)
{
    body(QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size)));
    QString utf16(qsizetype(size / 2), Qt::Uninitialized);
    for (size_t i = 0; i + 1 < size; i += 2)
        utf16[qsizetype(i / 2)] = QChar(char16_t(data[i] | data[i + 1] << 8));
    body(utf16);
}
