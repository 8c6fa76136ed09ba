/*
 * Checks the options of one export, hands them to core::exportTickets as a core::TicketExport and
 * prints the counts that come back. exportTickets() is the handler which exportTicketsCommand()
 * returns in its Command, beside the usage, the help text and the options. Unsuitable options are
 * refused with BadArguments before the connection is asked for.
 */
#include "admin/Command.h"
#include "admin/FileCommands.h"
#include "admin/Progress.h"
#include "core/TicketExport.h"
#include "db/Session.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

using namespace Qt::StringLiterals;

// export-tickets: the ticket bank as a spreadsheet's CSV file with a folder of pictures, which
// import-tickets reads back as it was, or as Moodle XML with the pictures inside.
namespace admin {

namespace {

void exportTickets(CommandContext& context)
{
    core::TicketExport exported;
    exported.file = files::fileArgument(context, u"export-tickets"_s);
    exported.format = files::format(context, exported.file);
    // The format decides which options make sense, so it is settled first. With Moodle XML a given
    // --delimiter or --pictures is refused, not silently ignored.
    if (exported.format == core::BankFormat::Moodle) {
        if (context.parser.isSet(u"delimiter"_s))
            throw BadArguments{Tr::tr("--delimiter is for CSV files")};
        if (context.parser.isSet(u"pictures"_s))
            throw BadArguments{Tr::tr("--pictures is for CSV files: Moodle XML holds the pictures itself")};
    }
    exported.delimiter = files::delimiter(context);
    // As import-tickets reads them: without the option, the pictures lie beside the file.
    exported.pictureFolder =
        context.parser.isSet(u"pictures"_s) ? context.parser.value(u"pictures"_s) : QFileInfo(exported.file).path();
    // Catches an explicit empty --pictures. The default does not end here: for a bare name such as
    // bank.csv, QFileInfo::path() gives ".".
    if (exported.pictureFolder.isEmpty())
        throw BadArguments{Tr::tr("--pictures needs a folder")};

    const db::Connection& c = context.connection();
    Progress progress(context.out, outputIsTerminal());
    const core::TicketsExported result = core::exportTickets(c, exported, progress);
    const bool csv = exported.format == core::BankFormat::Csv;
    // Each count has its own tr() because one call picks the plural for one number only. All
    // pieces go in through a single arg() call, so a file name that holds "%1" is not taken for a
    // place marker.
    context.out << Tr::tr("Exported %1 in %2 from %3 to %4 (%5); %6.\n")
                       .arg(Tr::tr("%n question(s)", nullptr, result.questions),
                            Tr::tr("%n ticket(s)", "in %n tickets", result.tickets), c.description.translated(),
                            QDir::toNativeSeparators(exported.file), csv ? u"CSV"_s : u"Moodle XML"_s,
                            Tr::tr("%n of them with a picture", nullptr, result.withPicture));
    if (csv && result.pictures > 0)
        context.out << Tr::tr("Wrote %n picture file(s) to %1.\n", nullptr, result.pictures)
                           .arg(QDir::toNativeSeparators(exported.pictureFolder));
}

} // namespace

Command exportTicketsCommand()
{
    return {
        u"export-tickets"_s,
        u"export-tickets FILE"_s,
        Tr::tr("write the ticket bank to FILE: CSV with its pictures in a folder, which\n"
               "import-tickets reads back as it was, or Moodle XML (a category per\n"
               "ticket, the pictures embedded)"),
        {QCommandLineOption(u"pictures"_s,
                            Tr::tr("the folder the pictures are written to, each once (default: the\nfolder of FILE)"),
                            u"FOLDER"_s),
         files::formatOption(), files::delimiterOption()},
        exportTickets};
}

} // namespace admin
