#pragma once

#include "formats/Problems.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <thread>

// Spreadsheet files as RFC 4180 CSV, parsed and quoted by libcsv. What a Russian-locale office
// program saves is read as it comes: semicolons, commas or tabs; UTF-8 with or without a
// byte-order mark, or Windows-1251; quoted fields holding delimiters, quotes and line breaks.
namespace formats::csv {

enum class Encoding {
    Detect, // UTF-8 when the file is valid UTF-8 (or starts with its byte-order mark), else Windows-1251
    Utf8,
    Windows1251,
};

// "utf-8", "windows-1251" and their usual spellings; false for any other name.
bool encodingFromName(const QString& name, Encoding& encoding);
QString encodingName(Encoding encoding);

// A file that cannot be read as CSV; line is the file's line (1-based), 0 for the whole file, and
// row the record's row as a spreadsheet shows it (0: the same as the line).
struct Error {
    Error(qint64 atLine, QString text, QString columnName = {}, qint64 atRow = 0)
        : line(atLine), message(std::move(text)), column(std::move(columnName)), row(atRow)
    {
    }
    qint64 line = 0;
    QString message;
    QString column; // the header's name of the column at fault, when there is one
    qint64 row = 0;
};

// The error as a problem of the file: its line (or the whole file) and its column.
void addTo(Problems& problems, const Error& error);

struct Record {
    qint64 line = 0; // the line the record starts on
    // A field left empty without quotes is a null string; a quoted empty field ("") is empty but
    // not null, so that a value and its absence both survive a round trip.
    QStringList fields;
    // The row a spreadsheet shows it in: every record is one row, blank ones too, however many
    // line breaks its quoted fields hold.
    qint64 row = 0;
};

struct Table {
    QStringList header;
    qint64 headerLine = 1;
    QList<Record> records; // without the header; rows with no text at all are left out
    char delimiter = ';';
    Encoding encoding = Encoding::Utf8;
};

// Parses a whole file. The header is the first row that is not blank; the delimiter is whichever
// of ';', ',' and tab splits it into the most of `knownColumns` (compared without regard to case),
// unless `delimiter` names one (0: detect it).
// A quote that is opened and never closed, or text after a closing quote, is an Error with its
// line; so are bytes that are not UTF-8 when the encoding is forced to it or the file starts with
// its byte-order mark. A file with a UTF-16 byte-order mark is read as UTF-16.
Table read(const QByteArray& bytes, Encoding encoding, const QStringList& knownColumns, char delimiter = 0);

// How read() and RecordStream take a file, settled before its first record: the encoding its
// fields are decoded from (never Detect) and the delimiter. Lets a window show what was detected
// before anything is read. An Error only for a file that starts as UTF-16 and is not.
struct Reading {
    Encoding encoding = Encoding::Utf8;
    char delimiter = ';';
};
Reading settle(const QByteArray& bytes, Encoding encoding, const QStringList& knownColumns, char delimiter = 0);

// Parses a file on a thread of its own and hands its records over in batches as they are read, so
// that the caller's work on them (checking, writing) runs beside the parse. The same reading as
// read(), the header being the first record.
class RecordStream {
public:
    RecordStream(QByteArray bytes, Encoding encoding, QStringList knownColumns, char delimiter = 0);
    // Stops the parse if it still runs.
    ~RecordStream();
    RecordStream(const RecordStream&) = delete;
    RecordStream& operator=(const RecordStream&) = delete;

    // The next records in file order (waiting for them); empty at the end. A fault of the file is
    // thrown as an Error where it stands, after every record before it was handed over.
    QList<Record> next();

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;
    std::thread m_thread;
};

// Where each wanted column stands in a header: the field index, or -1 for an optional column
// that is missing. Header names are trimmed and compared without regard to case. A required column
// that is missing, a name given twice, an empty name or a name not in `required` + `optional`
// is an Error on the header's line.
QList<int> mapHeader(const Table& table, const QStringList& required, const QStringList& optional);

// Builds a CSV file in UTF-8 with a byte-order mark and CRLF line ends (what a spreadsheet
// opens in columns on a double-click). A field is quoted only when it needs it: it holds the
// delimiter, a quote or a line break, starts or ends with a blank, or is empty but not null.
class Writer {
public:
    enum class Start { ByteOrderMark, Plain };
    // A text for another program's standard input starts Plain: a byte-order mark is a file's.
    explicit Writer(char delimiter, Start start = Start::ByteOrderMark);
    void writeRow(const QStringList& fields);
    QByteArray& bytes() { return m_bytes; }

private:
    // Appends `text` in UTF-8; returns whether it holds the delimiter, a quote or a line break.
    bool appendUtf8(QStringView text);

    char m_delimiter;
    QByteArray m_bytes;
    QByteArray m_quoted;
};

// The delimiter an option names: ";", ",", or a tab given as "tab", "\t" or the character itself.
bool delimiterFromName(const QString& name, char& delimiter);

} // namespace formats::csv
