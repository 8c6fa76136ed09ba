#pragma once

#include "admin/AdminTool.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

class QTextStream;

namespace db {
class Session;
struct Connection;
} // namespace db

// What a command of gai-admin is made of. Each command lives in a file of its own and is listed
// once in commands() (Commands.cpp); the tool parses the line and hands the command its part.
namespace admin {

// The translation context of gai-admin's texts for Qt Linguist (core/Language.h installs the
// translation): Tr::tr("...").
struct Tr {
    Q_DECLARE_TR_FUNCTIONS(admin)
};

// The command line cannot be carried out as written: exit status kBadArguments.
struct BadArguments {
    QString message;
};

// The command was understood but could not be carried out: exit status kFailed.
struct Failure {
    QString message;
};

// What a command gets to work with.
struct CommandContext {
    CommandContext(QTextStream& out, QTextStream& err, const PasswordReader& readPassword, QString folder,
                   QStringList arguments, const QCommandLineParser& parser);
    ~CommandContext();
    CommandContext(const CommandContext&) = delete;
    CommandContext& operator=(const CommandContext&) = delete;

    // The database of the folder's alias, as the exam program opens it: registered and connected at
    // the first call, for the rest of the command.
    const db::Connection& connection();
    // The session that holds the alias, for a dataset of the command's own.
    db::Session& session();

    QTextStream& out;
    QTextStream& err;
    const PasswordReader& readPassword;
    // The program folder whose alias "GAI" the command works on.
    QString folder;
    // The arguments after the command's name.
    QStringList arguments;
    // The whole parsed line, for the command's own options.
    const QCommandLineParser& parser;
    // Standard error is a terminal: long lists are cut short there.
    bool errorsToTerminal = false;

private:
    std::unique_ptr<db::Session> m_session;
};

struct Command {
    QString name;
    // The command with its arguments as the help shows them, e.g. "add-user LOGIN GROUP".
    QString synopsis;
    // One or more lines of help.
    QString description;
    // Options only this command takes.
    QList<QCommandLineOption> options;
    void (*run)(CommandContext& context);
};

// Every command, in the order the help lists them.
const QList<Command>& commands();

// The commands, one function each (in their own files).
Command createTablesCommand();
Command addUserCommand();
Command copyCommand();
Command importTablesCommand();
Command backupCommand();
Command restoreCommand();
Command attemptsCommand();
Command protocolCommand();
Command exportQuestionsCommand();
Command importQuestionsCommand();
Command exportUsersCommand();
Command importUsersCommand();
Command importTicketsCommand();
Command grantCommand();
Command voidCommand();
Command exportTicketsCommand();

} // namespace admin
