#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTimeZone>

namespace core {

// Where a local date begins, written as the records write their times (UTC, ISO 8601 with seconds),
// so a date range becomes a range of the recorded text: [start of `from`, start of the day after `to`).
inline QString recordDayStart(const QDate& date)
{
    return QDateTime(date, QTime(0, 0), QTimeZone::systemTimeZone()).toUTC().toString(Qt::ISODate);
}

} // namespace core
