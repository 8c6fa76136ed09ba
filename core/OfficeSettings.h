#pragma once

#include "db/Settings.h"

#include <QString>

// The office's own settings in gai.conf, beside the engine's section of the alias:
//
//   [PROTOCOLS]
//   FOLDER=protocols      ; write a protocol of every exam into this folder
//
//   [EXAM]
//   MODE=TICKETS          ; the ticket exam; ALL (the default) asks every question of the table
//
// The file's form, and its reading once per process, are db/Settings.h's; the engine's section of
// the alias is db/EngineConfig.h's.
namespace core {

enum class ExamMode { All, Tickets };

struct OfficeSettings {
    // Absolute (relative to the alias folder when written relative); empty when not set.
    QString protocolFolder;
    ExamMode examMode = ExamMode::All;
};

// The office's settings from the settings file of `aliasFolder`; the defaults without one. An
// unknown key of [EXAM], a second or an unknown MODE is a DatabaseError naming the file and the
// line, as the engine's settings are. [PROTOCOLS] takes its FOLDER as written (a Windows path
// keeps its backslashes) and ignores what it does not know.
OfficeSettings officeSettings(const db::SettingsFile& file, const QString& aliasFolder);

// The office's settings from gai.conf in `aliasFolder` (db::readSettings: read once; a damaged
// file is reported at every call).
OfficeSettings readOfficeSettings(const QString& aliasFolder);

} // namespace core
