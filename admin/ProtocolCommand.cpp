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
        throw BadArguments{u"protocol needs --pdf FILE"_s};
    const bool byUser = parser.isSet(u"user"_s) || parser.isSet(u"last"_s);
    qint64 id = 0;
    if (byUser) {
        if (!context.arguments.isEmpty())
            throw BadArguments{u"protocol takes either ATTEMPT_ID or --user LOGIN --last"_s};
        if (!parser.isSet(u"user"_s) || !parser.isSet(u"last"_s))
            throw BadArguments{u"protocol --user LOGIN needs --last (the newest attempt of LOGIN)"_s};
    } else {
        if (context.arguments.size() != 1)
            throw BadArguments{u"protocol needs ATTEMPT_ID, or --user LOGIN --last"_s};
        bool ok = false;
        id = context.arguments.at(0).toLongLong(&ok);
        if (!ok || id <= 0)
            throw BadArguments{
                u"ATTEMPT_ID is the number gai-admin attempts shows, not \"%1\""_s.arg(context.arguments.at(0))};
    }
    const QString file = parser.value(u"pdf"_s);

    const db::Connection& c = context.connection();
    const QString login = parser.value(u"user"_s);
    const std::optional<core::AttemptSummary> attempt =
        byUser ? core::lastAttemptOf(c.database(), login) : core::findAttemptById(c.database(), id);
    if (!attempt)
        throw Failure{byUser ? u"no recorded attempt of %1"_s.arg(login) : u"no attempt %1"_s.arg(id)};
    const QString error = core::writeProtocol(*attempt, core::attemptAnswers(c.database(), *attempt), file);
    if (!error.isEmpty())
        throw Failure{error};
    QString result = u"%1 of %2"_s.arg(attempt->rightAnswers).arg(attempt->questions);
    if (attempt->ticketExam()) {
        result = u"ticket exam, %1 main questions"_s.arg(result);
        if (attempt->passed)
            result += *attempt->passed ? u", passed"_s : u", not passed"_s;
    }
    context.out << u"The protocol of attempt %1 (%2, %3) is in %4.\n"_s.arg(
        QString::number(attempt->id), attempt->login, result,
        QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath()));
}

} // namespace

Command protocolCommand()
{
    return {u"protocol"_s,
            u"protocol ATTEMPT_ID"_s,
            u"write the protocol of one recorded exam as an A4 PDF;\n"
            "or protocol --user LOGIN --last --pdf FILE: the newest of LOGIN"_s,
            {QCommandLineOption(u"pdf"_s, u"the PDF file to write"_s, u"FILE"_s),
             QCommandLineOption(u"last"_s, u"the newest attempt of the login --user names"_s),
             QCommandLineOption(u"user"_s, u"the login whose attempt to print"_s, u"LOGIN"_s)},
            protocol};
}

} // namespace admin
