/*
 * Names the extra columns of a ticket file and reads a question's place in its ticket. readPlace()
 * needs row.question filled beforehand, since its problems take their position from it.
 */
#include "formats/TicketRows.h"

#include "formats/Tr.h"

using namespace Qt::StringLiterals;

namespace formats::tickets {

const QString& ticketColumn()
{
    static const QString name = u"Ticket"_s;
    return name;
}

const QString& numberColumn()
{
    static const QString name = u"Number"_s;
    return name;
}

const QString& answer5Column()
{
    static const QString name = u"Answer5"_s;
    return name;
}

const QString& pictureColumn()
{
    static const QString name = u"Picture"_s;
    return name;
}

const QString& commentColumn()
{
    static const QString name = u"Comment"_s;
    return name;
}

void readPlace(Row& row, const QString& ticket, const QString& number, Problems& problems)
{
    const bank::Question& q = row.question;
    bool ok = false;
    const int t = ticket.trimmed().toInt(&ok);
    if (ok && t >= 1)
        row.ticket = t;
    else
        problems.add(q.where(), ticketColumn(), Tr::tr("\"%1\" is not a ticket: a whole number from 1 on").arg(ticket),
                     q.line);
    // Judged even when the ticket failed, so one row can report both; toInt() sets `ok` afresh.
    const int n = number.trimmed().toInt(&ok);
    // 20 passes and 21 does not. The limit also keeps place() unique: ticket 3 ends at 320 and
    // ticket 4 starts at 401.
    if (ok && n >= 1 && n <= kNumbersPerTicket)
        row.number = n;
    else
        problems.add(
            q.where(), numberColumn(),
            Tr::tr("\"%1\" is not a place in a ticket: a whole number from 1 to %2").arg(number).arg(kNumbersPerTicket),
            q.line);
}

} // namespace formats::tickets
