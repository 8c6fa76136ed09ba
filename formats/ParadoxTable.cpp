/*
 * Turns the records of a Paradox table into text values. Construction opens the file, checks the
 * header and the whole chain of data blocks, settles the code page, and only then hands the same
 * open file to pxlib, whose counts must agree with the checked ones. Reading a row afterwards
 * finds the record through the block list built by that check and uses pxlib just to convert the
 * bytes of a field. Problems with the file or its contents are thrown as TableError. A read can
 * replace the cached block and move the shared file position, so reads of one table depend on
 * common state.
 */
#include "formats/ParadoxTable.h"

#include "formats/Tr.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QSet>
#include <QStringDecoder>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

// pxlib's header declares C functions without saying so.
extern "C" {
#include <paradox.h>
}

using namespace Qt::StringLiterals;

namespace formats::paradox {

namespace {

// The fixed part of the header and, in files of format 4.0 and later, the data header after it.
constexpr int kCommonHeader = 0x58;
constexpr int kDataHeader = 0x78;
// Each data block starts with the numbers of the next and previous block and the size of its
// records after the first.
constexpr int kBlockHeader = 6;
// pxlib reads the header's 16-bit sizes and block numbers as signed: larger ones it cannot use.
constexpr int kMaxShort = 0x7fff;
// The day number pxlib adds to a date (days since 1 January of year 1) to make a Julian day.
constexpr long kJulianDayOfYearOne = 1721425;

// The cast matters where char is signed: byte 0xFF must come out as 255, not as a huge number made
// from -1. The caller has to make sure the offset lies inside the array.
unsigned u8(const QByteArray& b, int at)
{
    return static_cast<unsigned char>(b.at(at));
}
// Low byte first: the bytes 34 12 give 0x1234. The shift binds tighter than the bitwise or, so
// just the second byte is moved up.
unsigned u16(const QByteArray& b, int at)
{
    return u8(b, at) | u8(b, at + 1) << 8;
}
// Two 16-bit halves, the low one first: the bytes 01 00 02 00 give 0x00020001.
quint32 u32(const QByteArray& b, int at)
{
    return u16(b, at) | quint32(u16(b, at + 2)) << 16;
}

// The size a field of a fixed-size type has in a record, 0 for a type whose size the header gives,
// -1 for a type the format does not know.
int fixedSize(unsigned type)
{
    // The result drives the checks on the header: a positive size must match the size byte there
    // (Bcd apart), 0 means the size byte is the real size, and -1 rejects the table.
    switch (type) {
    case Short:
        return 2;
    case Date:
    case Long:
    case Time:
    case AutoIncrement:
        return 4;
    case Currency:
    case Number:
    case Timestamp:
        return 8;
    case Logical:
        return 1;
    case Bcd:
        return 17; // whatever the header gives: it counts digits after the point there
    case Alpha:
    case Bytes:
    case Memo:
    case Blob:
    case FormattedMemo:
    case Ole:
    case Graphic:
        return 0;
    default:
        return -1;
    }
}

// Fields of these types make the table depend on its .MB file. Bytes is not among them, as its
// data sits in the record itself.
bool isMemoType(unsigned type)
{
    return type == Memo || type == Blob || type == FormattedMemo || type == Ole || type == Graphic;
}

// Returns null on failure, with the cause in errno for the constructor's message. Binary mode
// keeps offsets and byte counts exact on Windows, and the wide call there accepts names outside
// the system code page.
std::FILE* openForReading(const QString& path)
{
#ifdef Q_OS_WIN
    return _wfopen(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(path).utf16()), L"rb");
#else
    return std::fopen(QFile::encodeName(path).constData(), "rb");
#endif
}

// A failed seek gives an empty array and a read past the end a shorter one, so callers compare the
// size with what they asked for. It moves the position of the file that pxlib also uses.
QByteArray readAt(std::FILE* file, qint64 offset, qint64 size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    if (std::fseek(file, long(offset), SEEK_SET) != 0)
        return {};
    const size_t got = std::fread(bytes.data(), 1, size_t(size), file);
    bytes.resize(qsizetype(got));
    return bytes;
}

// Builds the name the decoder is looked up by: 1251 becomes windows-1251, 866 becomes IBM866.
QString decoderName(int codePage)
{
    if (codePage == 874 || (codePage >= 1250 && codePage <= 1258))
        return u"windows-%1"_s.arg(codePage);
    return u"IBM%1"_s.arg(codePage);
}

// The character of each byte in a single-byte code page, 0 for a byte the code page leaves
// undefined. ICU turns such a byte (0x98 in 1251) into a C1 control character or the replacement
// character; no text of the old program holds either. Empty for a code page that is unknown here
// or not a single-byte one.
std::optional<std::array<char16_t, 256>> codeTable(int codePage)
{
    QStringDecoder decoder(decoderName(codePage).toLatin1().constData(), QStringDecoder::Flag::Stateless);
    if (codePage <= 0 || !decoder.isValid())
        return std::nullopt;
    std::array<char16_t, 256> table{};
    int defined = 0;
    // Byte 0 is left out and keeps the entry 0, which already means undefined.
    for (int b = 1; b < 256; ++b) {
        const char byte = char(b);
        // Each byte must be judged alone; a lead byte of a multi-byte code page would otherwise
        // affect the next one.
        decoder.resetState();
        const QString one = decoder.decode(QByteArrayView(&byte, 1));
        if (decoder.hasError() || one.size() != 1 || (one.at(0).unicode() >= 0x80 && one.at(0).unicode() <= 0x9f) ||
            one.at(0) == QChar::ReplacementCharacter)
            continue;
        table[size_t(b)] = one.at(0).unicode();
        ++defined;
    }
    // Nearly every byte stands for a character of its own in the code pages of these tables.
    if (defined < 240)
        return std::nullopt;
    return table;
}

QString plainNumber(double value)
{
    // Negative zero also compares equal to 0, so it is written as 0 and not as -0.
    if (value == 0)
        return u"0"_s;
    // The fewest digits that read back as the same double, without an exponent: 0.1 stays 0.1, and
    // 1e20 is written out with its twenty zeros.
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

// Day 1 becomes Julian day 1721426, which is 01.01.0001.
QString dateText(long days)
{
    int year = 0, month = 0, day = 0;
    PX_SdnToGregorian(days + kJulianDayOfYearOne, &year, &month, &day);
    return u"%1.%2.%3"_s.arg(day, 2, 10, QChar(u'0')).arg(month, 2, 10, QChar(u'0')).arg(year, 4, 10, QChar(u'0'));
}

// Parts of a second are dropped: 3723500 ms is 3723 s, which gives 01:02:03. Hours are not wrapped
// at 24.
QString timeText(long milliseconds)
{
    const long seconds = milliseconds / 1000;
    return u"%1:%2:%3"_s.arg(qlonglong(seconds / 3600), 2, 10, QChar(u'0'))
        .arg(qlonglong(seconds / 60 % 60), 2, 10, QChar(u'0'))
        .arg(qlonglong(seconds % 60), 2, 10, QChar(u'0'));
}

} // namespace

// pxlib's document and the last error it reported, kept out of the header (paradox.h is C).
struct Table::Pxlib {
    pxdoc_t* doc = nullptr;
    QString lastError;

