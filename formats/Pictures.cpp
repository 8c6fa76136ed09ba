/*
 * Judges from a file's bytes whether they are a usable picture, and hands out the pictures of one
 * folder. check() decodes the bytes and problem() turns its verdict into a message. In
 * PictureFolder, resolve() turns a written name into a canonical path inside the folder, and that
 * path is the key of both hashes. readAhead() may fill m_ahead first, in parallel; read() takes
 * the entry from there or opens the file itself, and accepted bytes end up in m_read.
 */
#include "formats/Pictures.h"

#include "formats/Tr.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QtConcurrentMap>

using namespace Qt::StringLiterals;

namespace formats::pictures {

namespace {

// The formats offices keep their pictures in, as the readers name them, with the name people know.
struct Known {
    QByteArray format;
    QString name;
};
const QList<Known>& officeFormats()
{
    // The format strings are compared with QImageReader's own names, so they must be spelled its
    // way: "jpeg", not "jpg".
    static const QList<Known> formats{{"png", u"PNG"_s},   {"jpeg", u"JPEG"_s}, {"gif", u"GIF"_s}, {"bmp", u"BMP"_s},
                                      {"webp", u"WebP"_s}, {"tiff", u"TIFF"_s}, {"svg", u"SVG"_s}};
    return formats;
}

QString formatName(const QByteArray& format)
{
    for (const Known& known : officeFormats()) {
        if (known.format == format)
            return known.name;
    }
    return QString::fromLatin1(format).toUpper();
}

} // namespace

Check check(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    // No device name, no format given: the readers go by the bytes.
    QImageReader reader(&buffer);
    Check result;
    if (!reader.canRead()) {
        result.reason = reader.errorString();
        return result;
    }
    // Taken before the decode, so a damaged picture still carries the format that problem() names.
    result.format = reader.format();
    if (reader.read().isNull()) {
        result.kind = Check::Damaged;
        result.reason = reader.errorString();
        return result;
    }
    result.kind = Check::Picture;
    return result;
}

QByteArray formatOf(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader::imageFormat(&buffer);
}

QString problem(const QString& name, const Check& check)
{
    switch (check.kind) {
    case Check::Picture:
        return {};
    case Check::Damaged:
        // The three values go in with one arg() call, so a "%2" inside a file's name is not taken
        // for a placeholder.
        return Tr::tr("%1 is a %2 picture that does not read whole (%3)")
            .arg(name, formatName(check.format), check.reason);
    case Check::NoPicture:
        break;
    }
    QStringList names;
    for (const Known& known : officeFormats())
        names.append(known.name);
    QString text =
        Tr::tr("%1 is not a picture: no image reader knows its bytes (%2 are read)").arg(name, names.join(u", "_s));
    // A WebP file looks like unknown bytes where its plugin is absent, so the message also lists
    // the office formats without a reader.
    if (const QStringList missing = missingFormats(); !missing.isEmpty())
        text += Tr::tr("; this installation cannot read %1").arg(missing.join(u", "_s));
    return text;
}

QString suffix(const QByteArray& format)
{
    if (format.isEmpty())
        return u"bin"_s;
    if (format == "jpeg")
        return u"jpg"_s;
    return QString::fromLatin1(format);
}

QStringList missingFormats()
{
    const QList<QByteArray> supported = QImageReader::supportedImageFormats();
    QStringList missing;
    for (const Known& known : officeFormats()) {
        if (!supported.contains(known.format))
            missing.append(known.name);
    }
    return missing;
}

PictureFolder::PictureFolder(const QString& folder)
    : m_folder(folder), m_canonical(QFileInfo(folder).canonicalFilePath())
{
}

QString PictureFolder::resolve(const QString& written, QString& refusal) const
{
    const QString folder = QDir::toNativeSeparators(m_folder.path());
    // A file written on Windows names subfolders with backslashes.
    QString name = written;
    name.replace(u'\\', u'/');
    // On Linux "C:\a.png", by now "C:/a.png", does not count as absolute, and on Windows neither
    // does "C:a.png"; the letter and colon catch both.
    const bool drive = name.size() >= 2 && name.at(0).isLetter() && name.at(1) == u':';
    if (QDir::isAbsolutePath(name) || drive) {
        refusal = Tr::tr("\"%1\" is an absolute path; name a file inside the pictures folder %2").arg(written, folder);
        return {};
    }
    // Compared part by part: "a/../b.png" is refused, while "a..b.png" is an ordinary name.
    if (name.split(u'/').contains(u".."_s)) {
        refusal = Tr::tr("\"%1\" climbs out of the pictures folder %2 with \"..\"").arg(written, folder);
        return {};
    }
    const QFileInfo info(m_folder.filePath(name));
    if (!info.exists()) {
        refusal = Tr::tr("no file %1 in the pictures folder %2").arg(written, folder);
        return {};
    }
    if (!info.isFile()) {
        refusal = Tr::tr("%1 in the pictures folder %2 is not a file").arg(written, folder);
        return {};
    }
    const QString canonical = info.canonicalFilePath();
    // The closing slash keeps a sibling folder out: "/data/pics2/a.png" starts with "/data/pics"
    // but not with "/data/pics/". A folder that did not exist at construction has an empty
    // canonical path, which would make the prefix a bare "/", hence the emptiness test that
    // follows.
    const QString inside = m_canonical.endsWith(u'/') ? m_canonical : m_canonical + u'/';
    if (m_canonical.isEmpty() || !canonical.startsWith(inside)) {
        refusal = Tr::tr("%1 leads out of the pictures folder %2, to %3")
                      .arg(written, folder, QDir::toNativeSeparators(canonical));
        return {};
    }
    return canonical;
}

void PictureFolder::readAhead(const QStringList& names)
{
    QStringList paths;
    for (const QString& name : names) {
        QString refusal;
        const QString canonical = resolve(name, refusal);
        if (!canonical.isEmpty() && !m_read.contains(canonical) && !m_ahead.contains(canonical)) {
            // The empty entry marks the path as taken, so a file named twice in the list is read
            // once.
            m_ahead.insert(canonical, {});
            paths.append(canonical);
        }
    }
    // Each task fills its own Ahead and leaves the hashes alone; they change only before and after
    // this blocking call.
    const QList<Ahead> read = QtConcurrent::blockingMapped(paths, [](const QString& path) {
        Ahead ahead;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            ahead.readError = file.errorString();
            return ahead;
        }
        ahead.bytes = file.readAll();
        ahead.check = check(ahead.bytes);
        return ahead;
    });
    // blockingMapped() keeps the order of its input, so result i belongs to path i.
    for (qsizetype i = 0; i < paths.size(); ++i)
        m_ahead[paths.at(i)] = read.at(i);
}

