/*
 * Reads and writes CSV through libcsv. read() settles the byte order mark, guesses the delimiter
 * from the header line, and parses the bytes as UTF-8, falling back to Windows-1251 when the
 * encoding was left open. Parser owns libcsv's state, and Collector receives its callbacks,
 * decodes each field and keeps the line numbers. mapHeader() then turns the column names of the
 * resulting table into positions. Failures leave as Error with a line, or 0 where no line applies.
 * Writer goes the other way and keeps the difference between an absent and an empty field.
 */
#include "admin/CsvFile.h"

#include <QStringDecoder>
#include <csv.h>
#include <optional>

using namespace Qt::StringLiterals;

namespace admin::csv {

namespace {

// Strict: a broken quote is an error, not guessed around. Every line end outside a field is
// reported, so that lines can be counted; an empty field without quotes comes as a null pointer.
constexpr unsigned char kOptions = CSV_STRICT | CSV_STRICT_FINI | CSV_REPALL_NL | CSV_EMPTY_IS_NULL;
// Fed in pieces so that a decoding failure stops the work early.
constexpr qsizetype kChunk = 1 << 20;
// The order decides ties in detectDelimiter(): a header with a single column splits the same way
// for all three, and the semicolon is taken.
const char kCandidates[] = {';', ',', '\t'};

// RFC 4180: blanks around a field belong to it (libcsv would trim them by default).
int noBlanks(unsigned char)
{
    // Without blanks to skip, strict parsing also refuses a blank between a closing quote and the
    // delimiter.
    return 0;
}

// Line breaks in text: CRLF, a lone CR and a lone LF each count once.
qint64 lineBreaks(const char* data, qsizetype size)
{
    qint64 count = 0;
    for (qsizetype i = 0; i < size; ++i) {
        // A CR directly before an LF is left for the LF to count: "a\r\nb\rc\n" gives 3.
        if (data[i] == '\n')
            ++count;
        else if (data[i] == '\r' && (i + 1 >= size || data[i + 1] != '\n'))
            ++count;
    }
    return count;
}

// Ties libcsv's C structure to a scope, so that its buffer is freed when an Error is thrown as
// well. Copying is ruled out because two copies would free the same buffer.
class Parser {
public:
    explicit Parser(char delimiter)
    {
        if (csv_init(&m_parser, kOptions) != 0)
            throw Error{0, u"cannot start the CSV parser"_s};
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
    // Leading blank lines are passed over, as in the real parse, where they make no record.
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

// Splits the header line with each candidate and takes the one that yields the most known column
// names. For "Login,Group" the semicolon gives one unknown field and the comma two known ones, so
// the comma wins. When equally many names are known, more fields win; on a full tie the earlier
// candidate stays.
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

// Collects the records while libcsv parses; lines are counted from the line ends it reports
// and the line breaks inside quoted fields. Nothing may be thrown through libcsv's C frames, so a
// failure is kept and ends the work after the current piece.
class Collector {
public:
    Collector(Encoding encoding, bool stopOnBadUtf8) : m_encoding(encoding), m_stopOnBadUtf8(stopOnBadUtf8)
    {
        if (encoding == Encoding::Windows1251) {
            m_1251 = QStringDecoder("windows-1251", QStringDecoder::Flag::Stateless);
            if (!m_1251.isValid())
                throw Error{0, u"this system cannot decode Windows-1251"_s};
        }
    }

    static void field(void* text, size_t size, void* self) { static_cast<Collector*>(self)->addField(text, size); }
    static void end(int c, void* self) { static_cast<Collector*>(self)->endRecord(c); }

    bool failed() const { return m_error.has_value() || m_notUtf8; }
    bool notUtf8() const { return m_notUtf8; }
    const std::optional<Error>& error() const { return m_error; }
    QList<Record>& records() { return m_records; }
    // With no field stored yet, the open record starts at the current line; otherwise its first
    // field has noted the line.
    qint64 recordLine() const { return m_fields.isEmpty() ? m_line : m_recordLine; }

private:
    void addField(void* text, size_t size)
    {
        if (failed())
            return;
        if (m_fields.isEmpty())
            m_recordLine = m_line;
        // A field between a CR and an LF means the two are separate line ends, so the LF must
        // count again.
        m_afterCr = false;
        if (!text) {
            m_fields.append(QString());
            return;
        }
        const char* bytes = static_cast<const char*>(text);
        const qsizetype length = qsizetype(size);
        m_hasText = m_hasText || length > 0;
        QString value;
        if (m_encoding == Encoding::Windows1251) {
            value = m_1251(QByteArrayView(bytes, length));
        } else {
            // Each field is decoded on its own: a character cut off at the end of one is an error
            // there and does not carry over into the next.
            m_utf8.resetState();
            value = m_utf8(QByteArrayView(bytes, length));
            if (m_utf8.hasError()) {
                // While UTF-8 is only a guess, a bad byte is no error but a sign to try the other
                // encoding; parse() then returns nullopt.
                if (m_stopOnBadUtf8) {
                    m_notUtf8 = true;
                    return;
                }
                // The header, once read, names the column.
                const qsizetype at = m_fields.size();
                const QString message =
                    u"the text is not valid UTF-8 (--encoding windows-1251 reads the file as Windows-1251)"_s;
                // The first record is the header. A fault in the header itself, or in a field
                // beyond its width, is named by its number counted from 1.
                if (!m_records.isEmpty() && at < m_records.constFirst().fields.size())
                    m_error = Error{m_recordLine, message, m_records.constFirst().fields.at(at).trimmed()};
                else
                    m_error = Error{m_recordLine, u"field %1: %2"_s.arg(at + 1).arg(message)};
                return;
            }
        }
        if (value.isNull()) // a quoted empty field: empty, not absent
            value = u""_s;
        m_fields.append(value);
        m_line += lineBreaks(bytes, length);
    }

    void endRecord(int c)
    {
        // libcsv reports CRLF as two line ends. The CR advances the line and sets the flag, and
        // the LF then only clears it. At the end of the data the callback gets neither character,
        // and no line is added.
        if (c == CSV_CR) {
            ++m_line;
            m_afterCr = true;
        } else if (c == CSV_LF) {
            if (!m_afterCr)
                ++m_line;
            m_afterCr = false;
        }
        if (failed() || m_fields.isEmpty())
            return;
        // A row of nothing but delimiters, such as ";;", is dropped. The first record is kept even
        // then, as it is the header and mapHeader() must be able to complain about it.
        if (m_hasText || m_records.isEmpty())
            m_records.append(Record{m_recordLine, m_fields});
        m_fields.clear();
        m_hasText = false;
    }

    Encoding m_encoding;
    bool m_stopOnBadUtf8;
    QStringDecoder m_utf8{QStringDecoder::Utf8, QStringDecoder::Flag::Stateless};
    QStringDecoder m_1251;
    qint64 m_line = 1;
    qint64 m_recordLine = 1;
    bool m_afterCr = false;
    bool m_hasText = false;
    QStringList m_fields;
    QList<Record> m_records;
    std::optional<Error> m_error;
    bool m_notUtf8 = false;
};

// One parse in one encoding; nullopt when the encoding was being tried and the file is not UTF-8.
std::optional<QList<Record>> parse(const QByteArray& data, char delimiter, Encoding encoding, bool tryingUtf8)
{
    Parser parser(delimiter);
    Collector collector(encoding, tryingUtf8);
    // libcsv splits bytes, not characters. That works before decoding because quotes, line ends
    // and the three delimiters are the same single bytes in UTF-8 and Windows-1251, and never
    // occur inside a longer UTF-8 character.
    for (qsizetype at = 0; at < data.size() && !collector.failed(); at += kChunk) {
        const size_t piece = size_t(std::min(kChunk, data.size() - at));
        const size_t done =
            csv_parse(parser.get(), data.constData() + at, piece, Collector::field, Collector::end, &collector);
        if (done != piece) {
            if (csv_error(parser.get()) != CSV_EPARSE)
                throw Error{0, QString::fromLatin1(csv_strerror(csv_error(parser.get())))};
            // done is the number of bytes taken before the offending one, so the line is 1 plus
            // the breaks up to there, from the start of the data and not of the piece.
            const qint64 line = 1 + lineBreaks(data.constData(), at + qsizetype(done));
            throw Error{line, u"a quote in a field that is not quoted, or text after a closing quote (a quote "
                              "inside a quoted field is written twice)"_s};
        }
    }
    if (collector.notUtf8())
        return std::nullopt;
    if (collector.error())
        throw *collector.error();
    // Also delivers a last record that has no line end. That field may fail to decode too, which
    // is why the collector is asked again afterwards.
    if (csv_fini(parser.get(), Collector::field, Collector::end, &collector) != 0) {
        throw Error{collector.recordLine(), u"a quote opened in this record is never closed"_s};
    }
    if (collector.notUtf8())
        return std::nullopt;
    if (collector.error())
        throw *collector.error();
    return std::move(collector.records());
}

} // namespace

// Returns false for an unknown name and leaves encoding as it was.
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
    // The name is not trimmed, since a tab character is itself a valid answer. A backslash
    // followed by t is taken as well, for shells that pass it on as typed.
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

Table read(const QByteArray& bytes, Encoding encoding, const QStringList& knownColumns)
{
    QByteArray data = bytes;
    // True when UTF-8 was asked for or a mark proves it. Invalid text is then an error with its
    // line, not a reason to try Windows-1251.
    bool forcedUtf8 = encoding == Encoding::Utf8;
    // A UTF-16 mark outranks even a request for Windows-1251, while a UTF-8 mark is heeded only
    // without that request. The text is converted to UTF-8 because libcsv works on single bytes.
    if (data.startsWith("\xFF\xFE") || data.startsWith("\xFE\xFF")) {
        auto decoder = QStringDecoder(data.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
        const QString text = decoder(QByteArrayView(data).sliced(2));
        if (decoder.hasError())
            throw Error{0, u"the file starts as UTF-16 but is not valid UTF-16"_s};
        data = text.toUtf8();
        encoding = Encoding::Utf8;
        forcedUtf8 = true;
    } else if (encoding != Encoding::Windows1251 && data.startsWith("\xEF\xBB\xBF")) {
        // Left in place, the mark would precede a quoted first column name, and strict parsing
        // would see a quote inside an unquoted field.
        data.remove(0, 3);
        encoding = Encoding::Utf8;
        forcedUtf8 = true;
    }

    Table table;
    table.delimiter = detectDelimiter(data, knownColumns);
    std::optional<QList<Record>> records;
    if (encoding != Encoding::Windows1251)
        records = parse(data, table.delimiter, Encoding::Utf8, !forcedUtf8);
    if (records) {
        table.encoding = Encoding::Utf8;
    } else {
        table.encoding = Encoding::Windows1251;
        // Never gives nullopt, as only the UTF-8 branch of the collector can report that, so
        // records is set from here on.
        records = parse(data, table.delimiter, Encoding::Windows1251, false);
    }
    if (records->isEmpty())
        throw Error{0, u"the file is empty: it needs a header row naming the columns"_s};
    const Record header = records->takeFirst();
    table.header = header.fields;
    table.headerLine = header.line;
    table.records = std::move(*records);
    return table;
}

// Gives one position for each wanted column, required ones first, then optional ones. With Login
// and Group required, the header "Group;Login" gives 1, 0; an optional column that is missing
// stays -1. Names are compared trimmed and without regard to case. Record lengths are not compared
// with the header here, so a position does not prove that a record has that field.
QList<int> mapHeader(const Table& table, const QStringList& required, const QStringList& optional)
{
    const QStringList wanted = required + optional;
    QList<int> at(wanted.size(), -1);
    for (int i = 0; i < table.header.size(); ++i) {
        const QString name = table.header.at(i).trimmed();
        if (name.isEmpty())
            throw Error{table.headerLine, u"column %1 of the header has no name"_s.arg(i + 1)};
        qsizetype w = 0;
        while (w < wanted.size() && wanted.at(w).compare(name, Qt::CaseInsensitive) != 0)
            ++w;
        if (w == wanted.size())
            w = -1;
        if (w < 0)
            throw Error{table.headerLine,
                        u"unknown column %1 in the header (the columns are %2)"_s.arg(name, wanted.join(u", "_s))};
        if (at.at(w) >= 0)
            throw Error{table.headerLine, u"the header names column %1 twice"_s.arg(wanted.at(w))};
        at[w] = i;
    }
    QStringList missing;
    for (int w = 0; w < required.size(); ++w) {
        if (at.at(w) < 0)
            missing.append(required.at(w));
    }
    if (!missing.isEmpty())
        throw Error{table.headerLine, u"the header lacks the column%1 %2"_s.arg(missing.size() > 1 ? u"s"_s : QString(),
                                                                                missing.join(u", "_s))};
    return at;
}

// Starts with the UTF-8 mark, which read() recognizes and removes.
Writer::Writer(char delimiter) : m_delimiter(delimiter), m_bytes("\xEF\xBB\xBF") {}

void Writer::writeRow(const QStringList& fields)
{
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            m_bytes.append(m_delimiter);
        const QString& field = fields.at(i);
        // A null field is written as nothing and an empty one as two quotes, which the collector
        // reads back as null and empty again.
        if (field.isNull())
            continue;
        const QByteArray text = field.toUtf8();
        // Blanks at either end are quoted for readers that trim unquoted fields. The test for
        // empty text comes first because front() and back() need at least one byte.
        const bool quote = text.isEmpty() || text.contains(m_delimiter) || text.contains('"') || text.contains('\r') ||
                           text.contains('\n') || text.front() == ' ' || text.front() == '\t' || text.back() == ' ' ||
                           text.back() == '\t';
        if (!quote) {
            m_bytes.append(text);
            continue;
        }
        // The first call only measures, the second writes. The text a"b has 3 bytes and becomes
        // "a""b" with 6: a quote at each end and the inner one doubled.
        m_quoted.resize(qsizetype(csv_write(nullptr, 0, text.constData(), size_t(text.size()))));
        csv_write(m_quoted.data(), size_t(m_quoted.size()), text.constData(), size_t(text.size()));
        m_bytes.append(m_quoted);
    }
    m_bytes.append("\r\n");
}

} // namespace admin::csv
