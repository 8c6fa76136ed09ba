/*
 * Lists recorded attempts as an aligned table or as CSV. attempts() checks the options first,
 * turns them into a core::AttemptFilter, and only then opens the database, so a mistyped line
 * fails without touching it. The rows are written in the order core::listAttempts returns them;
 * nothing is sorted here. The CSV has a fixed set of columns, while the table adds columns only
 * when some row needs them.
 */
#include "admin/Command.h"
#include "core/AttemptReport.h"
#include "db/Session.h"
#include "formats/CsvFile.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QTextStream>
#include <QTimeZone>
#include <algorithm>

using namespace Qt::StringLiterals;

// attempts: the exam records, one line per attempt, newest first.
namespace admin {

namespace {

// Gives an invalid QDate when the option is absent, which callers must tell apart with isValid().
// A date that was written but does not exist, such as 2024-02-30, is refused instead of being
// taken as no limit.
QDate parseDate(const CommandContext& context, const QString& option)
{
    if (!context.parser.isSet(option))
        return {};
    const QString text = context.parser.value(option);
    const QDate date = QDate::fromString(text, u"yyyy-MM-dd"_s);
    if (!date.isValid())
        throw BadArguments{Tr::tr("--%1 needs a date written YYYY-MM-DD, not \"%2\"").arg(option, text)};
    return date;
}

// The local time with its offset, as a spreadsheet or another program reads it.
QString localIso(const QDateTime& utc)
{
    // A QDateTime in local time is written by Qt::ISODate without an offset, hence the second
    // conversion. In a zone three hours ahead, 09:00 UTC becomes 2024-05-01T12:00:00+03:00. The
    // offset is asked of each moment itself, so summer and winter rows may differ.
    const QDateTime local = utc.toLocalTime();
    return local.toOffsetFromUtc(local.offsetFromUtc()).toString(Qt::ISODate);
}

void attempts(CommandContext& context)
{
    if (!context.arguments.isEmpty())
        throw BadArguments{Tr::tr("attempts takes no arguments, only options")};
    const QString format = context.parser.isSet(u"format"_s) ? context.parser.value(u"format"_s) : u"table"_s;
    if (format != u"table"_s && format != u"csv"_s)
        throw BadArguments{Tr::tr("--format is table or csv, not \"%1\"").arg(format)};
    core::AttemptFilter filter;
    filter.login = context.parser.isSet(u"user"_s) ? context.parser.value(u"user"_s) : QString();
    filter.from = parseDate(context, u"from"_s);
    filter.to = parseDate(context, u"to"_s);
    // Equal dates pass, which asks for a single day.
    if (filter.from.isValid() && filter.to.isValid() && filter.from > filter.to)
        throw BadArguments{Tr::tr("--from is later than --to")};

    const db::Connection& c = context.connection();
    const QList<core::AttemptSummary> rows = core::listAttempts(c.database(), filter);

    // The columns a ticket exam adds come after the ones the exam over every question has always
    // had, so that what reads them by place keeps working.
    if (format == u"csv"_s) {
        // The heading row is written even when there are no attempts, so a program reading the
        // output always finds it. The names are not translated, for the same reason.
        formats::csv::Writer csv(',', formats::csv::Writer::Start::Plain);
        csv.writeRow({u"ID"_s, u"Finished"_s, u"Login"_s, u"Workstation"_s, u"RightAnswers"_s, u"Questions"_s,
                      u"Mode"_s, u"Tickets"_s, u"Verdict"_s, u"Voided"_s});
        for (const core::AttemptSummary& a : rows)
            csv.writeRow({QString::number(a.id), localIso(a.finishedAt), a.login, a.workstation,
                          QString::number(a.rightAnswers), QString::number(a.questions), a.mode, a.ticket,
                          core::verdictText(a), core::voidText(a)});
        // The stream encodes text itself, so the writer's UTF-8 bytes are turned back into a
        // string first.
        context.out << QString::fromUtf8(csv.bytes());
        return;
    }
    if (rows.isEmpty()) {
        context.out << Tr::tr("No attempts.\n");
        return;
    }
    // A table without ticket exams shows what it showed before there were any.
    const bool tickets = std::any_of(rows.cbegin(), rows.cend(), [](const auto& a) { return a.ticketExam(); });
    // One voided row brings in the three ticket columns as well, even without a ticket exam. The
    // table thus has 6, 9 or 10 columns, and Voided is always the tenth.
    const bool voids = std::any_of(rows.cbegin(), rows.cend(), [](const auto& a) { return a.voided.has_value(); });
    QList<QStringList> table{{u"ID"_s, u"Finished"_s, u"Login"_s, u"Workstation"_s, u"Result"_s, u"Questions"_s}};
    if (tickets || voids)
        table.first() << u"Mode"_s << u"Tickets"_s << u"Verdict"_s;
    if (voids)
        table.first() << u"Voided"_s;
    for (const core::AttemptSummary& a : rows) {
        table.append({QString::number(a.id), a.finishedAt.toLocalTime().toString(u"yyyy-MM-dd HH:mm:ss"_s), a.login,
                      a.workstation, QString::number(a.rightAnswers), QString::number(a.questions)});
        // These conditions must match those of the heading: widths has one entry for each heading
        // cell, and a row with more cells would index past its end.
        if (tickets || voids)
            table.last() << a.mode << a.ticket << core::verdictText(a);
        if (voids)
            table.last() << core::voidText(a);
    }
    QList<qsizetype> widths(table.first().size(), 0);
    for (const QStringList& line : table)
        for (qsizetype i = 0; i < line.size(); ++i)
            widths[i] = qMax(widths[i], line.at(i).size());
    for (const QStringList& line : table) {
        QString text;
        // Cells are padded to the widest one plus two blanks, so a column whose longest text has 3
        // characters takes 5. The last cell is left unpadded.
        for (qsizetype i = 0; i < line.size(); ++i)
            text += i + 1 < line.size() ? line.at(i).leftJustified(widths[i] + 2) : line.at(i);
        // The last columns of an exam over every question are empty.
        while (text.endsWith(u' '))
            text.chop(1);
        context.out << text << u'\n';
    }
}

} // namespace

// The option names here are the ones attempts() and parseDate() look up by text; renaming one
// means changing both places.
Command attemptsCommand()
{
    return {u"attempts"_s,
            u"attempts"_s,
            Tr::tr("list the recorded exams, newest first: when each ended (local time),\n"
                   "login, workstation, result and questions; of a ticket exam also the\n"
                   "mode, its tickets and the verdict (the result counts its 20 main questions)"),
            {QCommandLineOption(u"user"_s, Tr::tr("only the attempts of this login"), u"LOGIN"_s),
             QCommandLineOption(u"from"_s, Tr::tr("only attempts that ended on this local date or later"), u"DATE"_s),
             QCommandLineOption(u"to"_s, Tr::tr("only attempts that ended on this local date or earlier"), u"DATE"_s),
             QCommandLineOption(u"format"_s, Tr::tr("table (the default) or csv"), u"FORMAT"_s)},
            attempts};
}

} // namespace admin
