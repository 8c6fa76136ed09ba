#pragma once

#include "TempDatabase.h"
#include "admin/AdminTool.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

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

// The base of a test of gai-admin's file commands: its temporary database and folder of files
// (each test function makes them in its init()), and the commands run on that database with what
// the last one printed.
class AdminFilesTest : public QObject {
protected:
    // Runs the command line on the test's database; its output is kept in m_out and m_err.
    int run(const QStringList& arguments);
    // The database as the commands' messages name it.
    QString description() const;

    std::unique_ptr<TempDatabase> m_db;
    std::unique_ptr<QTemporaryDir> m_files;
    QString m_out;
    QString m_err;
};
