/*
 * Formats counts and byte sizes with one shared Russian locale.
 */
#include "office/Texts.h"

#include <QLocale>

using namespace Qt::StringLiterals;

namespace office {

namespace {

const QLocale& russian()
{
    static const QLocale locale(QLocale::Russian, QLocale::Russia);
    return locale;
}

} // namespace

QString russianNumber(qint64 n)
{
    return russian().toString(n);
}

QString sizeText(qint64 bytes)
{
    if (bytes < 1024)
        return u"%1 байт"_s.arg(bytes);
    const QStringList units{u"КБ"_s, u"МБ"_s, u"ГБ"_s};
    double size = double(bytes) / 1024;
    int unit = 0;
    // Stops at ГБ, so larger sizes stay in that unit. 12698 bytes take no turn here: 12698 / 1024
    // = 12.4004, shown as "12,4 КБ".
    while (size >= 1024 && unit + 1 < units.size()) {
        size /= 1024;
        ++unit;
    }
    return u"%1 %2"_s.arg(russian().toString(size, 'f', 1), units.at(unit));
}

} // namespace office
