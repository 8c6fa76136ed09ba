// Writes the seed corpus of fuzz_paradox (fuzz/corpus/paradox): small table files made with
// pxlib by the tests' own writer, one per shape the reader meets.
// Usage: make_paradox_seeds FOLDER

#include "ParadoxWriter.h"

#include <QDate>
#include <QDir>
#include <QTime>
#include <cstdio>

extern "C" {
#include <paradox.h>
}

using namespace Qt::StringLiterals;
using paradoxwriter::Column;

// The exit status is 2 for a wrong argument count and 0 at the end. The four files are written one
// after another into the same folder.
int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_paradox_seeds FOLDER\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    // Makes the folder itself with its missing parents, and does nothing when it is there already,
    // so the seeds can be written again in place.
    folder.mkpath(u"."_s);
    // The second user leaves four of its seven fields null, so empty fields stand beside filled
    // ones.
    paradoxwriter::write(folder.filePath(u"users-866"_s), paradoxwriter::usersColumns(),
                         {{1, u"Иванов"_s, u"пароль"_s, u"1"_s, u"-1"_s, u"2"_s, u"7"_s},
                          {2, u"Петров"_s, QVariant(), u"3"_s, QVariant(), QVariant(), QVariant()}},
                         866);
    paradoxwriter::write(folder.filePath(u"users-1251-encrypted"_s), paradoxwriter::usersColumns(),
                         {{1, u"Сидоров"_s, u"x"_s, u"3"_s, u"0"_s, u"0"_s, u"0"_s}}, 1251, "secret");
    // The question text needs «», which code page 866 does not have. It takes 25 bytes in 1251,
    // within the 40 of its column.
    const QList<Column> questions{{"ID", pxfLong, 4},          {"Question", pxfAlpha, 40}, {"Answer1", pxfAlpha, 8},
                                  {"Answer2", pxfAlpha, 8},    {"Answer3", pxfAlpha, 8},   {"Answer4", pxfAlpha, 8},
                                  {"RightAnswer", pxfShort, 2}};
    paradoxwriter::write(folder.filePath(u"questions-1251"_s), questions,
                         {{1, u"Что означает знак «Стоп»?"_s, u"а"_s, u"б"_s, u"в"_s, u"г"_s, 1},
                          {2, u"'кавычки' \"двойные\""_s, QVariant(), QVariant(), QVariant(), QVariant(), 4}},
                         1251);
    // The sizes add up to a record of 55 bytes. The first row fills every field, with the largest
    // 32-bit integer in the long one; the second sets just the key and a false logical.
    const QList<Column> typed{{"Nr", pxfAutoInc, 4}, {"N", pxfNumber, 8}, {"C", pxfCurrency, 8},  {"L", pxfLogical, 1},
                              {"D", pxfDate, 4},     {"T", pxfTime, 4},   {"S", pxfTimestamp, 8}, {"Sh", pxfShort, 2},
                              {"Lg", pxfLong, 4},    {"A", pxfAlpha, 12}};
    paradoxwriter::write(
        folder.filePath(u"every-type-866"_s), typed,
        {{1, -2.5, 10.25, true, QDate(1998, 3, 7), QTime(13, 5, 9), QDateTime(QDate(2001, 12, 31), QTime(23, 59, 58)),
          -12, 2147483647, u"Ж"_s},
         {2, QVariant(), QVariant(), false, QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()}},
        866);
    std::printf("seeds written to %s\n", qPrintable(folder.path()));
    return 0;
}
