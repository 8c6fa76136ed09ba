/*
 * Reads questions of the ticket bank into Question values and holds the small row helpers that the
 * bank's changes share. The lookups by ticket, key and place all go through rows::read(), which
 * runs one SELECT with a varying condition. readTicket() and readQuestion() reconnect by
 * themselves, while the functions in rows work on the database they are given and so can take part
 * in a caller's transaction.
 */
#include "core/BankRows.h"

#include "core/Language.h"
#include "core/QuestionChecks.h"
#include "db/Errors.h"
#include "db/Reconnect.h"
#include "db/Schema.h"
#include "db/Session.h"
#include "db/SqlToolkit.h"
#include "db/TicketSchema.h"

#include <QSqlDatabase>
#include <QSqlQuery>

using namespace Qt::StringLiterals;
using db::LockedError;
using db::sql::quoteIdentifier;
namespace columns = db::tickets;

namespace core::bankedit {

QString placeText(int ticket, int number)
{
    return Tr::tr("ticket %1, number %2").arg(ticket).arg(number);
}

QList<Question> readTicket(const db::Connection& connection, int ticket)
{
    return db::withReconnect(connection, db::Text(QT_TRANSLATE_NOOP("db", "Reading the tickets")),
                             [&] { return rows::read(connection.database(), u"t.\"Ticket\" = ?"_s, {ticket}); });
}

std::optional<Question> readQuestion(const db::Connection& connection, qint64 id)
{
    return db::withReconnect(connection, db::Text(QT_TRANSLATE_NOOP("db", "Reading the tickets")),
                             [&] { return rows::withKey(connection.database(), id); });
}

namespace rows {

// Built once, on the first call, from the column names of the ticket schema. The columns keep the
// order of db::tickets::columns(), so an index of the columns enumeration is valid here as well.
const db::schema::Table& table()
{
    static const db::schema::Table table = [] {
        db::schema::Table t;
        t.name = db::tickets::questionsTable();
        const QStringList names = db::tickets::columns();
        for (int c = 0; c < names.size(); ++c) {
            // Only the question, the five answers and the comment are text; every other column,
            // keys and picture link included, is taken as an integer.
            const bool text =
                c == columns::Question || (c >= columns::Answer1 && c <= columns::Answer5) || c == columns::Comment;
            t.columns.append(
                {names.at(c), text ? db::schema::ColumnType::Text : db::schema::ColumnType::Integer, 0, {}, false});
        }
        return t;
    }();
    return table;
}

QString quotedName()
{
    return quoteIdentifier(db::tickets::questionsTable());
}

namespace {

// Every column of the questions in table order, then the picture's bytes.
QString selectQuestions(const QString& condition)
{
    // The condition is put into the statement as it stands, so it has to be fixed SQL text with
    // its values bound through placeholders. The left join keeps questions without a picture,
    // whose bytes then come back as NULL.
    QStringList names;
    for (const QString& name : db::tickets::columns())
        names.append(u"t."_s + quoteIdentifier(name));
    return u"SELECT %1, p.\"Bytes\" FROM %2 t LEFT JOIN %3 p ON p.\"ID\" = t.\"PictureID\" WHERE %4 "
           "ORDER BY t.\"Ticket\", t.\"Number\""_s.arg(names.join(u", "_s), quotedName(),
                                                       quoteIdentifier(db::tickets::picturesTable()), condition);
}

} // namespace

QList<Question> read(const QSqlDatabase& database, const QString& condition, const QVariantList& values)
{
    QSqlQuery q = db::sql::exec(database, selectQuestions(condition), values, LockedError::Operation::Read);
    QList<Question> found;
    while (q.next()) {
        Question question;
        // The raw values are kept beside the decoded fields, because a later change compares the
        // row with exactly what was read. The picture's bytes are not among them; the row holds
        // only the picture's key.
        for (int c = 0; c < columns::ColumnCount; ++c)
            question.stored.append(q.value(c));
        question.id = q.value(columns::ID).toLongLong();
        question.ticket = q.value(columns::Ticket).toInt();
        question.number = q.value(columns::Number).toInt();
        question.text = q.value(columns::Question).toString();
        for (int a = 0; a < tickets::kMaxOptions; ++a) {
            const QVariant answer = q.value(columns::Answer1 + a);
            // A null string means that the option does not exist, which differs from an option
            // stored as empty text.
            question.answers[a] = answer.isNull() ? QString() : answer.toString();
        }
        question.rightAnswer = rightAnswerOf(q.value(columns::RightAnswer).toString());
        const QVariant comment = q.value(columns::Comment);
        question.comment = comment.isNull() ? QString() : comment.toString();
        // The bytes are selected after all table columns, so their index equals the number of
        // columns.
        question.picture = q.value(columns::ColumnCount).toByteArray();
        found.append(std::move(question));
    }
    return found;
}

std::optional<Question> withKey(const QSqlDatabase& database, qint64 id)
{
    const QList<Question> found = read(database, u"t.\"ID\" = ?"_s, {id});
    return found.isEmpty() ? std::nullopt : std::optional(found.constFirst());
}

std::optional<Question> at(const QSqlDatabase& database, int ticket, int number)
{
    const QList<Question> found = read(database, u"t.\"Ticket\" = ? AND t.\"Number\" = ?"_s, {ticket, number});
    return found.isEmpty() ? std::nullopt : std::optional(found.constFirst());
}

// Removes the picture with this key once no question shows it, in the caller's transaction.
void dropUnshownPicture(const QSqlDatabase& database, const QVariant& key)
{
    // A question without a picture has a NULL key, and there is nothing to remove for it.
    if (key.isNull())
        return;
    // The question's own row must be deleted or pointed elsewhere before this runs, or it still
    // counts as showing the picture. The key is bound twice, once for the picture and once for the
    // search for questions. With two questions on picture 8, removing the first leaves the picture
    // and removing the second deletes it.
    db::sql::exec(database,
                  u"DELETE FROM %1 WHERE \"ID\" = ? AND NOT EXISTS (SELECT 1 FROM %2 WHERE \"PictureID\" = ?)"_s.arg(
                      quoteIdentifier(db::tickets::picturesTable()), quotedName()),
                  {key, key}, LockedError::Operation::Save);
}

int countIn(const QSqlDatabase& database, int ticket)
{
    QSqlQuery q = db::sql::exec(database, u"SELECT COUNT(*) FROM %1 WHERE \"Ticket\" = ?"_s.arg(quotedName()), {ticket},
                                LockedError::Operation::Read);
    return q.next() ? q.value(0).toInt() : 0;
}

} // namespace rows

} // namespace core::bankedit
