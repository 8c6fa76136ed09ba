/*
 * Turns the command line of the file commands into checked values and wraps an import so that its
 * outcome is reported in one way. The option builders declare what the parser accepts; the readers
 * fetch the same options by name and throw BadArguments for a value they do not know. runImport()
 * runs the caller's import and turns a core::ImportRefused into a Failure worded by refusal().
 * With --problems it also has writeProblems() replace that file, both after the failures it
 * catches and after success.
 */
#include "admin/FileCommands.h"

#include <QDir>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace admin::files {

namespace {

// Shared by problemsOption() and runImport(), so the option declared and the option looked up
// cannot drift apart.
const QString kProblems = u"problems"_s;

// QSaveFile writes to a temporary file and puts it in place of the old one at commit(), so a
// failure on the way leaves an earlier list whole.
void writeProblems(const QString& file, const QStringList& lines)
{
    QSaveFile out(file);
    // The empty list is a case of its own: joining it and adding the line end would leave one
    // blank line instead of an empty file.
    const QByteArray bytes = lines.isEmpty() ? QByteArray() : (lines.join(u'\n') + u'\n').toUtf8();
    // The order matters: commit() runs only after the file was opened and all bytes were accepted.
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        throw Failure{
            Tr::tr("cannot write the problems to %1: %2").arg(QDir::toNativeSeparators(file), out.errorString())};
}

// The refusal as standard error shows it.
QString refusal(const core::ImportRefused& refused, bool terminal, const QString& problemsFile)
{
    const QStringList lines = refused.problems().lines();
    const QString file = QDir::toNativeSeparators(problemsFile);
    QString text = Tr::tr("nothing was imported from %1:\n").arg(QDir::toNativeSeparators(refused.file()));
    // Exactly 20 problems are still shown in full on a terminal. With 25, the first 20 are shown
    // and `more` is 5. Output to a pipe or a file is not shortened.
    if (!terminal || lines.size() <= kProblemsOnTerminal) {
        text += lines.join(u'\n');
        if (!problemsFile.isEmpty())
            text += Tr::tr("\nThe problems are written to %1 as well.").arg(file);
        return text;
    }
    text += lines.mid(0, kProblemsOnTerminal).join(u'\n');
    const qsizetype more = lines.size() - kProblemsOnTerminal;
    // %n is the number left out and %1 the total: for 25 problems, 5 and 25.
    if (problemsFile.isEmpty())
        text += Tr::tr("\n... and %n more; --problems FILE writes all %1 to FILE, one a line", nullptr, more)
                    .arg(lines.size());
    else
        text += Tr::tr("\n... and %n more; all %1 are written to %2, one a line", nullptr, more)
                    .arg(lines.size())
                    .arg(file);
    return text;
}

} // namespace

QCommandLineOption appendOption(const QString& table)
{
    return QCommandLineOption(u"append"_s,
                              Tr::tr("add to the %1 already there (without it the table must be empty)").arg(table));
}

QCommandLineOption encodingOption()
{
    return QCommandLineOption(
        u"encoding"_s,
        Tr::tr("utf-8 or windows-1251 (default: UTF-8 when the file is valid UTF-8,\nelse Windows-1251)"), u"NAME"_s);
}

QCommandLineOption delimiterOption()
{
    return QCommandLineOption(u"delimiter"_s, Tr::tr("the CSV delimiter: ; (default) , or tab"), u"C"_s);
}

QCommandLineOption formatOption()
{
    return QCommandLineOption(u"format"_s,
                              Tr::tr("csv or moodle (default: moodle for a FILE ending in .xml, else csv)"), u"F"_s);
}

QCommandLineOption problemsOption()
{
    return QCommandLineOption(kProblems,
                              Tr::tr("write every problem of a refused import to FILE, one a line, with\n"
                                     "its line and column (an empty FILE when nothing is wrong)"),
                              u"FILE"_s);
}

QString fileArgument(const CommandContext& context, const QString& command)
{
    if (context.arguments.size() != 1)
        throw BadArguments{Tr::tr("%1 needs one FILE").arg(command)};
    // An argument can be present and still empty, as when a shell passes "", so the count alone is
    // not enough.
    if (context.arguments.at(0).isEmpty())
        throw BadArguments{Tr::tr("%1 needs one FILE").arg(command)};
    return context.arguments.at(0);
}

formats::csv::Encoding encoding(const CommandContext& context)
{
    formats::csv::Encoding result = formats::csv::Encoding::Detect;
    // Without the option the && stops at once and `result` stays Detect; the name is looked up
    // only when one was given.
    if (context.parser.isSet(u"encoding"_s) &&
        !formats::csv::encodingFromName(context.parser.value(u"encoding"_s), result))
        throw BadArguments{
            admin::Tr::tr("--encoding must be utf-8 or windows-1251, not %1").arg(context.parser.value(u"encoding"_s))};
    return result;
}

char delimiter(const CommandContext& context)
{
    char result = ';';
    if (context.parser.isSet(u"delimiter"_s) &&
        !formats::csv::delimiterFromName(context.parser.value(u"delimiter"_s), result))
        throw BadArguments{
            Tr::tr("--delimiter must be ; or , or tab, not %1").arg(context.parser.value(u"delimiter"_s))};
    return result;
}

core::BankFormat format(const CommandContext& context, const QString& file)
{
    // An explicit --format wins over the ending of the file: bank.xml with --format csv is Csv.
    // The name is compared in lower case, so CSV works too, while the refusal repeats it as typed.
    if (context.parser.isSet(u"format"_s)) {
        const QString name = context.parser.value(u"format"_s).toLower();
        if (name == u"csv"_s)
            return core::BankFormat::Csv;
        if (name == u"moodle"_s || name == u"xml"_s)
            return core::BankFormat::Moodle;
        throw BadArguments{
            admin::Tr::tr("--format must be csv or moodle, not %1").arg(context.parser.value(u"format"_s))};
    }
    return file.endsWith(u".xml"_s, Qt::CaseInsensitive) ? core::BankFormat::Moodle : core::BankFormat::Csv;
}

void runImport(CommandContext& context, const std::function<void()>& import)
{
    const QString problemsFile = context.parser.isSet(kProblems) ? context.parser.value(kProblems) : QString();
    // Checked before the import starts, so that a mistyped option cannot end the command after
    // rows were written.
    if (context.parser.isSet(kProblems) && problemsFile.isEmpty())
        throw BadArguments{Tr::tr("--problems needs a FILE")};
    try {
        import();
    } catch (const core::ImportRefused& e) {
        if (!problemsFile.isEmpty())
            writeProblems(problemsFile, e.problems().lines());
        // Handlers of one try block do not catch what another of them throws, so this Failure goes
        // straight to the caller and is not written to the problems file a second time.
        throw Failure{refusal(e, context.errorsToTerminal, problemsFile)};
    } catch (const Failure& e) {
        if (!problemsFile.isEmpty())
            writeProblems(problemsFile, {e.message});
        // A bare throw passes on the same exception with its type, so the caller can still tell a
        // Failure from a db::Error.
        throw;
    } catch (const db::Error& e) {
        if (!problemsFile.isEmpty())
            writeProblems(problemsFile, {e.translated()});
        throw;
    }
    // Reached only when the import returned normally. Emptying the file keeps the problems of an
    // earlier run from being read as those of this one.
    if (!problemsFile.isEmpty())
        writeProblems(problemsFile, {});
}

} // namespace admin::files
