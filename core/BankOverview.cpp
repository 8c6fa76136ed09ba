/*
 * Builds the bank's list of tickets from two reads: the exam's own loading of the bank, which
 * decides the blocks that are whole and the shortage, and a plain count of the stored rows. The
 * counts fill one state per ticket, and the loaded blocks are then marked on those states.
 */
#include "core/BankOverview.h"

#include "db/Errors.h"
#include "db/Reconnect.h"
#include "db/Session.h"
#include "db/SqlToolkit.h"
#include "db/TicketSchema.h"

#include <QMap>
#include <QSqlQuery>
#include <QVariant>

using namespace Qt::StringLiterals;

namespace core::bankview {

Overview readOverview(const db::Connection& connection)
{
    // The exam's own reading of the bank decides which blocks are whole.
    const tickets::Bank bank = tickets::loadBank(connection, tickets::Pictures::Leave);
    QMap<int, TicketState> states;
    db::withReconnect(connection, db::Text(QT_TRANSLATE_NOOP("db", "Reading the tickets")), [&] {
        // The read may run again after a lost connection, and counts left from the first run would
        // be added twice.
        states.clear();
        QSqlQuery q = db::sql::exec(
            connection.database(),
            u"SELECT \"Ticket\", \"Number\" FROM %1"_s.arg(db::sql::quoteIdentifier(db::tickets::questionsTable())), {},
            db::LockedError::Operation::Read);
        while (q.next()) {
            const int ticket = q.value(0).toInt();
            const int number = q.value(1).toInt();
            TicketState& state = states[ticket];
            state.ticket = ticket;
            ++state.questions;
            // Number 7 gives (7 - 1) / 5 = 1, the block of group 2. A number outside the range
            // still counts among the ticket's questions but belongs to no block.
            if (number >= 1 && number <= tickets::kMainQuestions)
                ++state.held.at((number - 1) / tickets::kBlockSize);
        }
    });
    for (int group = 0; group < tickets::kGroups; ++group) {
        for (const tickets::Block& block : bank.groups.at(group)) {
            // Looked up rather than indexed: a ticket removed between the two reads must not come
            // back as an empty entry.
            if (const auto found = states.find(block.ticket); found != states.end())
                found->whole.at(group) = true;
        }
    }
    return {states.values(), tickets::bankShortage(bank)};
}

} // namespace core::bankview
