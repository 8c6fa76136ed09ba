#include "formats/CsvFile.h"

#include "formats/Tr.h"

#include <QStringDecoder>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <csv.h>
#include <functional>
#include <limits>
#include <mutex>
#include <optional>

using namespace Qt::StringLiterals;

namespace formats::csv {

namespace {

// Strict: a broken quote is an error, not guessed around. Every line end outside a field is
// reported, so that lines can be counted; an empty field without quotes comes as a null pointer.
constexpr unsigned char kOptions = CSV_STRICT | CSV_STRICT_FINI | CSV_REPALL_NL | CSV_EMPTY_IS_NULL;
// Fed in pieces so that a failure or a stop ends the work early.
constexpr qsizetype kChunk = 1 << 18;
// Records a stream hands over at a time: enough to keep the lock rare.
constexpr qsizetype kStreamBatch = 512;
const char kCandidates[] = {';', ',', '\t'};

// RFC 4180: blanks around a field belong to it (libcsv would trim them by default).
int noBlanks(unsigned char)
{
    return 0;
}

// Line breaks in text: CRLF, a lone CR and a lone LF each count once.
qint64 lineBreaks(const char* data, qsizetype size)
{
    // Most fields hold none: two fast scans settle that.
    if (!memchr(data, '\n', size_t(size)) && !memchr(data, '\r', size_t(size)))
        return 0;
    qint64 count = 0;
    for (qsizetype i = 0; i < size; ++i) {
        if (data[i] == '\n')
            ++count;
        else if (data[i] == '\r' && (i + 1 >= size || data[i + 1] != '\n'))
            ++count;
    }
    return count;
}

class Parser {
public:
    explicit Parser(char delimiter)
    {
        if (csv_init(&m_parser, kOptions) != 0)
            throw Error{0, Tr::tr("cannot start the CSV parser")};
        csv_set_space_func(&m_parser, noBlanks);
        csv_set_delim(&m_parser, static_cast<unsigned char>(delimiter));
    }
    ~Parser() { csv_free(&m_parser); }
    Parser(const Parser&) = delete;
    Parser& operator=(const Parser&) = delete;
    csv_parser* get() { return &m_parser; }

private:
    csv_parser m_parser{};
};

// The fields of the first line that is not blank, read as Latin-1: enough to recognize the
// column names, which are plain ASCII.
QStringList headerFields(const QByteArray& data, char delimiter)
{
    qsizetype start = 0;
    while (start < data.size() && (data.at(start) == '\r' || data.at(start) == '\n'))
        ++start;
    qsizetype end = start;
    while (end < data.size() && data.at(end) != '\r' && data.at(end) != '\n')
        ++end;
    QStringList fields;
    Parser parser(delimiter);
    auto field = [](void* text, size_t size, void* out) {
        static_cast<QStringList*>(out)->append(
            text ? QString::fromLatin1(static_cast<const char*>(text), qsizetype(size)) : QString());
    };
    // A broken quote here is reported by the real parse, with its line.
    if (csv_parse(parser.get(), data.constData() + start, size_t(end - start), field, nullptr, &fields) ==
        size_t(end - start))
        csv_fini(parser.get(), field, nullptr, &fields);
    return fields;
}

char detectDelimiter(const QByteArray& data, const QStringList& knownColumns)
{
    char best = kCandidates[0];
    qsizetype bestKnown = -1;
    qsizetype bestFields = -1;
    for (char candidate : kCandidates) {
        const QStringList fields = headerFields(data, candidate);
        qsizetype known = 0;
        for (const QString& f : fields) {
            if (knownColumns.contains(f.trimmed(), Qt::CaseInsensitive))
                ++known;
        }
        if (known > bestKnown || (known == bestKnown && fields.size() > bestFields)) {
            best = candidate;
            bestKnown = known;
            bestFields = fields.size();
        }
    }
    return best;
}

// How a field's bytes become text.
enum class Decoding {
    Utf8,        // the file was checked whole: every field is valid UTF-8
    Utf8Checked, // the file must be UTF-8 and is not: find the first field that is not
    Windows1251,
};

// Collects the records while libcsv parses; lines are counted from the line ends it reports
// and the line breaks inside quoted fields. Nothing may be thrown through libcsv's C frames, so a
// failure is kept and ends the work after the current piece. Records are handed on in batches.
class Collector {
public:
    using Flush = std::function<void(QList<Record>& batch)>;

