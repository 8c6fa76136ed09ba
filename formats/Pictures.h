#pragma once

#include "formats/Problems.h"
#include "formats/QuestionRows.h"

#include <QByteArray>
#include <QDir>
#include <QHash>
#include <QString>
#include <QStringList>

// The pictures of the ticket exam's questions, as files bring them.
namespace formats::pictures {

// What a file's bytes are, told from the bytes alone: a file's name says nothing (offices keep
// WebP pictures named .jpg). Qt's image readers decide, the plugins of WebP, TIFF and SVG among
// them.
struct Check {
    enum Kind {
        Picture,   // in a format a reader knows, and it reads whole
        NoPicture, // no reader knows the bytes: a sound, a text, a document
        Damaged,   // a reader knows the format, and the picture does not read whole
    };
    Kind kind = NoPicture;
    QByteArray format; // the reader's name of the format ("png", "jpeg", "webp", "svg", ...)
    QString reason;    // the reader's words when the picture does not read
};

// Decodes the bytes whole: a picture cut short or damaged past its header fails here, not in the
// exam.
Check check(const QByteArray& bytes);
// The format of the bytes from their start alone, without decoding; empty when no reader knows it.
QByteArray formatOf(const QByteArray& bytes);

// Why the file `name` with these bytes cannot be a question's picture; empty when it can.
QString problem(const QString& name, const Check& check);

// The usual ending of a file's name in this format, without the dot: "png", "jpg", "webp", "svg";
// "bin" for bytes in no format.
QString suffix(const QByteArray& format);

// The formats an office's pictures come in that this installation has no reader for (WebP, TIFF
// and SVG come from plugins): empty when it reads them all.
QStringList missingFormats();

// The pictures of a file, read from one folder: each named by a path inside it. A name that is
// absolute, that climbs out with "..", or that leads out of the folder through a symbolic link
// is refused, and so is a file that is missing or not a picture (check()). Each file is read once.
class PictureFolder {
public:
    explicit PictureFolder(const QString& folder);
    // Reads and checks the files these names (as rows write them) lead to, several at once on the
    // machine's cores: decoding every picture whole is most of an import's work. read() then
    // answers from what was read; names it refuses for where they lead are left to it.
    void readAhead(const QStringList& names);
    // The picture `name` in the folder; on a problem, adds it to `problems` (in the column
    // `column` of `question`'s row) and returns nothing.
    QByteArray read(const bank::Question& question, const QString& column, const QString& name, Problems& problems);
    // The different picture files read.
    qsizetype files() const { return m_read.size(); }

private:
    // A file read ahead: its bytes and what they are, or why it could not be read.
    struct Ahead {
        QByteArray bytes;
        Check check;
        QString readError;
    };
    // The canonical path `written` leads to inside the folder, or why it leads nowhere there.
    QString resolve(const QString& written, QString& refusal) const;

    QDir m_folder;
    QString m_canonical;
    QHash<QString, QByteArray> m_read; // by canonical path
    QHash<QString, Ahead> m_ahead;     // by canonical path, until read() takes them
};

} // namespace formats::pictures
