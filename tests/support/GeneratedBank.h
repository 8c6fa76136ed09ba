#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// A ticket bank made up for tests and benchmarks, shaped like the bank offices hold: 40 tickets of
// 20 questions; 2 options for 18 questions, 3 for 656, 4 for 124 and 5 for 2; 548 questions with a
// picture of 604 x 225 pixels, 24 pictures shown by two questions; most pictures WebP (many of
// them named .jpg, as offices keep them), some JPEG, PNG, BMP, TIFF and SVG, some in a subfolder;
// texts with «», –, —, no-break spaces, line breaks and a character beyond the BMP, up to 1 000
// characters (a comment of 4 000); a missing option between two given ones, empty texts beside
// missing ones. Every picture is drawn and encoded here. The same seed makes the same bank.
namespace generatedbank {

inline constexpr int kTickets = 40;
inline constexpr int kNumbers = 20;
inline constexpr int kWithPicture = 548;
inline constexpr int kSharedPictures = 24;
inline constexpr int kPictureWidth = 604;
inline constexpr int kPictureHeight = 225;

struct Question {
    int ticket = 0;
    int number = 0;
    QString text;
    QStringList answers; // Answer1..Answer5; a null string: no value, an empty one: an empty text
    int right = 0;
    QString picture; // the picture's file in the pictures folder; empty for none
    QString comment; // null: no comment
};

struct Bank {
    QList<Question> questions;          // by ticket and number
    QMap<QString, QByteArray> pictures; // by file name, subfolders with '/'
};

// The whole bank; pictures are encoded once per seed and process.
const Bank& bank(unsigned seed = 20261215);

// Writes `questions` as import-tickets reads them (UTF-8, ";", every text field quoted, a missing
// value as an empty cell) to `csvFile`, and every picture of the bank into `pictureFolder`.
// Returns false when a file cannot be written.
bool write(const Bank& bank, const QList<Question>& questions, const QString& csvFile, const QString& pictureFolder);

} // namespace generatedbank
