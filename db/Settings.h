#pragma once

#include "db/Text.h"

#include <QList>
#include <QString>

// gai.conf, the one settings file of a program folder, shared by every program that works on the
// folder's database. Its form:
//
//   ; a comment (also # ...); blank lines are passed over
//   [SECTION]
//   KEY=VALUE
//
// UTF-8, with or without a byte-order mark, any line ends. Names of sections and keys are compared
// without regard to case by their owners; keys and values are taken without the blanks around
// them. The file is read once per folder and process and split into its sections; each section
// belongs to an owner that reads its keys: the engine's settings of an alias (db/EngineConfig.h),
// the office's [EXAM] and [PROTOCOLS] (core/OfficeSettings.h). Every error names the file and,
// where there is one, the line.
namespace db {

class SettingsFile {
public:
    struct Entry {
        QString key; // as written
        QString value;
        int line = 0;
    };
    struct Section {
        QString name; // as written between the brackets
        int line = 0; // of the header
        QList<Entry> entries;
    };

    // Where the file is (or would be).
    const QString& path() const { return m_path; }
    // Whether the folder has the file at all: without it every owner takes its defaults.
    bool exists() const { return m_exists; }
    const QList<Section>& sections() const { return m_sections; }
    // The sections of this name, in file order; a file may repeat one, and its owner decides.
    QList<Section> sectionsNamed(const QString& name) const;

    // Fails with a DatabaseError "<file>, line <line>: <what>".
    [[noreturn]] void fail(int line, const Text& what) const;

private:
    friend class SettingsReader;

    QString m_path;
    bool m_exists = false;
    QList<Section> m_sections;
};

QString settingsFileName();

// The settings file of `folder`, read at the first call for that folder and kept for the rest of
// the process. A file that cannot be read, is not UTF-8, or holds a line that is neither a
// [SECTION] header, a comment nor KEY=VALUE (or a setting before the first section) is a
// DatabaseError naming the file and the line, raised again at every call. Safe from any thread.
SettingsFile readSettings(const QString& folder);

// Forgets every file read, so the next readSettings() reads it again. Exists for tests, which
// write a folder's gai.conf after a program in the same process has read it.
void forgetSettings();

} // namespace db
