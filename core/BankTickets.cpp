/*
 * Copies or removes all questions of one ticket, each in a single transaction run under
 * db::withReconnect(). A copy is first checked for its target, then written by one INSERT from
 * SELECT; if the connection is lost, the question counts of both tickets tell whether it had gone
 * through. A removal can simply be repeated, and it also drops the pictures that no question shows
 * afterwards.
 */
#include "core/BankTickets.h"

#include "core/BankEdits.h"
#include "core/Language.h"
#include "db/Errors.h"
#include "db/Reconnect.h"
#include "db/Session.h"
#include "db/SqlToolkit.h"
#include "db/TicketSchema.h"
#include "formats/TicketRows.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

using namespace Qt::StringLiterals;
using db::LockedError;
using db::sql::quoteIdentifier;
using formats::Problems;
using formats::tickets::Row;
namespace columns = db::tickets;

namespace core::bankedit {

int copyTicket(const db::Connection& connection, int from, int to)
{
    Problems problems;
    Row row;
    row.question.origin = Tr::tr("ticket %1").arg(to);
    // Only the ticket is in question here, so a fixed number 1 stands in for the place and the
    // target is checked by the same rules as a row of a file.
    formats::tickets::readPlace(row, QString::number(to), u"1"_s, problems);
    if (from == to)
        problems.add(row.question.origin, Tr::tr("a ticket is copied into another one"));
    if (!problems.isEmpty())
        throw Refused(problems);

    // Throws in every case, so the code after a call to it is reached only when the ticket was not
    // refused. Inside the write it leaves before the commit.
    const auto refuse = [&](const QString& why) {
        Problems refusal;
        refusal.add(row.question.origin, why);
        throw Refused(refusal);
    };
    const auto write = [&] {
        const QSqlDatabase database = connection.database();
        db::sql::Transaction transaction(database);
        // Counted inside the transaction that inserts, and again on each run of the write.
        if (const int held = rows::countIn(database, to); held > 0)
            refuse(Tr::tr("ticket %1 holds %n question(s) already; a ticket is copied into one that holds none",
                          nullptr, held)
                       .arg(to));
        // The list starts at the number, so the key and the ticket are left out: the copies get
        // keys of their own, and the target ticket is bound as a value instead.
        QStringList names = db::tickets::columns().mid(columns::Number);
        const QString list = [&] {
            QStringList quoted;
            for (const QString& name : names)
                quoted.append(quoteIdentifier(name));
            return quoted.join(u", "_s);
        }();
        // The pictures are shared, as a picture is stored once however many questions show it.
        const int copied =
            db::sql::exec(database,
                          u"INSERT INTO %1 (\"Ticket\", %2) SELECT CAST(? AS INTEGER), %2 FROM %1 WHERE \"Ticket\" = ? "
                          "ORDER BY \"Number\""_s.arg(rows::quotedName(), list),
                          {to, from}, LockedError::Operation::Save)
                .numRowsAffected();
        // Known only from the insert itself: no rows copied means that the source ticket is empty.
        if (copied == 0)
            refuse(Tr::tr("ticket %1 holds no questions to copy").arg(from));
        transaction.commit();
        return copied;
    };
    // After a lost answer: the copy is there when the ticket holds as many questions as the one it
    // came from.
    const auto writeUnlessWritten = [&] {
        const QSqlDatabase database = connection.database();
        const int there = rows::countIn(database, to);
        // With 20 questions in the source, 20 in the target count as the finished copy and 20 is
        // returned. With none there the write runs again, and with any other count it runs and
        // refuses the occupied ticket.
        return there > 0 && there == rows::countIn(database, from) ? there : write();
    };
    return db::withReconnect(connection, db::Text(QT_TRANSLATE_NOOP("db", "Copying the ticket")), write,
                             writeUnlessWritten);
}

int removeTicket(const db::Connection& connection, int ticket)
{
    // Run again after a lost answer, it removes what is left: nothing, when it went through.
    return db::withReconnect(connection, db::Text(QT_TRANSLATE_NOOP("db", "Deleting the ticket")), [&] {
        const QSqlDatabase database = connection.database();
        db::sql::Transaction transaction(database);
        // Read before the delete, since the links to the pictures vanish with the rows.
        QSqlQuery shown = db::sql::exec(
            database,
            u"SELECT DISTINCT \"PictureID\" FROM %1 WHERE \"Ticket\" = ? AND \"PictureID\" IS NOT NULL"_s.arg(
                rows::quotedName()),
            {ticket}, LockedError::Operation::Read);
        QVariantList pictures;
        while (shown.next())
            pictures.append(shown.value(0));
        const int removed = db::sql::exec(database, u"DELETE FROM %1 WHERE \"Ticket\" = ?"_s.arg(rows::quotedName()),
                                          {ticket}, LockedError::Operation::Delete)
                                .numRowsAffected();
        // Done after the delete, so the ticket's own questions no longer hold the pictures; one
        // shared with another ticket stays.
        for (const QVariant& picture : pictures)
            rows::dropUnshownPicture(database, picture);
        transaction.commit();
        return removed;
    });
}

} // namespace core::bankedit
