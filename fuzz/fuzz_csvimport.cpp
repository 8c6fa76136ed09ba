// Fuzz target for the CSV import path of the question bank: a file as read (csv::read), its
// questions as taken (bank::fromCsv) and checked (core::checkQuestion, the key checks). Besides crashes and sanitizer
// reports it checks that a file taken as UTF-8 is UTF-8, that every refusal names a line of the file, that an accepted
// file holds only questions the checks let through, and that accepted questions written out as the export writes them
// read back the same, null fields included.

#include "FuzzCheck.h"
#include "core/QuestionChecks.h"
#include "db/Schema.h"
#include "formats/CsvFile.h"
#include "formats/QuestionRows.h"

#include <QByteArray>
#include <QRegularExpression>

using namespace Qt::StringLiterals;
using namespace formats;

namespace {

QString described(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex(' '));
}

// Problems read "line N, column C: ..." or "line N: ...", or "row R (line N)" in their place where
// the row a spreadsheet shows differs, with R no later than N and N within the file.
void checkProblem(const QString& problem, qint64 lines, const QByteArray& input)
{
    static const QRegularExpression shape(u"^(?:line (\\d+)|row (\\d+) \\(line (\\d+)\\))(, column [A-Za-z0-9]+)?: ."_s,
                                          QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = shape.match(problem);
    fuzzCheck(m.hasMatch(), "a problem names its line", described(input) + u" -> "_s + problem);
    const bool apart = !m.captured(2).isEmpty();
    const qint64 line = (apart ? m.captured(3) : m.captured(1)).toLongLong();
    fuzzCheck(line >= 1 && line <= lines, "the line is in the file", described(input) + u" -> "_s + problem);
    if (apart) {
        const qint64 row = m.captured(2).toLongLong();
        fuzzCheck(row >= 1 && row < line, "a row apart from its line comes before it",
                  described(input) + u" -> "_s + problem);
    }
}

bool sameQuestion(const bank::Question& a, const bank::Question& b)
{
    auto same = [](const QString& x, const QString& y) { return x == y && x.isNull() == y.isNull(); };
    bool result = same(a.key, b.key) && same(a.text, b.text) && same(a.right, b.right);
    for (int i = 0; i < 4; ++i)
        result = result && same(a.answers[i], b.answers[i]);
    return result;
}

void run(const QByteArray& input, csv::Encoding encoding, char delimiter)
{
    // Line breaks bound the lines an error may name; UTF-16 input has at most as many as bytes.
    const qint64 lines = input.count('\n') + input.count('\r') + 1 +
                         (input.startsWith("\xFF\xFE") || input.startsWith("\xFE\xFF") ? input.size() : 0);
    Problems problems;
    QList<bank::Question> questions;
    try {
        const csv::Table table = csv::read(input, encoding, bank::csvHeader());
        // A file taken as UTF-8 decodes without replacement characters, unless it holds one.
        if (table.encoding == csv::Encoding::Utf8 && !input.contains("\xEF\xBF\xBD") && !input.startsWith("\xFF\xFE") &&
            !input.startsWith("\xFE\xFF")) {
            for (const csv::Record& record : table.records) {
                for (const QString& field : record.fields)
                    fuzzCheck(!field.contains(QChar::ReplacementCharacter), "UTF-8 is told right", described(input));
            }
        }
        questions = bank::fromCsv(table, problems);
        for (const bank::Question& q : std::as_const(questions))
            core::checkQuestion(q, false, problems);
        if (problems.isEmpty() && bank::everyQuestionHasKey(questions))
            bank::checkKeys(questions, problems);
    } catch (const csv::Error& e) {
        fuzzCheck(!e.message.isEmpty(), "an error says what is wrong", described(input));
        fuzzCheck(e.line >= 0 && e.line <= lines, "an error's line is in the file", described(input));
        return;
    }
    for (const QString& problem : problems.lines())
        checkProblem(problem, lines, input);
    if (!problems.isEmpty())
        return;

    csv::Writer writer(delimiter);
    writer.writeRow(bank::csvHeader());
    for (const bank::Question& q : std::as_const(questions)) {
        fuzzCheck(!q.text.trimmed().isEmpty(), "an accepted question has a text", described(input));
        fuzzCheck(core::rightAnswerNumber(q.right) >= 1, "an accepted right answer is 1 to 4", described(input));
        for (const QString& value : q.values())
            fuzzCheck(db::schema::cutToSize(value, 255) == value, "an accepted text fits", described(input));
        writer.writeRow(bank::csvRow(q));
    }
    Problems again;
    QList<bank::Question> back;
    try {
        back = bank::fromCsv(csv::read(writer.bytes(), csv::Encoding::Detect, bank::csvHeader()), again);
        for (const bank::Question& q : std::as_const(back))
            core::checkQuestion(q, false, again);
    } catch (const csv::Error& e) {
        fuzzCheck(false, "what the export writes reads back", described(input) + u" -> "_s + e.message);
    }
    fuzzCheck(again.isEmpty(), "what the export writes passes the checks", described(input) + again.report());
    fuzzCheck(back.size() == questions.size(), "every question reads back", described(input));
    for (qsizetype i = 0; i < back.size(); ++i)
        fuzzCheck(sameQuestion(back.at(i), questions.at(i)), "a question reads back the same", described(input));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size)
{
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const char delimiters[] = {';', ',', '\t'};
    const char delimiter = delimiters[size % 3];
    run(input, csv::Encoding::Detect, delimiter);
    run(input, csv::Encoding::Windows1251, delimiter);
    return 0;
}
