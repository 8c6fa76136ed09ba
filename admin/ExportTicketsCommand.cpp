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
    if (exported.format == core::BankFormat::Moodle) {
        if (context.parser.isSet(u"delimiter"_s))
            throw BadArguments{u"--delimiter is for CSV files"_s};
        if (context.parser.isSet(u"pictures"_s))
            throw BadArguments{u"--pictures is for CSV files: Moodle XML holds the pictures itself"_s};
    }
    exported.delimiter = files::delimiter(context);
    // As import-tickets reads them: without the option, the pictures lie beside the file.
    exported.pictureFolder =
        context.parser.isSet(u"pictures"_s) ? context.parser.value(u"pictures"_s) : QFileInfo(exported.file).path();
    if (exported.pictureFolder.isEmpty())
        throw BadArguments{u"--pictures needs a folder"_s};

    const db::Connection& c = context.connection();
    Progress progress(context.out, outputIsTerminal());
    const core::TicketsExported result = core::exportTickets(c, exported, progress);
    const bool csv = exported.format == core::BankFormat::Csv;
    context.out << u"Exported %1 questions in %2 tickets from %3 to %4 (%5); %6 of them with a picture.\n"_s
                       .arg(result.questions)
                       .arg(result.tickets)
                       .arg(c.description, QDir::toNativeSeparators(exported.file), csv ? u"CSV"_s : u"Moodle XML"_s)
                       .arg(result.withPicture);
    if (csv && result.pictures > 0)
        context.out << u"Wrote %1 picture files to %2.\n"_s.arg(result.pictures)
                           .arg(QDir::toNativeSeparators(exported.pictureFolder));
}

} // namespace

Command exportTicketsCommand()
{
    return {u"export-tickets"_s,
            u"export-tickets FILE"_s,
            u"write the ticket bank to FILE: CSV with its pictures in a folder, which\n"
            "import-tickets reads back as it was, or Moodle XML (a category per\n"
            "ticket, the pictures embedded)"_s,
            {QCommandLineOption(u"pictures"_s,
                                u"the folder the pictures are written to, each once (default: the\nfolder of FILE)"_s,
                                u"FOLDER"_s),
             files::formatOption(), files::delimiterOption()},
            exportTickets};
}

} // namespace admin
