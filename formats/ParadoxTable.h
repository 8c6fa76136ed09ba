#pragma once

#include <QList>
#include <QString>
#include <array>
#include <cstdio>
#include <memory>
#include <optional>

// Reading the table files (.DB) of the program this one replaces, through pxlib. The file is
// opened for reading only and checked whole before pxlib sees it: pxlib trusts the header, so a
// damaged or hostile file is refused here with a message naming it, never handed on.
namespace formats::paradox {

// A file that cannot be read as a table, or a value in it that cannot be turned into text. The
// message names the file (and the row and column, for a value).
struct TableError {
    QString message;
};

// The field types of the format (the type byte of a field description).
enum FieldType : unsigned char {
    Alpha = 0x01,
    Date = 0x02,
    Short = 0x03,
    Long = 0x04,
    Currency = 0x05,
    Number = 0x06,
    Logical = 0x09,
    Memo = 0x0C,
    Blob = 0x0D,
    FormattedMemo = 0x0E,
    Ole = 0x0F,
    Graphic = 0x10,
    Time = 0x14,
    Timestamp = 0x15,
    AutoIncrement = 0x16,
    Bcd = 0x17,
    Bytes = 0x18,
};

struct Field {
    QString name;
    unsigned char type = 0;
    int size = 0;     // bytes in the record
    int decimals = 0; // digits after the point, for a BCD number
};

// The text of a value as the exam tables hold it, or nothing for an empty (null) field.
using Value = std::optional<QString>;

class Table {
public:
    // Opens `path` read-only and checks it: a data table, not encrypted, its header agreeing with
    // the file's size and with the records its blocks hold, its memo file present when a field
    // needs one. Text is decoded from `codePage` when given (non-zero), else from the code page
    // the header names. Raises TableError.
    explicit Table(const QString& path, int codePage = 0);
    ~Table();
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    QString path() const { return m_path; }
    const QList<Field>& fields() const { return m_fields; }
    // Position of the field with this name (case-insensitive), or -1.
    int indexOf(const QString& name) const;
    int recordCount() const { return m_records; }
    // The code page of the header (0 when it names none) and the one text is decoded from.
    int headerCodePage() const { return m_headerCodePage; }
    int codePage() const { return m_codePage; }

    // Reads record `row` (0-based, in file order) and turns the fields at `columns` into text:
    // alpha text decoded from the code page, numbers as plain decimal text, a logical
    // as "-1" or "0", a date as dd.MM.yyyy, a time as hh:mm:ss. Raises TableError naming the file,
    // the row (1-based) and the column for a byte outside the code page or a type that is not read
    // (memo and binary data).
    QList<Value> read(int row, const QList<int>& columns);
    // The same into `values`, whose storage is reused from row to row.
    void read(int row, const QList<int>& columns, QList<Value>& values);

    // Whether `codePage` can be decoded here.
    static bool knownCodePage(int codePage);

private:
    void check(const QByteArray& head, qint64 fileSize);
    QString decode(const char* bytes, int size, int row, int column) const;
    [[noreturn]] void fail(const QString& what) const;
    QString where(int row, int column) const;

    struct Pxlib;
    QString m_path;
    QString m_native;
    struct CloseFile {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    // Declared before pxlib's document, which reads it until it is gone.
    std::unique_ptr<std::FILE, CloseFile> m_file;
    std::unique_ptr<Pxlib> m_px;
    QList<Field> m_fields;
    QList<int> m_offsets; // of each field in a record
    int m_records = 0;
    int m_recordSize = 0;
    int m_headerCodePage = 0;
    int m_codePage = 0;
    bool m_hasMemo = false;
    // The character of each byte of the code page (0: none); empty when the table names none.
    std::optional<std::array<char16_t, 256>> m_decoder;
    // The chain of data blocks, in the order of the records: where each block's records start in
    // the file, and the row of its first record.
    struct Block {
        qint64 offset = 0;
        int firstRow = 0;
        int records = 0;
    };
    QList<Block> m_blocks;
    qsizetype m_cached = -1; // the block whose records m_blockData holds
    QByteArray m_blockData;
};

} // namespace formats::paradox
