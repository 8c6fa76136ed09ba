/*
 * Finds the pictures of one recorded ticket exam with a single query over the attempt, its answers
 * and the ticket bank.
 */
#include "core/AttemptPictures.h"

#include "db/RecordsSchema.h"
#include "db/SqlToolkit.h"
#include "db/TicketSchema.h"

#include <QSqlQuery>
#include <QVariant>

using namespace Qt::StringLiterals;

namespace core {

// The inner joins do the filtering: an answer without a matching question or picture yields no
// row, and an attempt of another mode yields none at all, so the result may be empty.
QHash<int, QByteArray> attemptPictures(const QSqlDatabase& database, qint64 attemptId)
{
    using db::sql::quoteIdentifier;
    // An answer's QuestionID names the ticket bank only in a ticket exam.
    QSqlQuery q = db::sql::exec(
        database,
        u"SELECT w.\"Position\", p.\"Bytes\" FROM %1 t JOIN %2 w ON w.\"AttemptID\" = t.\"ID\" "
        "JOIN %3 q ON q.\"ID\" = w.\"QuestionID\" AND q.\"Question\" = w.\"Question\" "
        "JOIN %4 p ON p.\"ID\" = q.\"PictureID\" WHERE t.\"ID\" = ? AND t.\"Mode\" = ?"_s.arg(
            quoteIdentifier(db::records::attemptsTable()), quoteIdentifier(db::records::answersTable()),
            quoteIdentifier(db::tickets::questionsTable()), quoteIdentifier(db::tickets::picturesTable())),
        {attemptId, QString::fromLatin1(db::records::kModeTickets)}, db::LockedError::Operation::Read);
    // Recording numbers an attempt's answers 1, 2, 3 and so on, so no insert replaces an earlier
    // one.
    QHash<int, QByteArray> pictures;
    while (q.next())
        pictures.insert(q.value(0).toInt(), q.value(1).toByteArray());
    return pictures;
}

} // namespace core
