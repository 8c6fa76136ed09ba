#include "core/BackupCopies.h"

#include "db/Session.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace core {

namespace {

const QString kStamp = u"yyyyMMdd-HHmmss"_s;

} // namespace

QString backupFolder(const QString& folder)
{
    return QFileInfo(db::embeddedFile(folder)).absoluteDir().filePath(u"backups"_s);
}

QList<BackupCopy> backupCopies(const QString& folder)
{
    static const QRegularExpression name(u"^gai-(\\d{8}-\\d{6})(-\\d+)?\\.sqlite$"_s);
    QList<BackupCopy> copies;
    const QFileInfoList entries = QDir(backupFolder(folder)).entryInfoList({u"gai-*.sqlite"_s}, QDir::Files);
    for (const QFileInfo& entry : entries) {
        const QRegularExpressionMatch match = name.match(entry.fileName());
        if (!match.hasMatch())
            continue;
        const QDateTime taken = QDateTime::fromString(match.captured(1), kStamp);
        if (!taken.isValid())
            continue;
        copies.append({entry.absoluteFilePath(), taken, entry.size()});
    }
    std::sort(copies.begin(), copies.end(), [](const BackupCopy& a, const BackupCopy& b) {
        return a.taken != b.taken ? a.taken > b.taken : a.file > b.file;
    });
    return copies;
}

QString backupFileName(const QDateTime& taken, int extra)
{
    return u"gai-%1%2.sqlite"_s.arg(taken.toString(kStamp), extra >= 2 ? u"-%1"_s.arg(extra) : QString());
}

} // namespace core
