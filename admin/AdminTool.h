#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QTextStream;

// gai-admin: prepares the database an exam program uses, from the command line. It works on
// alias "GAI" of a program folder exactly as the program does: the embedded gai.sqlite there,
// or the PostgreSQL database its gai.conf names.
namespace admin {

// Exit statuses.
inline constexpr int kOk = 0;
inline constexpr int kFailed = 1; // the command could not be carried out
inline constexpr int kBadArguments = 2;

// A password as typed, or why none could be read.
struct PasswordInput {
    QString password;
    QString error;
};
// Reads the password of a new user; the login is passed for the prompt.
using PasswordReader = std::function<PasswordInput(const QString& login)>;

class AdminTool {
public:
    // `folder` is used when the arguments name none: the folder of the gai-admin program, as
    // the exam program's own folder is its alias folder.
    AdminTool(QTextStream& out, QTextStream& err, PasswordReader readPassword, QString folder);

    // Whether `err` is a terminal, where a long list of problems is cut short (false by default:
    // everything is written).
    void setErrorsToTerminal(bool terminal) { m_errorsToTerminal = terminal; }

    // Runs one command line (without the program name) and returns the exit status.
    int run(const QStringList& arguments);

    static QString usage();

private:
    QTextStream& m_out;
    QTextStream& m_err;
    PasswordReader m_readPassword;
    QString m_folder;
    bool m_errorsToTerminal = false;
};

} // namespace admin
