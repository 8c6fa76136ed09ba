/*
 * Turns one command line into a call of one entry of commands() and an exit status. run()
 * registers the options of all commands with a single parser, picks the command by name, refuses
 * options that command does not list, and hands it a CommandContext. The context opens the
 * database only when the command first asks for it. Commands return nothing: they report failure
 * by throwing, and run() turns BadArguments, Failure and db::Error into a message and a status.
 * usage() is built from the same list that run() searches.
 */
#include "admin/AdminTool.h"

#include "admin/Command.h"
#include "core/Language.h"
#include "db/Errors.h"
#include "db/Session.h"

#include <QCommandLineParser>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace admin {

namespace {

// Counts the blank that ends the column: with the indent of two, descriptions start after 24
// characters.
constexpr int kSynopsisWidth = 22;

QCommandLineOption folderOption()
{
    return QCommandLineOption(u"folder"_s, Tr::tr("the program folder whose database to work on"), u"FOLDER"_s);
}

QCommandLineOption helpOption()
{
    return QCommandLineOption({u"h"_s, u"help"_s}, Tr::tr("show the commands"));
}

// An option as it was written, for messages: "-h", "--append".
QString written(const QString& name)
{
    return (name.size() == 1 ? u"-"_s : u"--"_s) + name;
}

// Help lines with the synopsis in a column of its own and the description beside it.
QString helpEntry(const QString& synopsis, const QString& description)
{
    QString text;
    const QStringList lines = description.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString left = i == 0 ? synopsis : QString();
        QString line = u"  "_s + left.leftJustified(kSynopsisWidth - 1) + u' ';
        // A synopsis of 21 characters or more leaves no room for two blanks, so it gets a line of
        // its own and the description follows on the next, indented by 24. "add-user LOGIN GROUP"
        // has 20 and still fits beside its text.
        if (left.size() >= kSynopsisWidth - 1 && i == 0 && !lines.at(i).isEmpty())
            line = u"  "_s + left + u"\n"_s + QString(kSynopsisWidth + 2, u' ');
        text += line + lines.at(i) + u'\n';
    }
    return text;
}

QString optionSynopsis(const QCommandLineOption& option)
{
    // Of several names the last is shown: an option declared as h and help appears as --help.
    QString text = written(option.names().constLast());
    if (!option.valueName().isEmpty())
        text += u' ' + option.valueName();
    return u"  "_s + text;
}

} // namespace

CommandContext::CommandContext(QTextStream& out, QTextStream& err, const PasswordReader& readPassword, QString folder,
                               QStringList arguments, const QCommandLineParser& parser)
    : out(out), err(err), readPassword(readPassword), folder(std::move(folder)), arguments(std::move(arguments)),
      parser(parser)
{
}

// Defined here, where db::Session is a complete type: the header only declares it, and the
// unique_ptr cannot delete an incomplete type.
CommandContext::~CommandContext() = default;

// The first call creates the session and opens the alias in it; later calls look the alias up in
// that same session. A command that calls neither this nor session() opens no database through the
// context.
const db::Connection& CommandContext::connection()
{
    if (!m_session) {
        m_session = std::make_unique<db::Session>();
        return db::openOfficeDatabase(*m_session, folder);
    }
    return m_session->connection(db::officeAlias());
}

db::Session& CommandContext::session()
{
    // Called for its effect: it makes sure m_session exists before it is dereferenced.
    connection();
    return *m_session;
}

AdminTool::AdminTool(QTextStream& out, QTextStream& err, PasswordReader readPassword, QString folder)
    : m_out(out), m_err(err), m_readPassword(std::move(readPassword)), m_folder(std::move(folder))
{
    // The command line speaks the user's language; every text is worded after this.
    core::useLanguage(core::localeLanguage());
}

