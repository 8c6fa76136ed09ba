/*
 * Turns CSV records into questions and back into rows, and checks the keys they bring. CsvColumns
 * works out the position of each column once from the header, then question() picks the fields of
 * one record after another; fromCsv() runs it over a whole table. Faulty records and keys are
 * added to the caller's Problems, so one pass reports them all.
 */
#include "formats/QuestionRows.h"

#include "formats/Tr.h"

using namespace Qt::StringLiterals;

namespace formats::bank {

const QStringList& columns()
{
    static const QStringList names{u"Question"_s, u"Answer1"_s, u"Answer2"_s,
                                   u"Answer3"_s,  u"Answer4"_s, u"RightAnswer"_s};
    return names;
}

const QString& keyColumn()
{
    static const QString name = u"ID"_s;
    return name;
}

QString Question::where() const
{
    return origin.isEmpty() ? lineText(line, row) : origin;
}

CsvColumns::CsvColumns(const QStringList& header, qint64 headerLine) : m_fields(header.size())
{
    csv::Table table;
    table.header = header;
    table.headerLine = headerLine;
    m_at = csv::mapHeader(table, columns(), {keyColumn()});
    // The optional key was asked for after the six required columns, so its position stands at
    // index 6; a negative one means the header has no ID.
    m_key = m_at.at(columns().size());
}

bool CsvColumns::question(const csv::Record& record, Question& q, Problems& problems) const
{
    // Set before the field count is checked, because where() needs them to name the record in the
    // problem.
    q.line = record.line;
    q.row = record.row;
    if (record.fields.size() != m_fields) {
        problems.add(q.where(),
                     Tr::tr("%n field(s) where the header has %1", nullptr, record.fields.size()).arg(m_fields),
                     q.line);
        return false;
    }
    q.text = record.fields.at(m_at.at(0));
    for (int a = 0; a < 4; ++a)
        q.answers[a] = record.fields.at(m_at.at(a + 1));
    q.right = record.fields.at(m_at.at(kRightColumn));
    // A null key tells a file without the ID column from one whose ID field is blank.
    q.key = m_key >= 0 ? record.fields.at(m_key) : QString();
    return true;
}

QList<Question> fromCsv(const csv::Table& table, Problems& problems)
{
    const CsvColumns columns(table.header, table.headerLine);
    QList<Question> questions;
    questions.reserve(table.records.size());
    for (const csv::Record& record : table.records) {
        Question q;
        if (columns.question(record, q, problems))
            questions.append(std::move(q));
    }
    return questions;
}

bool everyQuestionHasKey(const QList<Question>& questions)
{
    // One blank key is enough for false; an empty list gives true.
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
    // Converting back and comparing admits one spelling for each number: "007", "+7" and " 7" all
    // parse as 7 but differ from "7". A number too large for 64 bits fails in toLongLong().
    if (!ok || key <= 0 || q.key != QString::number(key)) {
        problems.add(q.where(), keyColumn(), Tr::tr("\"%1\" is not a positive whole number").arg(q.key), q.line);
        return;
    }
    // The first holder of a key passes; each later one is reported.
    if (m_seen.contains(key))
        problems.add(q.where(), keyColumn(), Tr::tr("the key %1 is there twice").arg(key), q.line);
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
    return QStringList{keyColumn()} + columns();
}

QStringList csvRow(const Question& question)
{
    return QStringList{question.key} + question.values();
}

} // namespace formats::bank
