/*
 * Reads a folder's settings file into sections and entries, and keeps the outcome for the process.
 * readSettings() looks the folder up in a table under one mutex; on a miss a SettingsReader parses
 * the file line by line, and either the result or the text of its DatabaseError is stored. Later
 * calls are answered from that table, a stored error being thrown anew, until forgetSettings()
 * empties it.
 */
#include "db/Settings.h"

#include "db/Errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QStringDecoder>
#include <optional>

using namespace Qt::StringLiterals;

namespace db {

// Good for one read(): m_file gathers the sections as they are met, so a second run would append
// them again.
class SettingsReader {
public:
    explicit SettingsReader(const QString& folder) { m_file.m_path = QDir(folder).filePath(settingsFileName()); }

    SettingsFile read()
    {
        const QFileInfo info(m_file.m_path);
        if (!info.exists())
            return m_file;
        if (!info.isFile())
            throw DatabaseError(Text(QT_TRANSLATE_NOOP("db", "Cannot read %1: it is not a file"), {nativePath()}));
        QFile f(m_file.m_path);
        if (!f.open(QIODevice::ReadOnly))
            throw DatabaseError(Text(QT_TRANSLATE_NOOP("db", "Cannot read %1: %2"), {nativePath(), f.errorString()}));
        const QByteArray content = f.readAll();
        if (f.error() != QFileDevice::NoError)
            throw DatabaseError(Text(QT_TRANSLATE_NOOP("db", "Cannot read %1: %2"), {nativePath(), f.errorString()}));
        m_file.m_exists = true;

        // Splitting the bytes before decoding lets a decoding error name its line. The "\r" of a
        // CRLF stays at the end of its piece until trimmed() takes it off.
        const QList<QByteArray> lines = content.split('\n');
        for (int i = 0; i < lines.size(); ++i) {
            QByteArray raw = lines.at(i);
            if (i == 0 && raw.startsWith("\xEF\xBB\xBF"))
                raw.remove(0, 3);
            QStringDecoder decode(QStringDecoder::Utf8);
            const QString text = decode(raw);
            if (decode.hasError())
                m_file.fail(i + 1, Text(QT_TRANSLATE_NOOP("db", "the line is not UTF-8 text")));
            readLine(text.trimmed(), i + 1);
        }
        return m_file;
    }

private:
    QString nativePath() const { return QDir::toNativeSeparators(m_file.m_path); }

    void readLine(const QString& text, int line)
    {
        if (text.isEmpty() || text.startsWith(u';') || text.startsWith(u'#'))
            return;
        if (text.startsWith(u'[')) {
            // fail() does not return, so each check guards what follows it. "[]" is refused for
            // its two characters; "[A]" is the shortest header.
            if (!text.endsWith(u']') || text.size() < 3)
                m_file.fail(line, Text(QT_TRANSLATE_NOOP("db", "a section header is written [NAME]")));
            m_file.m_sections.append({text.mid(1, text.size() - 2).trimmed(), line, {}});
            return;
        }
        const qsizetype eq = text.indexOf(u'=');
        // The first "=" divides: "A=b=c" gives the key "A" and the value "b=c". An "=" at position
        // 0 would leave no key and is refused like a missing one.
        if (eq <= 0)
            m_file.fail(
                line,
                Text(QT_TRANSLATE_NOOP("db", "expected KEY=VALUE, a [section] or a comment, found \"%1\""), {text}));
        if (m_file.m_sections.isEmpty())
            m_file.fail(line, Text(QT_TRANSLATE_NOOP("db", "a setting before the first [section]")));
        m_file.m_sections.last().entries.append({text.left(eq).trimmed(), withoutComment(text.mid(eq + 1)), line});
    }

    // A value may be followed by a comment after a blank and ";", as the examples in the README
    // and the packaged file write them ("PORT=5432 ; the default"); a ";" inside a value, with no
    // blank before it, belongs to the value.
    static QString withoutComment(const QString& value)
    {
        // Starts at 1 because it looks at the character before: "5432 ; the default" is cut at 5
        // and trimmed to "5432", while "a;b" and a leading ";" stay.
        for (qsizetype i = 1; i < value.size(); ++i) {
            if (value.at(i) == u';' && (value.at(i - 1) == u' ' || value.at(i - 1) == u'\t'))
                return value.left(i).trimmed();
        }
        return value.trimmed();
    }

    SettingsFile m_file;
};

namespace {

// What reading a folder's file gave: the file, or the error to raise at every use.
struct Read {
    SettingsFile file;
    std::optional<Text> error;
};

// Held through the reading itself, so two threads asking for one folder read the file once.
QMutex g_readLock;

QHash<QString, Read>& readFiles()
{
    static QHash<QString, Read> files;
    return files;
}

} // namespace

QList<SettingsFile::Section> SettingsFile::sectionsNamed(const QString& name) const
{
    QList<Section> named;
    for (const Section& section : m_sections) {
        if (section.name.compare(name, Qt::CaseInsensitive) == 0)
            named.append(section);
    }
    return named;
}

void SettingsFile::fail(int line, const Text& what) const
{
    throw DatabaseError(Text(QT_TRANSLATE_NOOP("db", "%1, line %2: %3"),
                             {QDir::toNativeSeparators(m_path), QString::number(line), what}));
}

QString settingsFileName()
{
    return u"gai.conf"_s;
}

SettingsFile readSettings(const QString& folder)
{
    // Different spellings of one folder, such as "data" and "data/../data", share one entry.
    const QString key = QDir::cleanPath(QDir(folder).absolutePath());
    const QMutexLocker lock(&g_readLock);
    auto found = readFiles().constFind(key);
    if (found == readFiles().cend()) {
        Read read;
        try {
            read.file = SettingsReader(folder).read();
        } catch (const DatabaseError& e) {
            read.error = e.text();
        }
        found = readFiles().insert(key, read);
    }
    if (found->error)
        throw DatabaseError(*found->error);
    // Copied out while the lock is held, so forgetSettings() cannot take the entry away midway.
    return found->file;
}

void forgetSettings()
{
    const QMutexLocker lock(&g_readLock);
    readFiles().clear();
}

} // namespace db