    Collector(Decoding decoding, Flush flush, qsizetype batch)
        : m_decoding(decoding), m_flush(std::move(flush)), m_batchSize(batch)
    {
        if (decoding == Decoding::Windows1251) {
            m_1251 = QStringDecoder("windows-1251", QStringDecoder::Flag::Stateless);
            if (!m_1251.isValid())
                throw Error{0, Tr::tr("this system cannot decode Windows-1251")};
        }
    }

    static void field(void* text, size_t size, void* self) { static_cast<Collector*>(self)->addField(text, size); }
    static void end(int c, void* self) { static_cast<Collector*>(self)->endRecord(c); }

    const std::optional<Error>& error() const { return m_error; }
    qint64 recordLine() const { return m_fields.isEmpty() ? m_line : m_recordLine; }
    qint64 recordRow() const { return m_fields.isEmpty() ? m_row : m_recordRow; }
    void flush()
    {
        if (!m_batch.isEmpty())
            m_flush(m_batch);
        m_batch.clear();
    }

private:
    void addField(void* text, size_t size)
    {
        if (m_error)
            return;
        if (m_fields.isEmpty()) {
            m_recordLine = m_line;
            m_recordRow = m_row;
        }
        m_afterCr = false;
        if (!text) {
            m_fields.append(QString());
            return;
        }
        const char* bytes = static_cast<const char*>(text);
        const qsizetype length = qsizetype(size);
        m_hasText = m_hasText || length > 0;
        QString value;
        switch (m_decoding) {
        case Decoding::Utf8:
            value = QString::fromUtf8(bytes, length);
            break;
        case Decoding::Windows1251:
            value = m_1251(QByteArrayView(bytes, length));
            break;
        case Decoding::Utf8Checked:
            m_utf8.resetState();
            value = m_utf8(QByteArrayView(bytes, length));
            if (m_utf8.hasError()) {
                badUtf8();
                return;
            }
            break;
        }
        if (value.isNull()) // a quoted empty field: empty, not absent
            value = u""_s;
        m_fields.append(value);
        m_line += lineBreaks(bytes, length);
    }

    void badUtf8()
    {
        // The header, once read, names the column.
        const qsizetype at = m_fields.size();
        const QString message =
            Tr::tr("the text is not valid UTF-8 (--encoding windows-1251 reads the file as Windows-1251)");
        const QStringList* header = m_header.isEmpty() ? nullptr : &m_header;
        if (header && at < header->size())
            m_error = Error{m_recordLine, message, header->at(at).trimmed(), m_recordRow};
        else
            m_error = Error{m_recordLine, Tr::tr("field %1: %2").arg(at + 1).arg(message), {}, m_recordRow};
    }

    void endRecord(int c)
    {
        // The end of a record, blank or not, is the end of a row; so is the end of a line.
        if (c == CSV_CR) {
            ++m_line;
            ++m_row;
            m_afterCr = true;
        } else if (c == CSV_LF) {
            if (!m_afterCr) {
                ++m_line;
                ++m_row;
            }
            m_afterCr = false;
        }
        if (m_error || m_fields.isEmpty())
            return;
        if (m_hasText || !m_headerSeen) {
            if (!m_headerSeen)
                m_header = m_fields;
            m_headerSeen = true;
            m_batch.append(Record{m_recordLine, m_fields, m_recordRow});
            if (m_batch.size() >= m_batchSize)
                flush();
        }
        m_fields.clear();
        m_hasText = false;
    }

