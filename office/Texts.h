#pragma once

#include <QString>

// Numbers and sizes as the desk writes them, in the Russian way.
namespace office {

// 1 234 567
QString russianNumber(qint64 n);
// "812 байт", "12,4 КБ", "3,1 МБ", "1,2 ГБ"
QString sizeText(qint64 bytes);

} // namespace office
