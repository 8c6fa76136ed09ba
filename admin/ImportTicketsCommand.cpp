/*
 * Gathers the options into a core::TicketImport and runs core::importTickets inside
 * files::runImport, which reports a refusal and keeps the --problems file. importTickets() is the
 * handler that importTicketsCommand() returns with the help and the options. Wrong arguments are
 * refused before the import begins.
 */
#include "admin/Command.h"
#include "admin/FileCommands.h"
#include "admin/Progress.h"
#include "core/TicketImport.h"
#include "db/Session.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

using namespace Qt::StringLiterals;

// import-tickets: the questions of the ticket exam from a spreadsheet's CSV file, each placed by
// its ticket and number, with its pictures from a folder, into the ticket bank.
namespace admin {

namespace {

void importTickets(CommandContext& context)
{
    core::TicketImport import;
    import.file = files::fileArgument(context, u"import-tickets"_s);
    import.encoding = files::encoding(context);
    // Without the option, the pictures lie beside the file.
    import.pictureFolder =
        context.parser.isSet(u"pictures"_s) ? context.parser.value(u"pictures"_s) : QFileInfo(import.file).path();
    if (import.pictureFolder.isEmpty())
        throw BadArguments{Tr::tr("--pictures needs a folder")};
    import.append = context.parser.isSet(u"append"_s);

    // Capturing by reference is fine here because runImport() calls the function before it
    // returns. The connection is asked for inside, so that a Failure or db::Error raised while
    // connecting also reaches the --problems file.
    files::runImport(context, [&] {
        const db::Connection& c = context.connection();
        // Local to the function, so when the import throws, its destructor clears the progress
        // line before runImport() words the refusal.
        Progress progress(context.out, outputIsTerminal());
        const core::TicketsImported result = core::importTickets(c, import, progress);
        // %5 follows %4 without a space because that piece brings its own comma, or is empty when
        // the keys are not those of the file.
        context.out << Tr::tr("Imported %1 in %2 from %3 into %4%5; %6 (%7).\n")
                           .arg(Tr::tr("%n question(s)", nullptr, result.written.questions),
                                Tr::tr("%n ticket(s)", "in %n tickets", result.written.tickets),
                                QDir::toNativeSeparators(import.file), c.description.translated(),
                                result.withKeys ? Tr::tr(", with the keys of the file") : QString(),
                                Tr::tr("%n of them with a picture", nullptr, result.written.pictures),
                                Tr::tr("%n picture file(s)", nullptr, result.pictureFiles));
    });
}

} // namespace

Command importTicketsCommand()
{
    return {u"import-tickets"_s,
            u"import-tickets FILE"_s,
            Tr::tr("add the questions of the ticket exam from a CSV file (columns Ticket,\n"
                   "Number, Question, Answer1..Answer5, RightAnswer, Picture, Comment,\n"
                   "optional ID) into the ticket bank; all or nothing"),
            {QCommandLineOption(u"pictures"_s,
                                Tr::tr("the folder the Picture column names files in (default: the folder\nof FILE)"),
                                u"FOLDER"_s),
             files::appendOption(u"questions"_s), files::encodingOption(), files::problemsOption()},
            importTickets};
}

} // namespace admin
