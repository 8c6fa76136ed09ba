/*
 * Reads recorded exams newest first, a page at a time, and words their mode and outcome for
 * display. conditionOf() turns a filter into SQL conditions with their bound values, and count()
 * and next() share it, so both apply the same selection. Pages remembers the time and ID of the
 * last row read and continues below it instead of using an offset, so newer rows recorded between
 * two reads do not shift the pages. forEachEntry() walks such pages to the end.
 */
#include "core/Journal.h"

#include "core/RecordDays.h"
#include "db/Reconnect.h"
#include "db/RecordGuard.h"
#include "db/RecordsSchema.h"
#include "db/SqlToolkit.h"

#include <QSqlQuery>
#include <QVariant>

using namespace Qt::StringLiterals;

namespace core::journal {

namespace {

const db::Text kReading(QT_TRANSLATE_NOOP("db", "Reading the exam journal"));
// An export reads as many rows to a statement: few statements, little held at once.
constexpr int kExportPage = 5000;

struct Condition {
    QStringList parts;
    QVariantList values;
};

Condition conditionOf(const Filter& f)
{
    Condition c;
    // Each part has one placeholder and its value is added with it, so the values stay in the
    // order of the question marks.
    auto add = [&c](const QString& part, const QVariant& value) {
        c.parts.append(part);
        c.values.append(value);
    };
    if (f.from.isValid())
        add(u"\"FinishedAt\" >= ?"_s, recordDayStart(f.from));
    // The last day counts in full: a `to` of 5 March takes everything before the start of 6 March.
    if (f.to.isValid())
        add(u"\"FinishedAt\" < ?"_s, recordDayStart(f.to.addDays(1)));
    if (!f.login.isEmpty())
        add(u"\"NameU\" = ?"_s, f.login);
    if (!f.workstation.isEmpty())
        add(u"\"Workstation\" = ?"_s, f.workstation);
    if (f.mode != Mode::Any)
        add(u"\"Mode\" = ?"_s,
            QString::fromLatin1(f.mode == Mode::Tickets ? db::records::kModeTickets : db::records::kModeAll));
    // An exam without a verdict has NULL here and matches neither choice.
    if (f.verdict != Verdict::Any)
        add(u"\"Passed\" = ?"_s, f.verdict == Verdict::Passed ? 1 : 0);
    return c;
}

QString whereOf(const QStringList& parts)
{
    return parts.isEmpty() ? QString() : u" WHERE "_s + parts.join(u" AND "_s);
}

QString table()
{
    return db::sql::quoteIdentifier(db::records::attemptsTable());
}

QDateTime readTime(const QVariant& value)
{
    return QDateTime::fromString(value.toString(), Qt::ISODate).toUTC();
}

Entry entryOf(const QSqlQuery& q)
{
    // The positions follow the column list in Pages::next(); change both together.
    Entry e;
    e.id = q.value(0).toLongLong();
    // The stored text is kept beside the parsed time, so the next page is bounded by exactly what
    // the database compares.
    e.finishedKey = q.value(1).toString();
    e.finishedAt = readTime(q.value(1));
    e.startedAt = readTime(q.value(2));
    e.login = q.value(3).toString();
    e.workstation = q.value(4).toString();
    e.mode = q.value(5).toString();
    e.ticket = q.value(6).toString();
    e.questions = q.value(7).toInt();
    e.rightAnswers = q.value(8).toInt();
    if (!q.value(9).isNull())
        e.passed = q.value(9).toInt() != 0;
    e.interrupted = q.value(10).toInt() != 0;
    e.voided = q.value(11).toBool();
    return e;
}

} // namespace

Pages::Pages(const db::Connection& connection, Filter filter) : m_connection(connection), m_filter(std::move(filter)) {}

qint64 Pages::count() const
{
    const Condition c = conditionOf(m_filter);
    const QString sql = u"SELECT COUNT(*) FROM "_s + table() + whereOf(c.parts);
    return db::withReconnect(m_connection, kReading, [&] {
        QSqlQuery q = db::sql::exec(m_connection.database(), sql, c.values, db::LockedError::Operation::Read);
        return q.next() ? q.value(0).toLongLong() : 0;
    });
}

QList<Entry> Pages::next(int limit)
{
    if (m_atEnd || limit <= 0)
        return {};
    Condition c = conditionOf(m_filter);
    if (m_last) {
        // The first part bounds the index range; the second passes over the rows of the same second
        // already read.
        c.parts.append(u"\"FinishedAt\" <= ? AND (\"FinishedAt\" < ? OR \"ID\" < ?)"_s);
        // After a row with ID 40 at time T, the next page takes the rows of T with an ID below 40,
        // then those earlier than T.
        c.values << m_last->first << m_last->first << m_last->second;
    }
    c.values.append(limit);
    // Whether each was voided is asked of the page's rows only, by the voids' key.
    const QString sql =
        u"SELECT \"ID\", \"FinishedAt\", \"StartedAt\", \"NameU\", \"Workstation\", \"Mode\", \"Ticket\", "
        "\"Questions\", \"RightAnswers\", \"Passed\", \"Interrupted\", EXISTS (SELECT 1 FROM %1 v WHERE "
        "v.\"AttemptID\" = %2.\"ID\") FROM %2"_s.arg(db::sql::quoteIdentifier(db::records::voidsTable()), table()) +
        whereOf(c.parts) + u" ORDER BY \"FinishedAt\" DESC, \"ID\" DESC LIMIT ?"_s;
    QList<Entry> rows = db::withReconnect(m_connection, kReading, [&] {
        QSqlQuery q = db::sql::exec(m_connection.database(), sql, c.values, db::LockedError::Operation::Read);
        QList<Entry> read;
        read.reserve(limit);
        while (q.next())
            read.append(entryOf(q));
        return read;
    });
    // Reached only when the read succeeded: after an exception the position is unchanged and the
    // same page can be asked for again.
    m_fetched += rows.size();
    // A full page does not prove there is more: 10,000 rows read 5,000 at a time take a third,
    // empty page to reach the end.
    if (rows.size() < limit)
        m_atEnd = true;
    if (!rows.isEmpty())
        m_last = std::pair(rows.constLast().finishedKey, rows.constLast().id);
    return rows;
}

QString modeText(const QString& mode)
{
    if (mode == QLatin1String(db::records::kModeTickets))
        return u"по билетам"_s;
    if (mode == QLatin1String(db::records::kModeAll))
        return u"по всем вопросам"_s;
    return mode;
}

QString verdictText(const std::optional<bool>& passed, bool interrupted)
{
    if (!passed)
        return {};
    if (*passed)
        return u"сдан"_s;
    // Interruption is told only of a failed exam; a passed one reads the same either way.
    return interrupted ? u"не сдан (прервано)"_s : u"не сдан"_s;
}

QString outcomeText(const Entry& entry)
{
    const QString verdict = verdictText(entry.passed, entry.interrupted);
    if (!entry.voided)
        return verdict;
    return verdict.isEmpty() ? u"аннулирована"_s : u"аннулирована; %1"_s.arg(verdict);
}

void forEachEntry(const db::Connection& connection, const Filter& filter, const std::function<void(const Entry&)>& each)
{
    Pages pages(connection, filter);
    while (!pages.atEnd()) {
        // Rows are handed over once their page is complete, outside the reconnecting read, so a
        // repeated statement does not deliver a row twice.
        for (const Entry& e : pages.next(kExportPage))
            each(e);
    }
}

} // namespace core::journal
