#pragma once

#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>

// The PDFs the programs write, read back as a reader sees them, through poppler-utils.
namespace pdffiles {

// The text of every page as laid out (pdftotext -layout), pages ended by form feeds; on failure a
// text that says so, which no check will take for a protocol.
QString text(const QString& file);

// A word of a page and where it stands, in points from the page's top left corner.
struct Word {
    QString text;
    QRectF box;
};

// The words of each page, in the order pdftotext finds them. Empty when the file cannot be read.
QList<QList<Word>> words(const QString& file);

// Where the words `phrase` (split at spaces) stand one after the other on a page: the page's index
// and the box around them; page -1 when they are on none.
struct Found {
    int page = -1;
    QRectF box;
};
Found findPhrase(const QList<QList<Word>>& pages, const QString& phrase);

// Each page drawn at `dpi` (pdftoppm). Empty when the file cannot be read.
QList<QImage> pages(const QString& file, int dpi);

// The pixels of `page` within `tolerance` of `colour` in each channel: how many, and the box
// around them (empty when none).
struct ColourArea {
    int pixels = 0;
    QRect box;
};
ColourArea colourArea(const QImage& page, QColor colour, int tolerance = 40);

} // namespace pdffiles
