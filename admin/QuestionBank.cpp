/*
 * Turns the records of a CSV file into questions and gathers what is wrong with them in Problems
 * instead of stopping at the first fault. CsvColumns maps the header once; its question() then
 * fills one Question from a record and passes it to check(), and fromCsv() repeats that for a
 * whole table. Keys are judged apart from the values, by KeyCheck. A position in columns() is the
 * index shared by names, sizes and values: 0 is the question text, 1 to 4 the answers, 5 the right
 * answer.
 */
#include "admin/QuestionBank.h"

#include "db/Convert.h"
#include "db/Errors.h"
#include "db/Schema.h"

using namespace Qt::StringLiterals;

namespace admin::bank {

namespace {

const QString kKey = u"ID"_s;

int sizeOf(int column)
{
    // Column 0 of the table is its key.
    return db::schema::questionsTable().columns.at(column + 1).size;
}

// Counts a surrogate pair as one character: "a" followed by one emoji outside the BMP has size 3
// and counts 2. A lone surrogate counts as one.
qsizetype characters(const QString& text)
{
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        ++count;
    }
    return count;
}

} // namespace

const QStringList& columns()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const QStringList names = [] {
        QStringList list;
        const db::schema::Table& table = db::schema::questionsTable();
        for (int c = 1; c < table.columns.size(); ++c)
            list.append(table.columns.at(c).name);
        return list;
    }();
    return names;
}

QString Question::where() const
{
    return origin.isEmpty() ? u"line %1"_s.arg(line) : origin;
}

void Problems::add(const QString& origin, const QString& column, const QString& what)
{
    // The three texts go in with one arg() call: a "%2" in a file's own text is not taken for a
    // place to fill.
    m_lines.append(u"%1, column %2: %3"_s.arg(origin, column, what));
}

void Problems::add(const QString& origin, const QString& what)
{
    m_lines.append(u"%1: %2"_s.arg(origin, what));
}

QString Problems::report(qsizetype shown) const
{
    // With 23 problems and shown = 20 this gives 20 lines and "... and 3 more".
    QStringList lines = m_lines.mid(0, shown);
    if (m_lines.size() > shown)
        lines.append(u"... and %1 more"_s.arg(m_lines.size() - shown));
    return lines.join(u'\n');
}

int rightAnswerNumber(const QString& text)
{
    // The exam's own reading of a number: what it scores against is what is checked here.
    try {
        const int n = db::convert::toInt(text);
        // A number outside 1 to 4 and a text toInt() refuses both end as 0, which is no answer's
        // number.
        return n >= 1 && n <= 4 ? n : 0;
    } catch (const db::ConvertError&) {
        return 0;
    }
}

void checkLength(const Question& question, const QString& column, const QString& text, int size, Problems& problems)
{
    // Characters never outnumber UTF-16 units: most texts are settled without counting.
    if (text.size() <= size)
        return;
    const qsizetype length = characters(text);
    if (length > size)
        problems.add(question.where(), column,
                     u"the text is %1 characters long, the column holds %2"_s.arg(length).arg(size));
}

void check(const Question& question, bool asIs, Problems& problems)
{
    if (question.text.trimmed().isEmpty())
        problems.add(question.where(), columns().at(0), u"the question text is empty"_s);
    // The order must be that of columns(), because c picks the value, the name and the size alike.
    const QString* values[] = {&question.text,       &question.answers[0], &question.answers[1],
                               &question.answers[2], &question.answers[3], &question.right};
    for (int c = 0; c < 6; ++c)
        checkLength(question, columns().at(c), *values[c], sizeOf(c), problems);
    if (!asIs && rightAnswerNumber(question.right) == 0)
        problems.add(question.where(), columns().at(kRightColumn),
                     u"\"%1\" is not a number from 1 to 4 (--as-is stores it as written)"_s.arg(question.right));
}

CsvColumns::CsvColumns(const QStringList& header, qint64 headerLine) : m_fields(header.size())
{
    csv::Table table;
    table.header = header;
    table.headerLine = headerLine;
    // The optional ID is asked for after the six required names, so its field number is entry 6 of
    // m_at; a negative one means the header has no ID.
    m_at = csv::mapHeader(table, columns(), {kKey});
    m_key = m_at.at(columns().size());
}

bool CsvColumns::question(const csv::Record& record, bool asIs, Question& q, Problems& problems) const
{
    q.line = record.line;
    // The positions in m_at fit only records as wide as the header, so this test must come before
    // the at() calls below.
    if (record.fields.size() != m_fields) {
        problems.add(q.where(), u"%1 fields where the header has %2"_s.arg(record.fields.size()).arg(m_fields));
        return false;
    }
    q.text = record.fields.at(m_at.at(0));
    for (int a = 0; a < 4; ++a)
        q.answers[a] = record.fields.at(m_at.at(a + 1));
    q.right = record.fields.at(m_at.at(kRightColumn));
    q.key = m_key >= 0 ? record.fields.at(m_key) : QString();
    check(q, asIs, problems);
    // True says only that the fields could be read; faults in the values are in `problems`.
    return true;
}

QList<Question> fromCsv(const csv::Table& table, bool asIs, Problems& problems)
{
    const CsvColumns columns(table.header, table.headerLine);
    QList<Question> questions;
    questions.reserve(table.records.size());
    for (const csv::Record& record : table.records) {
        Question q;
        // A question with bad values stays in the list, so callers must look at `problems` before
        // using it.
        if (columns.question(record, asIs, q, problems))
            questions.append(std::move(q));
    }
    return questions;
}

bool everyQuestionHasKey(const QList<Question>& questions)
{
    // An empty list gives true, and a key of blanks counts as missing.
    for (const Question& q : questions) {
        if (q.key.trimmed().isEmpty())
            return false;
    }
    return true;
}

void KeyCheck::check(const Question& q, Problems& problems)
{
    bool ok = false;
    const qint64 key = q.key.toLongLong(&ok);
    // Comparing with the number written back refuses "007" and "+7", which toLongLong() reads as
    // 7.
    if (!ok || key <= 0 || q.key != QString::number(key)) {
        problems.add(q.where(), kKey, u"\"%1\" is not a positive whole number"_s.arg(q.key));
        return;
    }
    if (m_seen.contains(key))
        problems.add(q.where(), kKey, u"the key %1 is there twice"_s.arg(key));
    m_seen.insert(key);
}

void checkKeys(const QList<Question>& questions, Problems& problems)
{
    KeyCheck keys;
    for (const Question& q : questions)
        keys.check(q, problems);
}

QStringList csvHeader()
{
    return QStringList{kKey} + columns();
}

QStringList csvRow(const Question& question)
{
    return QStringList{question.key} + question.values();
}

} // namespace admin::bank
