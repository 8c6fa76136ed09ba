#pragma once

#include <QString>

// The office's own settings in gai.conf, beside the engine's section of the alias:
//
//   [PROTOCOLS]
//   FOLDER=protocols      ; write a protocol of every exam into this folder
//
//   [EXAM]
//   MODE=TICKETS          ; the ticket exam; ALL (the default) asks every question of the table
//
// Sections of other names belong to the engine (db/EngineConfig.h), which checks the file's
// syntax as a whole when the alias is registered.
namespace core {

enum class ExamMode { All, Tickets };

struct OfficeSettings {
    // Absolute (relative to the alias folder when written relative); empty when not set.
    QString protocolFolder;
    ExamMode examMode = ExamMode::All;
};

// Reads the office's settings from gai.conf in `aliasFolder`; the defaults when there is no such
// file. A file that cannot be read, an unknown key of [EXAM], a second or an unknown MODE is a
// DatabaseError naming the file and the line, as the engine's settings are. [PROTOCOLS] takes its
// FOLDER as written (a Windows path keeps its backslashes) and ignores what it does not know.
OfficeSettings readOfficeSettings(const QString& aliasFolder);

} // namespace core
