/*
 * Names the backup copies of the embedded database and finds them again by those names. The time
 * and order of a copy come from its name alone, so backupFileName() and the pattern in
 * backupCopies() must change together.
 */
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
    // Stricter than the wildcard below: "gai-old.sqlite" passes that one but not this.
    static const QRegularExpression name(u"^gai-(\\d{8}-\\d{6})(?:-(\\d+))?\\.sqlite$"_s);
    // A second copy of the same second is the later one.
    QList<std::pair<BackupCopy, int>> found;
    const QFileInfoList entries = QDir(backupFolder(folder)).entryInfoList({u"gai-*.sqlite"_s}, QDir::Files);
    for (const QFileInfo& entry : entries) {
        const QRegularExpressionMatch match = name.match(entry.fileName());
        if (!match.hasMatch())
            continue;
        // Eight digits need not be a date: month 13 fits the pattern and is dropped here.
        const QDateTime taken = QDateTime::fromString(match.captured(1), kStamp);
        // Without a suffix the second group is empty and counts as 0, so the first copy of a
        // second sorts after its "-2" and "-3".
        if (taken.isValid())
            found.append({{entry.absoluteFilePath(), taken, entry.size()}, match.captured(2).toInt()});
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return a.first.taken != b.first.taken ? a.first.taken > b.first.taken : a.second > b.second;
    });
    QList<BackupCopy> copies;
    for (const auto& [copy, extra] : std::as_const(found))
        copies.append(copy);
    return copies;
}

QString backupFileName(const QDateTime& taken, int extra)
{
    return u"gai-%1%2.sqlite"_s.arg(taken.toString(kStamp), extra >= 2 ? u"-%1"_s.arg(extra) : QString());
}

} // namespace core
