#pragma once

#include "db/Session.h"

class QSqlDatabase;

namespace admin {

struct RecordsCopied {
    qint64 attempts = 0;
    qint64 answers = 0;
};

// Copies the exam records of an embedded database into `to`, keys and links kept, inside the
// caller's transaction. A source from before the records has none to copy. Fails (Failure) when
// `to` holds attempts already.
RecordsCopied copyRecords(const QSqlDatabase& from, const QSqlDatabase& to, db::Dialect dialect);

// Copies the ticket exam's QuestionDetails of an embedded database into `to`, pictures included,
// inside the caller's transaction; the questions they belong to are copied with their keys. A
// source without the table has none to copy. Fails (Failure) when `to` holds details already.
// `cut` counts texts longer than their column, cut to its size.
qint64 copyQuestionDetails(const QSqlDatabase& from, const QSqlDatabase& to, int& cut);

} // namespace admin
