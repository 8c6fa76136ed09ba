/*
 * Turns the parsed settings file into the protocol folder and the exam mode. Both sections are
 * walked entry by entry, with names compared in any letter case, but [EXAM] is strict where
 * [PROTOCOLS] is lenient. The folder is made absolute only after the walk.
 */
#include "core/OfficeSettings.h"

#include "core/Language.h"
#include "db/Errors.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace core {

OfficeSettings officeSettings(const db::SettingsFile& file, const QString& aliasFolder)
{
    OfficeSettings settings;
    QString folder;
    // A later FOLDER replaces an earlier one, also across repeated sections; if the last is empty,
    // no folder is set.
    for (const db::SettingsFile::Section& section : file.sectionsNamed(u"PROTOCOLS"_s)) {
        for (const db::SettingsFile::Entry& entry : section.entries) {
            if (entry.key.compare(u"FOLDER"_s, Qt::CaseInsensitive) == 0)
                folder = entry.value;
        }
    }
    // Line of the first MODE, 0 while none was seen. It is kept outside both loops, so a MODE in a
    // second [EXAM] section is refused as well.
    int modeLine = 0;
    for (const db::SettingsFile::Section& section : file.sectionsNamed(u"EXAM"_s)) {
        for (const db::SettingsFile::Entry& entry : section.entries) {
            if (entry.key.compare(u"MODE"_s, Qt::CaseInsensitive) != 0)
                file.fail(entry.line, Tr::tr("unknown setting %1 in section [EXAM] (known: MODE)").arg(entry.key));
            if (modeLine != 0)
                file.fail(entry.line, Tr::tr("MODE is set a second time (first on line %1)").arg(modeLine));
            modeLine = entry.line;
            if (entry.value.compare(u"TICKETS"_s, Qt::CaseInsensitive) == 0)
                settings.examMode = ExamMode::Tickets;
            else if (entry.value.compare(u"ALL"_s, Qt::CaseInsensitive) == 0)
                settings.examMode = ExamMode::All;
            else
                file.fail(entry.line, Tr::tr("unknown exam mode \"%1\" (known: ALL, TICKETS)").arg(entry.value));
        }
    }
    // With the alias folder /srv/gai, "protocols" becomes /srv/gai/protocols and "../out" becomes
    // /srv/out; an absolute path stays where it points.
    if (!folder.isEmpty())
        settings.protocolFolder =
            QDir::cleanPath(QDir(aliasFolder).absoluteFilePath(QDir::fromNativeSeparators(folder)));
    return settings;
}

OfficeSettings readOfficeSettings(const QString& aliasFolder)
{
    return officeSettings(db::readSettings(aliasFolder), aliasFolder);
}

} // namespace core
