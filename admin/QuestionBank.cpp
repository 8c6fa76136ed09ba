#include "admin/QuestionBank.h"

#include "db/Convert.h"
#include "db/Errors.h"
#include "db/Schema.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace admin::bank {

namespace {

const QString kKey = u"ID"_s;

int sizeOf(int column)
{
    // Column 0 of the table is its key.
    return db::schema::questionsTable().columns.at(column + 1).size;
}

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
    static const QStringList names = [] {
        QStringList list;
        const db::schema::Table& table = db::schema::questionsTable();
        for (int c = 1; c < table.columns.size(); ++c)
            list.append(table.columns.at(c).name);
        return list;
    }();
    return names;
}

void Problems::add(const QString& origin, const QString& column, const QString& what)
{
    m_lines.append(u"%1, column %2: %3"_s.arg(origin, column, what));
}

void Problems::add(const QString& origin, const QString& what)
{
    m_lines.append(u"%1: %2"_s.arg(origin, what));
}

QString Problems::report(qsizetype shown) const
{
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
        return n >= 1 && n <= 4 ? n : 0;
    } catch (const db::ConvertError&) {
        return 0;
    }
}

void check(const Question& question, bool asIs, Problems& problems)
{
    const QStringList values = question.values();
    if (question.text.trimmed().isEmpty())
        problems.add(question.origin, columns().at(0), u"the question text is empty"_s);
    for (int c = 0; c < values.size(); ++c) {
        const qsizetype length = characters(values.at(c));
        if (length > sizeOf(c))
            problems.add(question.origin, columns().at(c),
                         u"the text is %1 characters long, the column holds %2"_s.arg(length).arg(sizeOf(c)));
    }
    if (!asIs && rightAnswerNumber(question.right) == 0)
        problems.add(question.origin, columns().at(kRightColumn),
                     u"\"%1\" is not a number from 1 to 4 (--as-is stores it as written)"_s.arg(question.right));
}

QList<Question> fromCsv(const csv::Table& table, bool asIs, Problems& problems)
{
    const QList<int> at = csv::mapHeader(table, columns(), {kKey});
    const int keyAt = at.at(columns().size());
    QList<Question> questions;
    questions.reserve(table.records.size());
    for (const csv::Record& record : table.records) {
        const QString origin = u"line %1"_s.arg(record.line);
        if (record.fields.size() != table.header.size()) {
            problems.add(origin,
                         u"%1 fields where the header has %2"_s.arg(record.fields.size()).arg(table.header.size()));
            continue;
        }
        Question q;
        q.origin = origin;
        q.text = record.fields.at(at.at(0));
        for (int a = 0; a < 4; ++a)
            q.answers[a] = record.fields.at(at.at(a + 1));
        q.right = record.fields.at(at.at(kRightColumn));
        if (keyAt >= 0)
            q.key = record.fields.at(keyAt);
        check(q, asIs, problems);
        questions.append(std::move(q));
    }
    return questions;
}

bool everyQuestionHasKey(const QList<Question>& questions)
{
    for (const Question& q : questions) {
        if (q.key.trimmed().isEmpty())
            return false;
    }
    return true;
}

void checkKeys(const QList<Question>& questions, Problems& problems)
{
    QSet<qint64> seen;
    for (const Question& q : questions) {
        bool ok = false;
        const qint64 key = q.key.toLongLong(&ok);
        if (!ok || key <= 0 || q.key != QString::number(key)) {
            problems.add(q.origin, kKey, u"\"%1\" is not a positive whole number"_s.arg(q.key));
            continue;
        }
        if (seen.contains(key))
            problems.add(q.origin, kKey, u"the key %1 is there twice"_s.arg(key));
        seen.insert(key);
    }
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