QByteArray PictureFolder::read(const bank::Question& question, const QString& column, const QString& written,
                               Problems& problems)
{
    auto refuse = [&](const QString& what) {
        problems.add(question.where(), column, what, question.line);
        return QByteArray();
    };
    QString refusal;
    const QString canonical = resolve(written, refusal);
    if (canonical.isEmpty())
        return refuse(refusal);
    if (const auto known = m_read.constFind(canonical); known != m_read.cend())
        return *known;
    Ahead file;
    if (const auto ahead = m_ahead.constFind(canonical); ahead != m_ahead.cend()) {
        file = *ahead;
    } else {
        QFile f(canonical);
        if (!f.open(QIODevice::ReadOnly))
            file.readError = f.errorString();
        else
            file.bytes = f.readAll();
        // After a failed open this judges empty bytes, but readError is looked at first and gives
        // the message.
        file.check = check(file.bytes);
    }
    if (!file.readError.isEmpty())
        return refuse(
            Tr::tr("cannot read %1: %2").arg(QDir::toNativeSeparators(m_folder.filePath(written)), file.readError));
    if (const QString why = problem(written, file.check); !why.isEmpty())
        return refuse(why);
    // The accepted bytes move to m_read. A refused file that was read ahead keeps its entry here,
    // so another question naming it gets the same answer without opening it again.
    m_ahead.remove(canonical);
    m_read.insert(canonical, file.bytes);
    return file.bytes;
}

} // namespace formats::pictures
