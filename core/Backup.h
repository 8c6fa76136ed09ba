#pragma once

#include "core/FileOperation.h"

#include <QString>

// Copies of the embedded database taken while programs use it, and put back while none does. Both
// go through SQLite's online backup, never a file copy: a file copied while a program writes may
// hold half a transaction, and the write-ahead log beside the database holds committed changes a
// copy of the main file alone would miss. A folder whose gai.conf names a server is refused: the
// server's database is the server's tools' to copy (pg_dump), with what they keep (roles, rights).
namespace core {

struct BackupTaken {
    QString database; // the file copied, as shown
    QString counts;   // "3 users, 120 questions"
};

// Writes a copy of the embedded database of `folder` to the new file `target`, under a name of its
// own first and renamed once it passed the integrity check, so `target` never names half a copy.
// OperationError when there is no database, `target` exists, or the copy fails.
BackupTaken backupDatabase(const QString& folder, const QString& target);

struct BackupRestored {
    QString database; // the real file restored, links followed, as shown
    QString counts;
    QString kept; // the database it replaced, kept beside it as gai.sqlite.replaced-TIME; empty when there was none
};

// Puts the copy `source` back as the embedded database of `folder`, once no program has it open.
// The copy must be a sound database of this program; both are checked before anything changes.
BackupRestored restoreDatabase(const QString& folder, const QString& source);

} // namespace core
