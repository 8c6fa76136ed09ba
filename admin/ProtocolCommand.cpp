/*
 * Finds one recorded attempt, by its number or as the newest of a login, and has
 * core::writeProtocol write it to the PDF file. protocol() checks the whole command line before it
 * asks for the connection, then looks up the attempt, passes it on with its answers and prints a
 * summary. protocolCommand() returns the description with protocol() as the handler.
 */
#include "admin/Command.h"
#include "core/AttemptReport.h"
#include "core/Protocol.h"
#include "db/Session.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QTextStream>
#include <optional>

using namespace Qt::StringLiterals;

// protocol: one recorded exam as a PDF to print, sign and file.
namespace admin {

namespace {

void protocol(CommandContext& context)
{
    const QCommandLineParser& parser = context.parser;
    if (!parser.isSet(u"pdf"_s) || parser.value(u"pdf"_s).isEmpty())
        throw BadArguments{Tr::tr("protocol needs --pdf FILE")};
    // Either option alone chooses this way, so a half-given pair gets the message about --user and
    // --last instead of one about a missing ATTEMPT_ID.
    const bool byUser = parser.isSet(u"user"_s) || parser.isSet(u"last"_s);
    qint64 id = 0;
    if (byUser) {
        if (!context.arguments.isEmpty())
            throw BadArguments{Tr::tr("protocol takes either ATTEMPT_ID or --user LOGIN --last")};
        if (!parser.isSet(u"user"_s) || !parser.isSet(u"last"_s))
            throw BadArguments{Tr::tr("protocol --user LOGIN needs --last (the newest attempt of LOGIN)")};
    } else {
        if (context.arguments.size() != 1)
            throw BadArguments{Tr::tr("protocol needs ATTEMPT_ID, or --user LOGIN --last")};
        bool ok = false;
        id = context.arguments.at(0).toLongLong(&ok);
        // Refuses text that is not wholly a number, such as 12a, one too large for 64 bits, and
        // zero or less.
        if (!ok || id <= 0)
            throw BadArguments{
                Tr::tr("ATTEMPT_ID is the number gai-admin attempts shows, not \"%1\"").arg(context.arguments.at(0))};
    }
    const QString file = parser.value(u"pdf"_s);

    const db::Connection& c = context.connection();
    const QString login = parser.value(u"user"_s);
    // Both lookups give an empty optional when there is no such attempt, so one check below serves
    // both, with its own message for each.
    const std::optional<core::AttemptSummary> attempt =
        byUser ? core::lastAttemptOf(c.database(), login) : core::findAttemptById(c.database(), id);
    if (!attempt)
        throw Failure{byUser ? Tr::tr("no recorded attempt of %1").arg(login) : Tr::tr("no attempt %1").arg(id)};
    // Failure comes back as text, not as an exception; an empty text means the file was written.
    const QString error = core::writeProtocol(*attempt, core::attemptAnswers(c.database(), *attempt), file);
    if (!error.isEmpty())
        throw Failure{error};
    // tr() fills %n with the number of questions and arg() then fills %1: 18 right answers among
    // 20 give "18 of 20".
    QString result = Tr::tr("%1 of %n", nullptr, attempt->questions).arg(attempt->rightAnswers);
    if (attempt->ticketExam()) {
        result = Tr::tr("ticket exam, %1 of %n main questions", nullptr, attempt->questions).arg(attempt->rightAnswers);
        // The verdict is optional: the outer test asks whether there is one, the dereference what
        // it is. Without one, nothing is added.
        if (attempt->passed)
            result += *attempt->passed ? Tr::tr(", passed") : Tr::tr(", not passed");
    }
    // The path is made absolute so that the message tells where a file given by a relative name
    // went.
    context.out << Tr::tr("The protocol of attempt %1 (%2, %3) is in %4.\n")
                       .arg(QString::number(attempt->id), attempt->login, result,
                            QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath()));
}

} // namespace

Command protocolCommand()
{
    return {u"protocol"_s,
            u"protocol ATTEMPT_ID"_s,
            Tr::tr("write the protocol of one recorded exam as an A4 PDF;\n"
                   "or protocol --user LOGIN --last --pdf FILE: the newest of LOGIN"),
            {QCommandLineOption(u"pdf"_s, Tr::tr("the PDF file to write"), u"FILE"_s),
             QCommandLineOption(u"last"_s, Tr::tr("the newest attempt of the login --user names")),
             QCommandLineOption(u"user"_s, Tr::tr("the login whose attempt to print"), u"LOGIN"_s)},
            protocol};
}

} // namespace admin
