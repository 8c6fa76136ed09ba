#include "formats/Pictures.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

using namespace Qt::StringLiterals;

namespace formats::pictures {

QString imageProblem(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Decoded whole: a picture cut short or damaged past its header fails here, not in the exam.
    if (reader.read().isNull())
        return reader.errorString();
    return {};
}

PictureFolder::PictureFolder(const QString& folder)
    : m_folder(folder), m_canonical(QFileInfo(folder).canonicalFilePath())
{
}

QByteArray PictureFolder::read(const bank::Question& question, const QString& column, const QString& written,
                               Problems& problems)
{
    const QString folder = QDir::toNativeSeparators(m_folder.path());
    auto refuse = [&](const QString& what) {
        problems.add(question.where(), column, what, question.line);
        return QByteArray();
    };
    // A file written on Windows names subfolders with backslashes.
    QString name = written;
    name.replace(u'\\', u'/');
    const bool drive = name.size() >= 2 && name.at(0).isLetter() && name.at(1) == u':';
    if (QDir::isAbsolutePath(name) || drive)
        return refuse(u"\"%1\" is an absolute path; name a file inside the pictures folder %2"_s.arg(written, folder));
    if (name.split(u'/').contains(u".."_s))
        return refuse(u"\"%1\" climbs out of the pictures folder %2 with \"..\""_s.arg(written, folder));
    const QFileInfo info(m_folder.filePath(name));
    if (!info.exists())
        return refuse(u"no file %1 in the pictures folder %2"_s.arg(written, folder));
    if (!info.isFile())
        return refuse(u"%1 in the pictures folder %2 is not a file"_s.arg(written, folder));
    const QString canonical = info.canonicalFilePath();
    const QString inside = m_canonical.endsWith(u'/') ? m_canonical : m_canonical + u'/';
    if (m_canonical.isEmpty() || !canonical.startsWith(inside))
        return refuse(u"%1 leads out of the pictures folder %2, to %3"_s.arg(written, folder,
                                                                             QDir::toNativeSeparators(canonical)));
    if (const auto known = m_read.constFind(canonical); known != m_read.cend())
        return *known;
    QFile file(canonical);
    if (!file.open(QIODevice::ReadOnly))
        return refuse(u"cannot read %1: %2"_s.arg(QDir::toNativeSeparators(info.filePath()), file.errorString()));
    const QByteArray bytes = file.readAll();
    if (const QString why = imageProblem(bytes); !why.isEmpty())
        return refuse(u"%1 is not an image Qt can read (%2)"_s.arg(written, why));
    m_read.insert(canonical, bytes);
    return bytes;
}

} // namespace formats::pictures