    // The document is closed and deleted here, also when the Table constructor throws after
    // creating it. The file itself belongs to the table's m_file.
    ~Pxlib()
    {
        if (doc) {
            PX_close(doc);
            PX_delete(doc);
        }
    }

    // Static, because pxlib calls it as a plain C function; the object arrives through the data
    // pointer given to PX_new3, so it must stay at one address as long as the document lives. A
    // later message replaces an earlier one.
    static void onError(pxdoc_t* doc, int /*level*/, const char* message, void* data)
    {
        Q_UNUSED(doc);
        static_cast<Pxlib*>(data)->lastError = QString::fromLocal8Bit(message);
    }

    // pxlib hands out memory from its own allocator: this copies it and gives it back.
    QByteArray take(char* value) const
    {
        if (!value)
            return {};
        // Copies up to the first zero byte, and must do so before the memory is given back on the
        // next line.
        QByteArray bytes(value);
        doc->free(doc, value);
        return bytes;
    }
};

// Builds the whole table to get the answer, so a code page counts as known exactly when the
// constructor can decode with it.
bool Table::knownCodePage(int codePage)
{
    return codeTable(codePage).has_value();
}

// A codePage of 0 means the one named in the header. The order of the steps is binding: the header
// is checked before pxlib sees the file, and a TableError from any step leaves no table behind.
Table::Table(const QString& path, int codePage) : m_path(path), m_native(QDir::toNativeSeparators(path))
{
    m_file.reset(openForReading(path));
    if (!m_file)
        fail(formats::Tr::tr("cannot be opened for reading: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
    const qint64 fileSize = QFileInfo(path).size();
    // One read of at most 32767 bytes is enough, since the check refuses any header larger than
    // that.
    check(readAt(m_file.get(), 0, std::min<qint64>(fileSize, kMaxShort)), fileSize);

    // A code page given by the caller wins over the header's. If both are 0, m_decoder stays empty
    // and only plain ASCII text can be decoded.
    m_codePage = codePage != 0 ? codePage : m_headerCodePage;
    if (m_codePage != 0) {
        if (!knownCodePage(m_codePage))
            fail(formats::Tr::tr("is in code page %1, which cannot be decoded here: give another with --codepage")
                     .arg(m_codePage));
        m_decoder = *codeTable(m_codePage);
    }

    // pxlib is started once per process, when the first table gets this far; the initialisation of
    // a local static is also guarded between threads.
    static const bool booted = [] {
        PX_boot();
        return true;
    }();
    Q_UNUSED(booted);
    m_px = std::make_unique<Pxlib>();
    m_px->doc = PX_new3(Pxlib::onError, nullptr, nullptr, nullptr, m_px.get());
    if (!m_px->doc)
        fail(formats::Tr::tr("cannot be read: out of memory"));
    // The check left the file position at the last block header it read; pxlib is given the file
    // from its start.
    std::rewind(m_file.get());
    if (PX_open_fp(m_px->doc, m_file.get()) < 0)
        fail(formats::Tr::tr("is not a Paradox table: %1").arg(m_px->lastError));
    // Reading takes offsets and sizes from the checked header and passes the bytes to pxlib, so
    // both must see the same layout.
    if (PX_get_num_fields(m_px->doc) != m_fields.size() || PX_get_num_records(m_px->doc) != m_records ||
        PX_get_recordsize(m_px->doc) != m_recordSize)
        fail(formats::Tr::tr("cannot be read: its header reads differently in pxlib"));
    if (m_hasMemo) {
        const QFileInfo info(path);
        // Just the last suffix is cut off: for a.b.db the memo file sought is a.b.MB.
        const QString base = info.completeBaseName();
        QString memo;
        // The directory is searched rather than the name tried directly, so that table.mb is found
        // for TABLE.DB on a file system that tells case apart. Only the presence of the file
        // matters here.
        for (const QString& name : info.dir().entryList(QDir::Files | QDir::Hidden)) {
            if (name.compare(base + u".MB"_s, Qt::CaseInsensitive) == 0)
                memo = info.dir().filePath(name);
        }
        if (memo.isEmpty())
            fail(formats::Tr::tr("has memo fields, but its memo file %1 is missing")
                     .arg(QDir::toNativeSeparators(info.dir().filePath(base + u".MB"_s))));
    }
}

// pxlib leaves a file it was given open: m_file closes it after the document.
Table::~Table() = default;

// Puts the path in front of the text, so messages passed in start with a verb, as in "is
// truncated". It always throws, and the code after a failed check relies on not being reached.
void Table::fail(const QString& what) const
{
    throw TableError{m_native + u' ' + what};
}

// The header, checked against the file before pxlib reads it.
void Table::check(const QByteArray& head, qint64 fileSize)
{
    // The fields below are fetched at fixed offsets without a check of their own, so this size
    // test must come first.
    if (head.size() < kCommonHeader)
        fail(formats::Tr::tr("is not a Paradox table: %1 bytes are too few for a table header").arg(fileSize));
    // Everything is read as unsigned, so an oversized value shows up as too large in the tests
    // below instead of as a negative number.
    const unsigned recordSize = u16(head, 0x00);
    const unsigned headerSize = u16(head, 0x02);
    const unsigned fileType = u8(head, 0x04);
    const unsigned blockKb = u8(head, 0x05);
    const quint32 numRecords = u32(head, 0x06);
    const unsigned fileBlocks = u16(head, 0x0C);
    const unsigned firstBlock = u16(head, 0x0E);
    const unsigned numFields = u16(head, 0x21);
    const unsigned version = u8(head, 0x39);

    if (version < 3 || version > 12)
        fail(formats::Tr::tr("is not a Paradox table: unknown format version %1").arg(version));
    if (fileType > 8)
        fail(formats::Tr::tr("is not a Paradox table: unknown file type %1").arg(fileType));
    if (fileType != 0 && fileType != 2)
        fail(formats::Tr::tr("is not a Paradox table but one of its index files (file type %1)").arg(fileType));
    if (blockKb < 1 || blockKb > 32)
        fail(formats::Tr::tr("is not a Paradox table: blocks of %1 KB").arg(blockKb));
    // The field descriptions start at byte 120 when the version byte is 5 or more, and at byte 88
    // otherwise.
    const int fieldInfo = version >= 5 ? kDataHeader : kCommonHeader;
    if (head.size() < fieldInfo)
        fail(formats::Tr::tr("is truncated: %1 bytes are too few for its header").arg(fileSize));

    quint32 encryption = u32(head, 0x25);
    // This value is a marker: the one that counts is then at 0x5C, a place that exists only with
    // the data header, so an older table with the marker passes as not encrypted.
    if (encryption == 0xFF00FF00u)
        encryption = version >= 5 ? u32(head, 0x5C) : 0;
    if (encryption != 0)
        fail(formats::Tr::tr(
            "is protected by a password (encrypted): remove the password in the old program and try again"));

    if (numFields == 0 || numFields > 255)
        fail(formats::Tr::tr("is not a Paradox table: %1 fields").arg(numFields));
    if (recordSize == 0 || recordSize > kMaxShort)
        fail(formats::Tr::tr("is not a Paradox table: records of %1 bytes").arg(recordSize));
    const int tableNameSize = version == 12 ? 261 : 79;
    // The names follow a type and size pair per field, 4 bytes, 4 more per field, and the table
    // name. With 3 fields and version 5 that is 120 + 6 + 4 + 12 + 79 = 221.
    const qint64 namesAt = fieldInfo + 2 * qint64(numFields) + 4 + 4 * qint64(numFields) + tableNameSize;
    if (headerSize > kMaxShort || headerSize < namesAt)
        fail(formats::Tr::tr("is not a Paradox table: a header of %1 bytes cannot hold %2 fields")
                 .arg(headerSize)
                 .arg(numFields));
    // The header must fit both the file and the bytes actually read, because the loops below work
    // on those bytes.
    if (qint64(headerSize) > fileSize || qsizetype(headerSize) > head.size())
        fail(formats::Tr::tr("is truncated: its header alone takes %1 bytes, the file has %2")
                 .arg(headerSize)
                 .arg(fileSize));

    // Field descriptions: type and size, then the names, each ending in a zero byte.
    int sum = 0;
    // The running sum is the offset of the next field: an alpha field of 20 bytes, a Long and a
    // Date get the offsets 0, 20 and 24, and a record of 28.
    for (unsigned i = 0; i < numFields; ++i) {
        const unsigned type = u8(head, fieldInfo + 2 * int(i));
        const int size = int(u8(head, fieldInfo + 2 * int(i) + 1));
        const int fixed = fixedSize(type);
        if (fixed < 0)
            fail(formats::Tr::tr("is not a Paradox table: field %1 has the unknown type 0x%2")
                     .arg(i + 1)
                     .arg(type, 2, 16, QChar(u'0')));
        // Bcd is exempt because its size byte holds the number of decimals, which is kept
        // separately below.
        if (fixed > 0 && type != Bcd && size != fixed)
            fail(formats::Tr::tr("is damaged: field %1 of type 0x%2 takes %3 bytes instead of %4")
                     .arg(i + 1)
                     .arg(type, 2, 16, QChar(u'0'))
                     .arg(size)
                     .arg(fixed));
        if (fixed == 0 && (size == 0 || (isMemoType(type) && size <= 10)))
            fail(formats::Tr::tr("is damaged: field %1 has a size of %2 bytes").arg(i + 1).arg(size));
        Field field;
        field.type = static_cast<unsigned char>(type);
        field.size = fixed > 0 ? fixed : size;
        field.decimals = type == Bcd ? size : 0;
        m_offsets.append(sum);
        sum += field.size;
        m_hasMemo = m_hasMemo || isMemoType(type);
        m_fields.append(field);
    }
    // Equality here guarantees that every field lies inside its record, which reading relies on
    // when it points into the block data.
    if (unsigned(sum) != recordSize)
        fail(formats::Tr::tr("is damaged: its header gives records of %1 bytes, its fields take %2")
                 .arg(recordSize)
                 .arg(sum));
    int at = int(namesAt);
    for (Field& field : m_fields) {
        // A name must end before the header does. An empty name is accepted, and the next one
        // starts right after the zero byte.
        const int end = head.indexOf('\0', at);
        if (end < 0 || end >= int(headerSize))
            fail(formats::Tr::tr("is damaged: its field names run past its header"));
        // Names are plain Latin letters in practice; anything else is kept byte for byte.
        field.name = QString::fromLatin1(head.mid(at, end - at));
        at = end + 1;
    }
    m_headerCodePage = version >= 5 ? int(u16(head, 0x6A)) : 0;

    // The blocks the header promises must be in the file, and the chain of data blocks must hold
    // exactly the records it counts.
    const qint64 blockSize = qint64(blockKb) * 1024;
    // At least one record has to fit beside the block header: a block of 1 KB leaves 1018 bytes.
    if (recordSize > blockSize - kBlockHeader)
        fail(formats::Tr::tr("is damaged: records of %1 bytes do not fit in its blocks of %2")
                 .arg(recordSize)
                 .arg(blockSize));
    if (fileBlocks > kMaxShort || firstBlock > kMaxShort)
        fail(formats::Tr::tr("is damaged: it claims %1 blocks").arg(std::max(fileBlocks, firstBlock)));
    // With a header of 2048 bytes and 3 blocks of 4096, the file needs 14336 bytes. A longer file
    // is accepted.
    const qint64 needed = qint64(headerSize) + qint64(fileBlocks) * blockSize;
    if (needed > fileSize)
        fail(formats::Tr::tr(
                 "is truncated: its header promises %1 blocks of %2 bytes (%3 bytes in all), the file has %4")
                 .arg(fileBlocks)
                 .arg(blockSize)
                 .arg(needed)
                 .arg(fileSize));
    // The count is stored as an int further down.
    if (numRecords > quint32(INT32_MAX))
        fail(formats::Tr::tr("is damaged: its header counts %1 records").arg(numRecords));
    qint64 counted = 0;
    QSet<unsigned> seen;
    // Blocks are numbered from 1 and 0 ends the chain, so a table whose first block is 0 has no
    // records and skips the loop.
    for (unsigned block = firstBlock; block != 0;) {
        if (block > fileBlocks)
            fail(formats::Tr::tr("is damaged: it links to block %1 of %2").arg(block).arg(fileBlocks));
        // Without this test a chain that links back to itself would never end.
        if (seen.contains(block))
            fail(formats::Tr::tr("is damaged: its block %1 is linked twice").arg(block));
        seen.insert(block);
        const QByteArray header = readAt(m_file.get(), headerSize + (block - 1) * blockSize, kBlockHeader);
        if (header.size() != kBlockHeader)
            fail(formats::Tr::tr("is truncated: block %1 cannot be read").arg(block));
        // The stored size leaves out one record and is signed. With records of 100 bytes, 900
        // means 1000 bytes or 10 records, and -100 means an empty block.
        const int used = static_cast<qint16>(u16(header, 4)) + int(recordSize);
        if (used < 0 || used % int(recordSize) != 0 || used > blockSize - kBlockHeader)
            fail(formats::Tr::tr("is damaged: block %1 claims %2 bytes of records").arg(block).arg(used));
        // Keeps where the records start, the row number of the first one and how many there are.
        // The row number fits an int: at most 32767 blocks of less than 32 KB each stay below 2^30
        // records.
        m_blocks.append({headerSize + (block - 1) * blockSize + kBlockHeader, int(counted), used / int(recordSize)});
        counted += used / int(recordSize);
        block = u16(header, 0);
    }
    // Together with the walk above, this puts each row from 0 to the count less one in exactly one
    // block.
    if (counted != qint64(numRecords))
        fail(formats::Tr::tr("is damaged: its header counts %1 records, its blocks hold %2")
                 .arg(numRecords)
                 .arg(counted));
    m_records = int(numRecords);
    m_recordSize = int(recordSize);
}

// Case is ignored, the first of several equal names wins, and -1 means there is no such field.
int Table::indexOf(const QString& name) const
{
    for (int i = 0; i < m_fields.size(); ++i) {
        if (m_fields.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// Row and column come in counted from 0; the message counts rows from 1 and names the column,
// which must be a valid index.
QString Table::where(int row, int column) const
{
    return formats::Tr::tr("%1, row %2, column %3").arg(m_native).arg(row + 1).arg(m_fields.at(column).name);
}

// Converts byte by byte, one character each, so the text has its final length from the start. The
// first byte without a character throws, and no partial text is returned.
QString Table::decode(const char* bytes, int size, int row, int column) const
{
    QString text(size, Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    for (int i = 0; i < size; ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        // Bytes below 0x80 bypass the table and mean ASCII in every code page. The result 0 marks
        // failure, so a zero byte would fail too; the caller cuts the text before the first one.
        out[i] = byte < 0x80 ? char16_t(byte) : m_decoder ? (*m_decoder)[byte] : char16_t(0);
        if (out[i] != 0)
            continue;
        if (!m_decoder)
            throw TableError{
                formats::Tr::tr("%1: byte 0x%2 is not plain ASCII, and the table names no code page: give one "
                                "with --codepage")
                    .arg(where(row, column))
                    .arg(uint(byte), 2, 16, QChar(u'0'))};
        throw TableError{formats::Tr::tr("%1: byte 0x%2 is no character of code page %3")
                             .arg(where(row, column))
                             .arg(uint(byte), 2, 16, QChar(u'0'))
                             .arg(m_codePage)};
    }
    return text;
}

QList<Value> Table::read(int row, const QList<int>& columns)
{
    QList<Value> values;
    read(row, columns, values);
    return values;
}

// Fills the caller's list, so one list can serve many rows. The values come in the order of the
// columns asked for, which must be valid indexes. If a field throws, the list holds just the
// values before it.
void Table::read(int row, const QList<int>& columns, QList<Value>& values)
{
    pxdoc_t* doc = m_px->doc;
    if (row < 0 || row >= m_records)
        throw TableError{formats::Tr::tr("%1: there is no record %2").arg(m_native).arg(row + 1)};
    // Records are read a block at a time, in the order of the chain the header was checked
    // against: pxlib's own record lookup seeks twice per record and walks the blocks each time.
    if (m_cached < 0 || row < m_blocks.at(m_cached).firstRow ||
        row >= m_blocks.at(m_cached).firstRow + m_blocks.at(m_cached).records) {
        // Finds the first block that starts after the row and steps back one. With blocks starting
        // at rows 0, 10 and 20, row 12 gives the second. The step back is always possible, because
        // the first block starts at row 0.
        const auto next = std::upper_bound(m_blocks.cbegin(), m_blocks.cend(), row,
                                           [](int r, const Block& b) { return r < b.firstRow; });
        m_cached = (next - m_blocks.cbegin()) - 1;
        while (m_cached + 1 < m_blocks.size() && m_blocks.at(m_cached).records == 0)
            ++m_cached;
        const Block& block = m_blocks.at(m_cached);
        m_blockData = readAt(m_file.get(), block.offset, qint64(block.records) * m_recordSize);
        if (m_blockData.size() != qsizetype(block.records) * m_recordSize) {
            // The short data is already in the buffer, so the cache is marked empty and the next
            // call reads the block again.
            m_cached = -1;
            throw TableError{formats::Tr::tr("%1: record %2 cannot be read").arg(m_native).arg(row + 1)};
        }
    }
    // Row 12 in a block that starts at row 10, with records of 100 bytes, begins at byte 200.
    char* record = m_blockData.data() + qsizetype(row - m_blocks.at(m_cached).firstRow) * m_recordSize;

    values.clear();
    values.reserve(columns.size());
    for (int column : columns) {
        const Field& field = m_fields.at(column);
        char* data = record + m_offsets.at(column);
        // Stays as constructed when the field is blank or pxlib reports no value, and is still
        // appended, so the list keeps one entry per column.
        Value value;
        switch (field.type) {
        case Alpha: {
            // The field's bytes up to the first zero byte, as pxlib's PX_get_data_alpha copies them
            // when it recodes nothing; decoded here, where an undefined byte is an error.
            if (data[0] != '\0')
                value = decode(data, int(qstrnlen(data, uint(field.size))), row, column);
            break;
        }
        case Short: {
            short number = 0;
            if (PX_get_data_short(doc, data, field.size, &number) > 0)
                value = QString::number(number);
            break;
        }
        case Long:
        case AutoIncrement: {
            long number = 0;
            if (PX_get_data_long(doc, data, field.size, &number) > 0)
                value = QString::number(number);
            break;
        }
        case Number:
        case Currency: {
            double number = 0;
            if (PX_get_data_double(doc, data, field.size, &number) > 0) {
                if (!std::isfinite(number))
                    throw TableError{formats::Tr::tr("%1: the number is not finite").arg(where(row, column))};
                value = plainNumber(number);
            }
            break;
        }
        case Logical: {
            char truth = 0;
            // True is written as -1 and false as 0; a blank field stays apart from both.
            if (PX_get_data_byte(doc, data, field.size, &truth) > 0)
                value = truth != 0 ? u"-1"_s : u"0"_s;
            break;
        }
        case Date: {
            long days = 0;
            if (PX_get_data_long(doc, data, field.size, &days) > 0)
                value = dateText(days);
            break;
        }
        case Time: {
            long milliseconds = 0;
            if (PX_get_data_long(doc, data, field.size, &milliseconds) > 0)
                value = timeText(milliseconds);
            break;
        }
        case Timestamp: {
            double milliseconds = 0;
            if (PX_get_data_double(doc, data, field.size, &milliseconds) > 0) {
                // The limit is checked before the conversions to long: 1e15 ms is about 11.6
                // million days, which fits in 32 bits. NaN needs its own test, as it passes both
                // comparisons.
                if (!std::isfinite(milliseconds) || milliseconds < 0 || milliseconds > 1e15)
                    throw TableError{formats::Tr::tr("%1: the time stamp is out of range").arg(where(row, column))};
                const double seconds = std::floor(milliseconds / 1000);
                const long days = long(seconds / 86400);
                // 90061000 ms is 90061 s, or day 1 and 3661 s, which gives 01.01.0001 01:01:01.
                // The remainder is below 86400 s, so it still fits a 32-bit long as milliseconds.
                value = dateText(days) + u' ' + timeText(long(seconds - double(days) * 86400) * 1000);
            }
            break;
        }
        case Bcd: {
            char* text = nullptr;
            // The call takes the number of decimals, not the field size, and hands back text that
            // take copies and frees.
            if (PX_get_data_bcd(doc, reinterpret_cast<unsigned char*>(data), field.decimals, &text) > 0)
                value = QString::fromLatin1(m_px->take(text));
            break;
        }
        // Thrown only when such a column is asked for, so the other columns of the same table can
        // still be read.
        default:
            // pxlib 0.6.8 overruns its stack opening a memo file, so memo fields are not read.
            if (field.type == Memo || field.type == FormattedMemo)
                throw TableError{
                    formats::Tr::tr("%1: memo fields cannot be read; make the column an alpha field in the old program")
                        .arg(where(row, column))};
            throw TableError{formats::Tr::tr("%1: binary data (field type 0x%2) has no text")
                                 .arg(where(row, column))
                                 .arg(uint(field.type), 2, 16, QChar(u'0'))};
        }
        values.append(value);
    }
}

} // namespace formats::paradox
