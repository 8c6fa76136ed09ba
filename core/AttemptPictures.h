#pragma once

#include <QByteArray>
#include <QHash>

class QSqlDatabase;

namespace core {

// The pictures of a recorded ticket exam's questions as the ticket bank holds them now, by the
// answer's position in the attempt. A question the bank has since rewritten (its text is no longer
// the one the examinee saw) or removed lends no picture, nor does a question without one. For the
// exam over every question, whose table holds no pictures, nothing. Engine errors are DatabaseErrors.
QHash<int, QByteArray> attemptPictures(const QSqlDatabase& database, qint64 attemptId);

} // namespace core
