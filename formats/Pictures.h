#pragma once

#include "formats/Problems.h"
#include "formats/QuestionRows.h"

#include <QByteArray>
#include <QDir>
#include <QHash>
#include <QString>

// The pictures of the ticket exam's questions, as files bring them.
namespace formats::pictures {

// Why `bytes` are not an image Qt can read, in the reader's words; empty when they are one.
QString imageProblem(const QByteArray& bytes);

// The pictures of a file, read from one folder: each named by a path inside it. A name that is
// absolute, that climbs out with "..", or that leads out of the folder through a symbolic link
// is refused, and so is a file that is missing or not an image Qt can read. Each file is read once.
class PictureFolder {
public:
    explicit PictureFolder(const QString& folder);
    // The picture `name` in the folder; on a problem, adds it to `problems` (in the column
    // `column` of `question`'s row) and returns nothing.
    QByteArray read(const bank::Question& question, const QString& column, const QString& name, Problems& problems);
    // The different picture files read.
    qsizetype files() const { return m_read.size(); }

private:
    QDir m_folder;
    QString m_canonical;
    QHash<QString, QByteArray> m_read; // by canonical path
};

} // namespace formats::pictures
