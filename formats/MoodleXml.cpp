/*
 * Turns a Moodle XML question bank into questions that have one right answer each, and writes such
 * banks. Reading pulls through one shared XML reader: each helper starts on an element's start tag
 * and leaves the reader on its end tag, so the nested loops stay in step. A well-formed question
 * that does not fit is set aside with a reason, while broken XML or a foreign root element ends
 * the whole reading with an Error. A writer opens the document when it is constructed, takes
 * categories and questions in output order, and needs finish() last to close it.
 */
#include "formats/MoodleXml.h"

#include "formats/Tr.h"

#include <QRegularExpression>
#include <QTextDocumentFragment>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

using namespace Qt::StringLiterals;

namespace formats::moodle {

namespace {

// The fraction stays as the file spells it, so that a refusal can quote it; unfitness() turns it
// into a number.
struct Answer {
    QString text;
    QString fraction;
};

// One question as found, before it is judged. A null name, key, text or feedback means the element
// or its text was missing, an empty one that it was there with nothing in it.
struct Parsed {
    QString name;
    QString key;
    QString text;
    QList<Embedded> files;
    QString feedback;
    QString single;
    QList<Answer> answers;
};

QString plainText(const QString& text, QStringView format)
{
    // Only this exact format name is converted. Text of any other format is returned untouched,
    // its outer blanks included.
    if (format != u"html")
        return text;
    QString plain = QTextDocumentFragment::fromHtml(text).toPlainText();
    // This comes before the image pattern, which takes only ordinary spaces and tabs in front of a
    // picture.
    plain.replace(QChar::Nbsp, u' ');
    // An image of the HTML comes out as the object replacement character: the picture itself is
    // an embedded file, and the text goes without it.
    static const QRegularExpression image(u"[ \\t]*\\x{FFFC}"_s);
    plain.remove(image);
    return plain.trimmed();
}

// The base64 flag ends up true only when the file declares that encoding and the content decodes
// without error; otherwise no bytes are set.
Embedded readFile(QXmlStreamReader& xml)
{
    Embedded embedded;
    embedded.name = xml.attributes().value(u"name"_s).toString();
    embedded.base64 = xml.attributes().value(u"encoding"_s) == u"base64";
    QByteArray content = xml.readElementText().toLatin1();
    // Base64 is often wrapped over several lines, and the strict decoding below would refuse the
    // line breaks and blanks.
    content.removeIf([](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
    const auto decoded = QByteArray::fromBase64Encoding(content, QByteArray::AbortOnBase64DecodingErrors);
    if (embedded.base64 && decoded)
        embedded.bytes = *decoded;
    else
        embedded.base64 = false;
    return embedded;
}

// The text of the <text> child of the current element, as plain text; the reader ends on the
// element's end. Without a <text> child the text is not there: a null string. Embedded <file>s go
// to `files` when it is given; other children (feedback of an answer) are passed over.
QString readText(QXmlStreamReader& xml, QList<Embedded>* files = nullptr)
{
    // Taken first, because the attributes belong to the start tag and are gone once the reader
    // moves to a child.
    const QString format = xml.attributes().value(u"format"_s).toString();
    QString text;
    bool present = false;
    while (xml.readNextStartElement()) {
        if (xml.name() == u"text") {
            text = xml.readElementText();
            present = true;
        } else if (xml.name() == u"file" && files) {
            files->append(readFile(xml));
        } else {
            // The unwanted element must be consumed whole, or the loop would step into its
            // children and take them for children of this one.
            xml.skipCurrentElement();
        }
    }
    if (!present)
        return {};
    // Present but empty: an empty text, not a missing one.
    const QString plain = plainText(text, format);
    return plain.isNull() ? u""_s : plain;
}

// Elements may come in any order. A repeated one replaces the earlier value, but answers add up in
// file order, which later gives each its number. Broken XML only ends the loops early, so the
// caller must check the reader for an error before using the result.
Parsed readQuestion(QXmlStreamReader& xml)
{
    Parsed q;
    while (xml.readNextStartElement()) {
        const QStringView name = xml.name();
        if (name == u"name") {
            q.name = readText(xml);
        } else if (name == u"idnumber") {
            q.key = xml.readElementText();
            // An empty element may read as a null string; made empty here, so that null keeps
            // meaning no idnumber at all.
            if (q.key.isNull())
                q.key = u""_s;
        } else if (name == u"questiontext") {
            q.text = readText(xml, &q.files);
        } else if (name == u"generalfeedback") {
            q.feedback = readText(xml);
        } else if (name == u"single") {
            q.single = xml.readElementText().trimmed();
        } else if (name == u"answer") {
            Answer a;
            a.fraction = xml.attributes().value(u"fraction"_s).toString().trimmed();
            a.text = readText(xml);
            q.answers.append(a);
        } else {
            xml.skipCurrentElement();
        }
    }
    return q;
}

// Why the exam cannot ask this question, or nothing. It must offer `fewest` to `most` answers, one
// of them right (fraction 100) and the others wrong (0 or a penalty below 0).
QString unfitness(QStringView type, const Parsed& q, int fewest, int most, int& right)
{
    if (type != u"multichoice")
        return Tr::tr("it is a %1 question, not multichoice").arg(type.isEmpty() ? u"untyped"_s : type.toString());
    // A question without this element passes here; the count of right answers below still decides.
    if (q.single == u"false" || q.single == u"0")
        return Tr::tr("it allows several answers (single is false)");
    if (q.answers.size() < fewest || q.answers.size() > most)
        return fewest == most
                   ? Tr::tr("it has %n answer(s), not %1", nullptr, q.answers.size()).arg(fewest)
                   : Tr::tr("it has %n answer(s), not %1 to %2", nullptr, q.answers.size()).arg(fewest).arg(most);
    // Places count from 1. Fractions 0, 100, -25 give right = 2 and rights = 1. The caller may use
    // the place only when no reason is returned.
    right = 0;
    int rights = 0;
    for (int a = 0; a < q.answers.size(); ++a) {
        bool ok = false;
        const double fraction = q.answers.at(a).fraction.toDouble(&ok);
        if (!ok)
            return Tr::tr("answer %1 has no fraction").arg(a + 1);
        // Compared as a number, so "100" and "100.00000" are both right, while "50" falls to the
        // next branch and refuses the question.
        if (fraction == 100) {
            ++rights;
            right = a + 1;
        } else if (fraction > 0) {
            return Tr::tr("answer %1 gives part of the grade (fraction %2)").arg(a + 1).arg(q.answers.at(a).fraction);
        }
    }
    if (rights == 0)
        return Tr::tr("none of its answers is right (fraction 100)");
    if (rights > 1)
        return Tr::tr("%n of its answers are right (fraction 100)", nullptr, rights);
    return {};
}

// XML 1.0 has no way to carry most control characters, nor a lone surrogate.
bool xmlCanHold(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r')
            return false;
        if (c == 0xFFFE || c == 0xFFFF)
            return false;
        if (QChar::isHighSurrogate(c)) {
            if (i + 1 >= text.size() || !text.at(i + 1).isLowSurrogate())
                return false;
            // Steps over the low half of a good pair, which would otherwise be taken for a lone
            // surrogate on the next turn.
            ++i;
        } else if (QChar::isLowSurrogate(c)) {
            return false;
        }
    }
    return true;
}

// A <text> element. XML readers turn a carriage return in text into a line feed; written as a
// character reference it reaches them as it was.
void writeTextElement(QXmlStreamWriter& xml, const QString& text)
{
    xml.writeStartElement(u"text"_s);
    // "a\r\nb" splits into "a" and "\nb", with the reference written between them. Text without a
    // carriage return is one piece, and an empty text still gets its element.
    const QStringList pieces = text.split(u'\r');
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (i > 0)
            xml.writeEntityReference(u"#13"_s);
        xml.writeCharacters(pieces.at(i));
    }
    xml.writeEndElement();
}

// The element opened; a text that is not there has no <text> (the reader takes it back as such).
void startText(QXmlStreamWriter& xml, const QString& element, const QString& text)
{
    // Left open, so that the caller can add children such as an embedded file before closing it.
    xml.writeStartElement(element);
    // Any format but html keeps readText() from converting the text, so a literal "<b>" comes back
    // as it was.
    xml.writeAttribute(u"format"_s, u"plain_text"_s);
    if (!text.isNull())
        writeTextElement(xml, text);
}

void writeText(QXmlStreamWriter& xml, const QString& element, const QString& text)
{
    startText(xml, element, text);
    xml.writeEndElement();
}

} // namespace

Bank read(const QByteArray& bytes, int fewest, int most)
{
    QXmlStreamReader xml(bytes);
    if (!xml.readNextStartElement()) {
        if (xml.hasError())
            throw Error{xml.lineNumber(), xml.errorString()};
        throw Error{0, Tr::tr("the file holds no XML element")};
    }
    if (xml.name() != u"quiz")
        throw Error{
            xml.lineNumber(),
            Tr::tr("the document is <%1>, not <quiz>: not a Moodle XML question bank").arg(xml.name().toString())};
    Bank result;
    // Counts unfit questions too but not categories: after a category and an essay, the next
    // question is number 2.
    int position = 0;
    while (xml.readNextStartElement()) {
        if (xml.name() != u"question") {
            xml.skipCurrentElement();
            continue;
        }
        const QString type = xml.attributes().value(u"type"_s).toString();
        // Kept now, since reading the question moves the reader to its end.
        const qint64 line = xml.lineNumber();
        if (type == u"category") {
            xml.skipCurrentElement();
            continue;
        }
        ++position;
        Parsed parsed = readQuestion(xml);
        // A half-read question is neither kept nor judged; the error is thrown after the loop.
        if (xml.hasError())
            break;
        const QString origin = Tr::tr("question %1 \"%2\" (line %3)").arg(position).arg(parsed.name).arg(line);
        int right = 0;
        const QString reason = unfitness(type, parsed, fewest, most, right);
        if (!reason.isEmpty()) {
            result.unfit.append({origin, reason});
            continue;
        }
        Question q;
        q.origin = origin;
        q.name = parsed.name;
        q.key = parsed.key;
        q.text = parsed.text;
        for (const Answer& answer : std::as_const(parsed.answers))
            q.answers.append(answer.text);
        q.right = right;
        q.files = std::move(parsed.files);
        q.feedback = parsed.feedback;
        result.questions.append(std::move(q));
    }
    // The loop ends alike at the end of the quiz and at broken XML; only this check tells them
    // apart. On an error the questions already read are dropped.
    if (xml.hasError())
        throw Error{xml.lineNumber(), xml.errorString()};
    return result;
}

// The document's start is written at once, so the device must already be open for writing, and it
// must outlive the writer, which does not own it.
Writer::Writer(QIODevice* device) : m_xml(new QXmlStreamWriter(device))
{
    m_xml->setAutoFormatting(true);
    m_xml->setAutoFormattingIndent(2);
    m_xml->writeStartDocument();
    m_xml->writeStartElement(u"quiz"_s);
}

// Closes no elements: without finish() the document stays incomplete.
Writer::~Writer()
{
    delete m_xml;
}

// Moodle carries a category as a question of its own type, and it applies to the questions after
// it.
void Writer::category(const QString& path)
{
    QXmlStreamWriter& xml = *m_xml;
    xml.writeStartElement(u"question"_s);
    xml.writeAttribute(u"type"_s, u"category"_s);
    xml.writeStartElement(u"category"_s);
    writeTextElement(xml, path);
    xml.writeEndElement();
    xml.writeEndElement();
}

void Writer::write(const Question& question, const QStringList& columns)
{
    // The order must match `columns`, as the index is shared: with four answers, 0 is the text, 1
    // to 4 the answers and 5 the feedback. All are checked before anything is written, so a
    // refusal here leaves no half question in the output.
    const QStringList values = QStringList{question.text} + question.answers + QStringList{question.feedback};
    for (qsizetype c = 0; c < values.size(); ++c) {
        if (!xmlCanHold(values.at(c)))
            throw Error{0, Tr::tr("%1, column %2: the text holds a control character that XML cannot carry")
                               .arg(question.origin, columns.value(c))};
    }
    QXmlStreamWriter& xml = *m_xml;
    xml.writeStartElement(u"question"_s);
    xml.writeAttribute(u"type"_s, u"multichoice"_s);
    xml.writeStartElement(u"name"_s);
    // An unnamed question takes its own text on one line, "Two\nlines" becoming "Two lines", and
    // failing that its key.
    QString name = question.name.isEmpty() ? question.text.simplified() : question.name;
    if (name.isEmpty())
        name = question.key.isNull() ? u"question"_s : u"question %1"_s.arg(question.key);
    xml.writeTextElement(u"text"_s, name);
    xml.writeEndElement();
    startText(xml, u"questiontext"_s, question.text);
    if (!question.files.isEmpty()) {
        const Embedded& file = question.files.constFirst();
        // Placed inside the question text element, where readText() looks for files.
        xml.writeStartElement(u"file"_s);
        xml.writeAttribute(u"name"_s, file.name);
        xml.writeAttribute(u"path"_s, u"/"_s);
        xml.writeAttribute(u"encoding"_s, u"base64"_s);
        xml.writeCharacters(QString::fromLatin1(file.bytes.toBase64()));
        xml.writeEndElement();
    }
    xml.writeEndElement();
    writeText(xml, u"generalfeedback"_s, question.feedback);
    xml.writeTextElement(u"defaultgrade"_s, u"1"_s);
    xml.writeTextElement(u"penalty"_s, u"0"_s);
    xml.writeTextElement(u"hidden"_s, u"0"_s);
    // A null key writes nothing and an empty one an empty element, the same distinction
    // readQuestion() makes.
    if (!question.key.isNull())
        xml.writeTextElement(u"idnumber"_s, question.key);
    xml.writeTextElement(u"single"_s, u"true"_s);
    // The exam asks the answers in their order, and the right one is known by its place.
    xml.writeTextElement(u"shuffleanswers"_s, u"false"_s);
    xml.writeTextElement(u"answernumbering"_s, u"123"_s);
    for (qsizetype a = 0; a < question.answers.size(); ++a) {
        xml.writeStartElement(u"answer"_s);
        // The right place counts from 1 and the index from 0: right = 3 marks index 2.
        xml.writeAttribute(u"fraction"_s, a + 1 == question.right ? u"100"_s : u"0"_s);
        xml.writeAttribute(u"format"_s, u"plain_text"_s);
        if (!question.answers.at(a).isNull())
            writeTextElement(xml, question.answers.at(a));
        writeText(xml, u"feedback"_s, u""_s);
        xml.writeEndElement();
    }
    xml.writeEndElement();
}

// Call once, after the last question. Writing reports no device failure along the way, so this
// result is where one shows.
bool Writer::finish()
{
    m_xml->writeEndElement();
    m_xml->writeEndDocument();
    return !m_xml->hasError();
}

} // namespace formats::moodle
