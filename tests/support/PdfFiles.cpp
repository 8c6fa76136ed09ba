/*
 * Runs pdftotext and pdftoppm on a PDF and turns their output into text, word boxes or images. The
 * result of words() is what findPhrase() searches, and the images from pages() are what
 * colourArea() measures. Word boxes are in points and colour boxes in pixels, so comparing them
 * needs a factor of dpi / 72: at 144 dpi, 100 points are 200 pixels.
 */
#include "PdfFiles.h"

#include <QColor>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace pdffiles {

namespace {

// Standard output of a poppler tool, or nothing when it fails.
std::optional<QByteArray> run(const QString& program, const QStringList& arguments)
{
    QProcess p;
    p.start(program, arguments);
    // A tool that cannot start, runs over 60 seconds, crashes or returns a nonzero code counts as
    // failed; nullopt keeps that apart from a success with empty output.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        qWarning("%s failed: %s", qPrintable(program), p.readAllStandardError().constData());
        return std::nullopt;
    }
    return p.readAllStandardOutput();
}

} // namespace

QString text(const QString& file)
{
    const std::optional<QByteArray> out = run(u"pdftotext"_s, {u"-layout"_s, file, u"-"_s});
    return out ? QString::fromUtf8(*out) : u"<pdftotext failed on %1>"_s.arg(file);
}

QList<QList<Word>> words(const QString& file)
{
    const std::optional<QByteArray> out = run(u"pdftotext"_s, {u"-bbox"_s, file, u"-"_s});
    QList<QList<Word>> pages;
    if (!out)
        return pages;
    QXmlStreamReader xml(*out);
    while (!xml.atEnd()) {
        // False here means a closing tag, the end or an error. Going on after a closing tag climbs
        // back out, so the loop visits elements at every depth; atEnd() stops it on malformed XML
        // too, keeping the words read so far.
        if (!xml.readNextStartElement())
            continue;
        if (xml.name() == u"page"_s) {
            pages.append(QList<Word>());
        } else if (xml.name() == u"word"_s && !pages.isEmpty()) {
            // The attributes are read first, because readElementText() moves the reader on to the
            // closing tag.
            const QXmlStreamAttributes a = xml.attributes();
            const QPointF topLeft(a.value(u"xMin"_s).toDouble(), a.value(u"yMin"_s).toDouble());
            const QPointF bottomRight(a.value(u"xMax"_s).toDouble(), a.value(u"yMax"_s).toDouble());
            pages.last().append({xml.readElementText(), QRectF(topLeft, bottomRight)});
        }
    }
    return pages;
}

Found findPhrase(const QList<QList<Word>>& pages, const QString& phrase)
{
    const QStringList wanted = phrase.split(u' ', Qt::SkipEmptyParts);
    for (int page = 0; page < pages.size(); ++page) {
        const QList<Word>& w = pages.at(page);
        // With 5 words on the page and 2 wanted, i runs from 0 to 3. A phrase that continues on
        // the next page is not found.
        for (qsizetype i = 0; i + wanted.size() <= w.size(); ++i) {
            bool match = true;
            QRectF box;
            for (qsizetype k = 0; k < wanted.size() && match; ++k) {
                // Whole words are compared exactly, with case and punctuation. The box starts
                // null, so the first union is simply the first word's box.
                match = w.at(i + k).text == wanted.at(k);
                box = box.united(w.at(i + k).box);
            }
            if (match)
                return {page, box};
        }
    }
    return {};
}

QList<QImage> pages(const QString& file, int dpi)
{
    QTemporaryDir dir;
    QList<QImage> images;
    if (!dir.isValid() ||
        !run(u"pdftoppm"_s, {u"-r"_s, QString::number(dpi), u"-png"_s, file, dir.filePath(u"page"_s)}))
        return images;
    // pdftoppm numbers the pages with as many digits as the last one needs, so names sort in order.
    const QStringList names = QDir(dir.path()).entryList({u"page-*.png"_s}, QDir::Files, QDir::Name);
    // Loaded before `dir` goes out of scope and deletes the files. RGB32 gives colourArea() the
    // 32-bit pixels it reads.
    for (const QString& name : names)
        images.append(QImage(dir.filePath(name)).convertToFormat(QImage::Format_RGB32));
    return images;
}

ColourArea colourArea(const QImage& page, QColor colour, int tolerance)
{
    ColourArea area;
    // The limits start inside out, so the first matching pixel sets all four.
    int left = page.width(), top = page.height(), right = -1, bottom = -1;
    for (int y = 0; y < page.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(page.constScanLine(y));
        for (int x = 0; x < page.width(); ++x) {
            const QRgb p = line[x];
            // The tolerance is inclusive: with 40, a red of 200 accepts 160 to 240.
            if (qAbs(qRed(p) - colour.red()) > tolerance || qAbs(qGreen(p) - colour.green()) > tolerance ||
                qAbs(qBlue(p) - colour.blue()) > tolerance)
                continue;
            ++area.pixels;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    // Both corners are inclusive: columns 10 to 19 make a box 10 pixels wide.
    if (area.pixels > 0)
        area.box = QRect(QPoint(left, top), QPoint(right, bottom));
    return area;
}

} // namespace pdffiles
