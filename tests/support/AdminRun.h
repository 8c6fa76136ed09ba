#pragma once

#include "admin/AdminTool.h"

#include <QString>
#include <QStringList>

// One gai-admin command line run in-process, as the program file would run it, with what it
// wrote to its two streams.
struct AdminRun {
    int status = 0;
    QString out;
    QString err;
};

// Runs `arguments` with `folder` as the program's own folder. Without `readPassword`, a command
// that asks for a password gets none. `errorsToTerminal` plays a terminal on standard error.
AdminRun runAdmin(const QString& folder, const QStringList& arguments, const admin::PasswordReader& readPassword = {},
                  bool errorsToTerminal = false);
