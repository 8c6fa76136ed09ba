/*
 * Moves the question bank between a file and the connected database, and describes both directions
 * to the command line. Each handler first turns the parsed options into a request, refusing
 * options that do not suit the file's format. Only then does it ask for the connection, hand the
 * request to core with a Progress, and print a summary from the counts that come back. Wrong
 * options leave as BadArguments, and an import with nothing left to store leaves as Failure.
 */
#include "admin/Command.h"
#include "admin/FileCommands.h"
#include "admin/Progress.h"
#include "core/QuestionFiles.h"
#include "db/Session.h"

#include <QDir>
#include <QTextStream>

using namespace Qt::StringLiterals;

// export-questions and import-questions: the question bank as a spreadsheet's CSV file or as
// Moodle XML.
namespace admin {

namespace {

// --ticket N: the ticket the questions of a Moodle XML file are placed in, or 0 without it.
int ticketOption(const CommandContext& context)
{
    // 0 can only mean that the option was not given, because a written value below 1 throws. " 7 "
    // is trimmed and gives 7; "0", "-3", "2.5" and a number too large for int all throw.
    if (!context.parser.isSet(u"ticket"_s))
        return 0;
    bool ok = false;
    const int ticket = context.parser.value(u"ticket"_s).trimmed().toInt(&ok);
    if (!ok || ticket < 1)
        throw BadArguments{
            Tr::tr("--ticket must be a whole number from 1 on, not %1").arg(context.parser.value(u"ticket"_s))};
    return ticket;
}

// `heading` is a text with %n, counted by the lines.
void listed(QTextStream& out, const char* heading, const QStringList& lines)
{
    // An empty list prints nothing, not even a heading that counts zero lines.
    if (lines.isEmpty())
        return;
    // The heading reaches tr as a variable, so the callers mark their literals with
    // QT_TRANSLATE_N_NOOP; otherwise the translation tools would not find them.
    out << Tr::tr(heading, nullptr, lines.size()) << u'\n';
    for (const QString& line : lines)
        out << u"  "_s << line << u'\n';
}

void importQuestions(CommandContext& context)
{
    core::QuestionImport import;
    import.file = files::fileArgument(context, u"import-questions"_s);
    import.format = files::format(context, import.file);
    // These checks need the format, so it must be set before them. They throw here, before the
    // connection is asked for.
    if (import.format == core::BankFormat::Moodle && context.parser.isSet(u"encoding"_s))
        throw BadArguments{Tr::tr("--encoding is for CSV files: an XML file names its own")};
    if (import.format == core::BankFormat::Csv && context.parser.isSet(u"skip-unfit"_s))
        throw BadArguments{Tr::tr("--skip-unfit is for Moodle XML files")};
    if (import.format == core::BankFormat::Csv && context.parser.isSet(u"ticket"_s))
        throw BadArguments{
            Tr::tr("--ticket is for Moodle XML files; import-tickets places the questions of a CSV file")};
    import.encoding = files::encoding(context);
    import.ticket = ticketOption(context);
    import.append = context.parser.isSet(u"append"_s);
    import.asIs = context.parser.isSet(u"as-is"_s);
    import.skipUnfit = context.parser.isSet(u"skip-unfit"_s);

    // The lambda holds `context` and `import` by reference, so it is valid only while this
    // function runs. All that touches the database happens inside it.
    files::runImport(context, [&] {
        const db::Connection& c = context.connection();
        Progress progress(context.out, outputIsTerminal());
        const core::QuestionsImported result = core::importQuestions(c, import, progress);

        listed(context.out, QT_TRANSLATE_N_NOOP("admin", "Skipped %n question(s) the exam cannot ask:"),
               result.skipped);
        listed(context.out, QT_TRANSLATE_N_NOOP("admin", "Left out %n file(s) embedded in the questions:"),
               result.leftOut);
        // The skipped and left-out lists are printed before this throw, so the reader still sees
        // why nothing was left. The throw also keeps the "Imported" line from being printed.
        if (const QString nothingLeft = core::nothingLeftText(import, result); !nothingLeft.isEmpty())
            throw Failure{nothingLeft};
        const QString file = QDir::toNativeSeparators(import.file);
        // tr fills in %n, and one arg call with all three strings fills in the rest in a single
        // pass. A file named "a%2.csv" is therefore printed as it is; chained arg calls would
        // replace its %2.
        context.out << Tr::tr("Imported %n question(s) from %1 into %2%3.\n", nullptr, result.questions)
                           .arg(file, c.description.translated(),
                                result.withKeys ? Tr::tr(", with the keys of the file") : QString());
        // result.pictures is worded in two ways: with a ticket as questions that have a picture,
        // without one as questions that lost theirs. For 20 questions and --ticket 3 the line
        // reads "numbers 1 to 20 of ticket 3".
        if (import.ticket > 0)
            context.out << Tr::tr("They are numbers 1 to %1 of ticket %2; %3.\n")
                               .arg(QString::number(result.questions), QString::number(import.ticket),
                                    Tr::tr("%n of them with a picture", nullptr, result.pictures));
        else if (result.pictures > 0)
            context.out << Tr::tr("The pictures of %n question(s) were left out: --ticket N places the questions in a "
                                  "ticket and keeps them.\n",
                                  nullptr, result.pictures);
    });
}

void exportQuestions(CommandContext& context)
{
    core::QuestionExport exported;
    exported.file = files::fileArgument(context, u"export-questions"_s);
    exported.format = files::format(context, exported.file);
    // The format has to be settled first, since a delimiter is refused only for XML. Past this
    // check the delimiter is read for either format, but for XML it cannot be one the user gave.
    if (exported.format == core::BankFormat::Moodle && context.parser.isSet(u"delimiter"_s))
        throw BadArguments{Tr::tr("--delimiter is for CSV files")};
    exported.delimiter = files::delimiter(context);

    const db::Connection& c = context.connection();
    Progress progress(context.out, outputIsTerminal());
    const core::QuestionsExported result = core::exportQuestions(c, exported, progress);
    context.out << Tr::tr("Exported %n question(s) from %1 to %2 (%3).\n", nullptr, result.questions)
                       .arg(c.description.translated(), QDir::toNativeSeparators(exported.file),
                            exported.format == core::BankFormat::Csv ? u"CSV"_s : u"Moodle XML"_s);
    // These questions are counted apart from result.questions, so the export does not pass for the
    // whole bank when a ticket bank exists.
    if (result.ticketQuestions > 0)
        context.out << Tr::tr("The %n question(s) of the ticket bank are not in this file: export-tickets writes "
                              "them.\n",
                              nullptr, result.ticketQuestions);
}

} // namespace

Command exportQuestionsCommand()
{
    return {u"export-questions"_s,
            u"export-questions FILE"_s,
            Tr::tr("write the question table to FILE: CSV in UTF-8 for a spreadsheet, or\n"
                   "Moodle XML; the ticket bank is written by export-tickets"),
            {files::formatOption(), files::delimiterOption()},
            exportQuestions};
}

// The option names must be the ones importQuestions asks the parser for: isSet on an undeclared
// name only warns and returns false, so a misspelt option would never take effect. The value name
// N is what makes --ticket take a value, while --as-is and --skip-unfit are plain flags.
Command importQuestionsCommand()
{
    return {
        u"import-questions"_s,
        u"import-questions FILE"_s,
        Tr::tr("add the questions of a CSV file (columns Question, Answer1..Answer4,\n"
               "RightAnswer, optional ID) or a Moodle XML file; all or nothing"),
        {files::formatOption(), files::appendOption(u"questions"_s),
         QCommandLineOption(u"as-is"_s, Tr::tr("store RightAnswer as written, even when it is not 1 to 4")),
         files::encodingOption(),
         QCommandLineOption(u"skip-unfit"_s, Tr::tr("pass over (and list) XML questions the exam cannot ask or whose\n"
                                                    "texts are too long; fails when none is left")),
         QCommandLineOption(u"ticket"_s,
                            Tr::tr("place the XML questions in ticket N, as its numbers 1, 2, ..., with\n"
                                   "2 to 5 answers each, and keep the picture embedded in each\n"
                                   "question's text"),
                            u"N"_s),
         files::problemsOption()},
        importQuestions};
}

} // namespace admin