    Decoding m_decoding;
    Flush m_flush;
    qsizetype m_batchSize;
    QStringDecoder m_utf8{QStringDecoder::Utf8, QStringDecoder::Flag::Stateless};
    QStringDecoder m_1251;
    qint64 m_line = 1;
    qint64 m_recordLine = 1;
    qint64 m_row = 1;
    qint64 m_recordRow = 1;
    bool m_afterCr = false;
    bool m_hasText = false;
    bool m_headerSeen = false;
    QStringList m_header;
    QStringList m_fields;
    QList<Record> m_batch;
    std::optional<Error> m_error;
};

// Whether the bytes are well-formed UTF-8 (no overlong forms, no surrogates, nothing past
// U+10FFFF). One pass over the file, so that the fields can then be decoded without checks.
bool isUtf8(const QByteArray& data)
{
    const auto* p = reinterpret_cast<const unsigned char*>(data.constData());
    const auto* end = p + data.size();
    while (p < end) {
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int more = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            more = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2;
            low = c == 0xE0 ? 0xA0 : 0x80;
            high = c == 0xED ? 0x9F : 0xBF;
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3;
            low = c == 0xF0 ? 0x90 : 0x80;
            high = c == 0xF4 ? 0x8F : 0xBF;
        } else {
            return false;
        }
        if (end - p <= more || p[1] < low || p[1] > high)
            return false;
        for (int i = 2; i <= more; ++i) {
            if (p[i] < 0x80 || p[i] > 0xBF)
                return false;
        }
        p += more + 1;
    }
    return true;
}

// The bytes to parse, how to decode them and the delimiter, settled before parsing.
struct Prepared {
    QByteArray data;
    Decoding decoding = Decoding::Utf8;
    char delimiter = ';';
};

Prepared prepare(const QByteArray& bytes, Encoding encoding, const QStringList& knownColumns, char delimiter)
{
    Prepared p;
    p.data = bytes;
    bool mustBeUtf8 = encoding == Encoding::Utf8;
    if (p.data.startsWith("\xFF\xFE") || p.data.startsWith("\xFE\xFF")) {
        auto decoder =
            QStringDecoder(p.data.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
        const QString text = decoder(QByteArrayView(p.data).sliced(2));
        if (decoder.hasError())
            throw Error{0, Tr::tr("the file starts as UTF-16 but is not valid UTF-16")};
        p.data = text.toUtf8();
        encoding = Encoding::Utf8;
    } else if (encoding != Encoding::Windows1251 && p.data.startsWith("\xEF\xBB\xBF")) {
        p.data.remove(0, 3);
        encoding = Encoding::Utf8;
        mustBeUtf8 = true;
    }
    if (encoding == Encoding::Windows1251)
        p.decoding = Decoding::Windows1251;
    else if (isUtf8(p.data))
        p.decoding = Decoding::Utf8;
    else
        p.decoding = mustBeUtf8 ? Decoding::Utf8Checked : Decoding::Windows1251;
    p.delimiter = delimiter != 0 ? delimiter : detectDelimiter(p.data, knownColumns);
    return p;
}

Encoding encodingOf(const Prepared& p)
{
    return p.decoding == Decoding::Windows1251 ? Encoding::Windows1251 : Encoding::Utf8;
}

// Parses the whole of `p`, handing records on in batches of `batch`; `stop`, when set, ends the
// work early. A fault of the file is thrown after the records before it were handed on.
void parse(const Prepared& p, const Collector::Flush& flush, qsizetype batch, const std::atomic<bool>* stop)
{
    Parser parser(p.delimiter);
    Collector collector(p.decoding, flush, batch);
    const QByteArray& data = p.data;
    for (qsizetype at = 0; at < data.size() && !collector.error(); at += kChunk) {
        if (stop && *stop)
            return;
        const size_t piece = size_t(std::min(kChunk, data.size() - at));
        const size_t done =
            csv_parse(parser.get(), data.constData() + at, piece, Collector::field, Collector::end, &collector);
        if (done != piece) {
            collector.flush();
            if (csv_error(parser.get()) != CSV_EPARSE)
                throw Error{0, QString::fromLatin1(csv_strerror(csv_error(parser.get())))};
            const qint64 line = 1 + lineBreaks(data.constData(), at + qsizetype(done));
            throw Error{line,
                        Tr::tr("a quote in a field that is not quoted, or text after a closing quote (a quote "
                               "inside a quoted field is written twice)"),
                        {},
                        collector.recordRow()};
        }
    }
    if (!collector.error() && csv_fini(parser.get(), Collector::field, Collector::end, &collector) != 0) {
        collector.flush();
        throw Error{
            collector.recordLine(), Tr::tr("a quote opened in this record is never closed"), {}, collector.recordRow()};
    }
    collector.flush();
    if (collector.error())
        throw *collector.error();
}

} // namespace

void addTo(Problems& problems, const Error& error)
{
    if (error.column.isEmpty())
        problems.add(lineText(error.line, error.row), error.message, error.line);
    else
        problems.add(lineText(error.line, error.row), error.column, error.message, error.line);
}

bool encodingFromName(const QString& name, Encoding& encoding)
{
    const QString n = name.trimmed().toLower();
    if (n == u"utf-8"_s || n == u"utf8"_s) {
        encoding = Encoding::Utf8;
        return true;
    }
    if (n == u"windows-1251"_s || n == u"cp1251"_s || n == u"1251"_s) {
        encoding = Encoding::Windows1251;
        return true;
    }
    return false;
}

QString encodingName(Encoding encoding)
{
    switch (encoding) {
    case Encoding::Utf8:
        return u"UTF-8"_s;
    case Encoding::Windows1251:
        return u"Windows-1251"_s;
    case Encoding::Detect:
        break;
    }
    return u"detected"_s;
}

bool delimiterFromName(const QString& name, char& delimiter)
{
    if (name == u";"_s || name == u","_s) {
        delimiter = char(name.at(0).unicode());
        return true;
    }
    if (name == u"\t"_s || name == u"\\t"_s || name.compare(u"tab"_s, Qt::CaseInsensitive) == 0) {
        delimiter = '\t';
        return true;
    }
    return false;
}

Table read(const QByteArray& bytes, Encoding encoding, const QStringList& knownColumns, char delimiter)
{
    const Prepared prepared = prepare(bytes, encoding, knownColumns, delimiter);
    QList<Record> records;
    parse(
        prepared, [&](QList<Record>& batch) { records.append(std::move(batch)); },
        std::numeric_limits<qsizetype>::max(), nullptr);
    if (records.isEmpty())
        throw Error{0, Tr::tr("the file is empty: it needs a header row naming the columns")};
    Table table;
    table.delimiter = prepared.delimiter;
    table.encoding = encodingOf(prepared);
    const Record header = records.takeFirst();
    table.header = header.fields;
    table.headerLine = header.line;
    table.records = std::move(records);
    return table;
}

Reading settle(const QByteArray& bytes, Encoding encoding, const QStringList& knownColumns, char delimiter)
{
    const Prepared prepared = prepare(bytes, encoding, knownColumns, delimiter);
    return {encodingOf(prepared), prepared.delimiter};
}

struct RecordStream::Shared {
    std::mutex lock;
    std::condition_variable ready;
    QList<QList<Record>> batches;
    std::optional<Error> error;
    std::exception_ptr failure;
    bool done = false;
    std::atomic<bool> stop{false};
};

RecordStream::RecordStream(QByteArray bytes, Encoding encoding, QStringList knownColumns, char delimiter)
    : m_shared(std::make_shared<Shared>())
{
    m_thread = std::thread(
        [shared = m_shared, bytes = std::move(bytes), encoding, known = std::move(knownColumns), delimiter] {
            auto handOn = [&](QList<Record>& batch) {
                const std::lock_guard guard(shared->lock);
                shared->batches.append(std::move(batch));
                shared->ready.notify_one();
            };
            try {
                parse(prepare(bytes, encoding, known, delimiter), handOn, kStreamBatch, &shared->stop);
            } catch (const Error& e) {
                const std::lock_guard guard(shared->lock);
                shared->error = e;
            } catch (...) {
                const std::lock_guard guard(shared->lock);
                shared->failure = std::current_exception();
            }
            const std::lock_guard guard(shared->lock);
            shared->done = true;
            shared->ready.notify_one();
        });
}

RecordStream::~RecordStream()
{
    m_shared->stop = true;
    m_thread.join();
}

QList<Record> RecordStream::next()
{
    std::unique_lock guard(m_shared->lock);
    m_shared->ready.wait(guard, [this] { return !m_shared->batches.isEmpty() || m_shared->done; });
    if (!m_shared->batches.isEmpty())
        return m_shared->batches.takeFirst();
    if (m_shared->error)
        throw *m_shared->error;
    if (m_shared->failure)
        std::rethrow_exception(m_shared->failure);
    return {};
}

QList<int> mapHeader(const Table& table, const QStringList& required, const QStringList& optional)
{
    const QStringList wanted = required + optional;
    QList<int> at(wanted.size(), -1);
    for (int i = 0; i < table.header.size(); ++i) {
        const QString name = table.header.at(i).trimmed();
        if (name.isEmpty())
            throw Error{table.headerLine, Tr::tr("column %1 of the header has no name").arg(i + 1)};
        qsizetype w = 0;
        while (w < wanted.size() && wanted.at(w).compare(name, Qt::CaseInsensitive) != 0)
            ++w;
        if (w == wanted.size())
            w = -1;
        if (w < 0)
            throw Error{table.headerLine,
                        Tr::tr("unknown column %1 in the header (the columns are %2)").arg(name, wanted.join(u", "_s))};
        if (at.at(w) >= 0)
            throw Error{table.headerLine, Tr::tr("the header names column %1 twice").arg(wanted.at(w))};
        at[w] = i;
    }
    QStringList missing;
    for (int w = 0; w < required.size(); ++w) {
        if (at.at(w) < 0)
            missing.append(required.at(w));
    }
    if (!missing.isEmpty())
        throw Error{table.headerLine,
                    Tr::tr("the header lacks the column(s) %1", nullptr, missing.size()).arg(missing.join(u", "_s))};
    return at;
}

Writer::Writer(char delimiter, Start start)
    : m_delimiter(delimiter), m_bytes(start == Start::ByteOrderMark ? "\xEF\xBB\xBF" : "")
{
}

bool Writer::appendUtf8(QStringView text)
{
    // Encoded straight onto the end, at most three bytes per UTF-16 unit, and looked through in the
    // same pass: every character that asks for quotes sits below 64, one bit each in a mask.
    const qsizetype at = m_bytes.size();
    m_bytes.resize(at + text.size() * 3);
    auto* const start = reinterpret_cast<uchar*>(m_bytes.data());
    uchar* out = start + at;
    const char16_t* in = text.utf16();
    const char16_t* const end = in + text.size();
    quint64 seen = 0;
    while (in < end) {
        const char16_t u = *in++;
        if (u < 0x80) {
            if (u < 64)
                seen |= quint64(1) << u;
            *out++ = uchar(u);
        } else if (u < 0x800) {
            *out++ = uchar(0xC0 | (u >> 6));
            *out++ = uchar(0x80 | (u & 0x3F));
        } else if (QChar::isHighSurrogate(u) && in < end && QChar::isLowSurrogate(*in)) {
            const char32_t c = QChar::surrogateToUcs4(u, *in++);
            *out++ = uchar(0xF0 | (c >> 18));
            *out++ = uchar(0x80 | ((c >> 12) & 0x3F));
            *out++ = uchar(0x80 | ((c >> 6) & 0x3F));
            *out++ = uchar(0x80 | (c & 0x3F));
        } else if (QChar::isSurrogate(u)) {
            // Half a pair stands for nothing: written as QString::toUtf8() writes it.
            *out++ = '?';
        } else {
            *out++ = uchar(0xE0 | (u >> 12));
            *out++ = uchar(0x80 | ((u >> 6) & 0x3F));
            *out++ = uchar(0x80 | (u & 0x3F));
        }
    }
    m_bytes.resize(out - start);
    const quint64 special =
        (quint64(1) << quint8(m_delimiter)) | (quint64(1) << '"') | (quint64(1) << '\r') | (quint64(1) << '\n');
    return (seen & special) != 0;
}

void Writer::writeRow(const QStringList& fields)
{
    auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            m_bytes.append(m_delimiter);
        const QString& field = fields.at(i);
        if (field.isNull())
            continue;
        const qsizetype at = m_bytes.size();
        const bool special = appendUtf8(field);
        if (!special && !field.isEmpty() && !blank(field.front()) && !blank(field.back()))
            continue;
        // Quoted by libcsv, from the text just encoded.
        const char* text = m_bytes.constData() + at;
        const size_t size = size_t(m_bytes.size() - at);
        m_quoted.resize(qsizetype(csv_write(nullptr, 0, text, size)));
        csv_write(m_quoted.data(), size_t(m_quoted.size()), text, size);
        m_bytes.resize(at);
        m_bytes.append(m_quoted);
    }
    m_bytes.append("\r\n");
}

} // namespace formats::csv
