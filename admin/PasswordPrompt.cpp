/*
 * Gets a password from standard input in one of two ways, chosen by whether a terminal is
 * attached. From a pipe or a file, readLine() takes one line; on a terminal, askSilently() prompts
 * twice while a NoEcho holds the echo off. The result carries either the password or a message
 * saying why there is none.
 */
#include "admin/PasswordPrompt.h"

#include "admin/Command.h"

#include <cstdio>
#include <iostream>
#include <string>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <termios.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace admin {

namespace {

bool inputIsTerminal()
{
#ifdef Q_OS_WIN
    return _isatty(_fileno(stdin)) != 0;
#else
    return isatty(STDIN_FILENO) != 0;
#endif
}

// Switches echo of the terminal off for its lifetime, so the password is not shown.
class NoEcho {
public:
    // If the mode cannot be read, m_saved stays false and neither this nor the destructor changes
    // the terminal.
    NoEcho()
    {
#ifdef Q_OS_WIN
        m_handle = GetStdHandle(STD_INPUT_HANDLE);
        m_saved = GetConsoleMode(m_handle, &m_mode) != 0;
        if (m_saved)
            SetConsoleMode(m_handle, m_mode & ~DWORD(ENABLE_ECHO_INPUT));
#else
        m_saved = tcgetattr(STDIN_FILENO, &m_mode) == 0;
        if (m_saved) {
            termios quiet = m_mode;
            quiet.c_lflag &= ~tcflag_t(ECHO);
            // TCSAFLUSH also drops input typed but not yet read, so keys pressed before the prompt
            // do not become part of the password.
            tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
        }
#endif
    }
    ~NoEcho()
    {
        if (!m_saved)
            return;
#ifdef Q_OS_WIN
        SetConsoleMode(m_handle, m_mode);
#else
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &m_mode);
#endif
    }
    NoEcho(const NoEcho&) = delete;
    NoEcho& operator=(const NoEcho&) = delete;

private:
#ifdef Q_OS_WIN
    HANDLE m_handle = nullptr;
    DWORD m_mode = 0;
#else
    termios m_mode{};
#endif
    bool m_saved = false;
};

bool readLine(QString& line)
{
    std::string raw;
    // Fails only when nothing is left to read: an empty line succeeds with an empty text.
    // getline() removes the '\n' but not the '\r' of a Windows line end.
    if (!std::getline(std::cin, raw))
        return false;
    if (!raw.empty() && raw.back() == '\r')
        raw.pop_back();
    line = QString::fromLocal8Bit(raw);
    return true;
}

QString askSilently(const QString& prompt, bool& ok)
{
    // The prompt goes to standard error, which keeps it out of redirected output.
    std::fputs(prompt.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
    QString line;
    {
        const NoEcho quiet;
        ok = readLine(line);
    }
    // The Enter that ended the line was not echoed, so the cursor is moved on here.
    std::fputs("\n", stderr);
    return line;
}

} // namespace

PasswordInput readPasswordFromStandardInput(const QString& login)
{
    if (!inputIsTerminal()) {
        QString line;
        if (!readLine(line))
            return {{}, Tr::tr("no password on standard input")};
        return {line, {}};
    }
    bool ok = false;
    const QString first = askSilently(Tr::tr("Password for %1: ").arg(login), ok);
    if (!ok)
        return {{}, Tr::tr("no password typed")};
    const QString second = askSilently(Tr::tr("The same password again: "), ok);
    if (!ok || first != second)
        return {{}, Tr::tr("the two passwords differ")};
    return {first, {}};
}

} // namespace admin