QString AdminTool::usage()
{
    QString text = Tr::tr("Usage: gai-admin [--folder FOLDER] COMMAND [ARGUMENTS]\n"
                          "\n"
                          "Prepares the database of the exam program in FOLDER (default: the folder of gai-admin):\n"
                          "the embedded gai.sqlite there, or the PostgreSQL database its gai.conf names.\n"
                          "\n"
                          "Commands:\n");
    for (const Command& command : commands()) {
        text += helpEntry(command.synopsis, command.description);
        for (const QCommandLineOption& option : command.options)
            text += helpEntry(optionSynopsis(option), option.description());
    }
    return text;
}

int AdminTool::run(const QStringList& arguments)
{
    try {
        QCommandLineParser parser;
        // Makes -user mean --user; by default the parser would read it as the short options u, s,
        // e and r.
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        parser.addOption(folderOption());
        parser.addOption(helpOption());
        // Commands may share an option (--user): it is added once.
        QStringList added;
        // A shared option keeps the definition of the first command that lists it, so commands
        // that share a name must agree on whether it takes a value.
        for (const Command& command : commands()) {
            for (const QCommandLineOption& option : command.options) {
                if (!added.contains(option.names().constFirst()))
                    parser.addOption(option);
                added += option.names();
            }
        }
        // parse() skips the first entry as the program's name. Unlike process() it returns on an
        // error instead of ending the program, so the message and the status stay with run().
        if (!parser.parse(QStringList{u"gai-admin"_s} + arguments)) {
            const QStringList unknown = parser.unknownOptionNames();
            if (!unknown.isEmpty())
                throw BadArguments{Tr::tr("unknown option %1").arg(written(unknown.constFirst()))};
            if (parser.errorText().contains(u"folder"_s))
                throw BadArguments{Tr::tr("--folder needs a folder")};
            throw BadArguments{parser.errorText()};
        }
        // Comes before the command is looked up, so --help succeeds without a command or beside an
        // unknown one.
        if (parser.isSet(u"help"_s)) {
            m_out << usage();
            m_out.flush();
            return kOk;
        }
        QString folder = m_folder;
        if (parser.isSet(u"folder"_s)) {
            folder = parser.value(u"folder"_s);
            if (folder.isEmpty())
                throw BadArguments{Tr::tr("--folder needs a folder")};
        }
        QStringList positional = parser.positionalArguments();
        if (positional.isEmpty())
            throw BadArguments{Tr::tr("no command given")};
        const QString name = positional.takeFirst();
        const Command* command = nullptr;
        for (const Command& c : commands()) {
            if (c.name == name)
                command = &c;
        }
        if (!command)
            throw BadArguments{Tr::tr("unknown command %1").arg(name)};
        // The parser knows the options of every command, so it accepts "backup --from 2024-01-01";
        // this loop is what refuses it, as backup lists no such option.
        for (const QString& option : parser.optionNames()) {
            if (option == u"folder"_s)
                continue;
            bool own = false;
            for (const QCommandLineOption& o : command->options)
                own = own || o.names().contains(option);
            if (!own)
                throw BadArguments{Tr::tr("%1 does not take the option %2").arg(name, written(option))};
        }
        // The context holds references to the parser, the streams and the password reader, so it
        // must not outlive this block. When the command throws, the context and its session are
        // destroyed before a handler below writes its message.
        CommandContext context{m_out, m_err, m_readPassword, folder, positional, parser};
        context.errorsToTerminal = m_errorsToTerminal;
        command->run(context);
        m_out.flush();
        return kOk;
    } catch (const BadArguments& e) {
        m_err << u"gai-admin: "_s << e.message << Tr::tr("\nTry gai-admin --help for the commands.\n");
        m_err.flush();
        return kBadArguments;
    } catch (const Failure& e) {
        // This handler and the next fall through to the flushes and kFailed below; only bad
        // arguments return a status of their own.
        m_err << u"gai-admin: "_s << e.message << u'\n';
    } catch (const db::Error& e) {
        m_err << u"gai-admin: "_s << e.translated() << u'\n';
    }
    m_out.flush();
    m_err.flush();
    return kFailed;
}

} // namespace admin
