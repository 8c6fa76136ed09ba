#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

// The copies of the embedded database kept beside it: the package's daily backup writes one a day
// into the folder "backups" beside the real database file (links followed, as on an installed
// system, where the program's folder holds only a link to it), named by the time it was taken.
namespace core {

struct BackupCopy {
    QString file;    // the whole path
    QDateTime taken; // local time, read from the name
    qint64 bytes = 0;
};

// The folder of the daily copies of the embedded database of the program folder `folder`.
QString backupFolder(const QString& folder);

// The copies in the backup folder, newest first: files named as backupFileName() names them. An
// empty list when the folder is missing.
QList<BackupCopy> backupCopies(const QString& folder);

// The name of a copy taken at `taken`, "gai-20260315-031200.sqlite", as the daily backup names
// its copies; `extra` from 2 on for a second copy taken in the same second ("…-031200-2.sqlite").
QString backupFileName(const QDateTime& taken, int extra = 0);

} // namespace core
