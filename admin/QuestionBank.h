#pragma once

#include "admin/CsvFile.h"

#include <QList>
#include <QString>
#include <QStringList>

// A question bank on its way between a file and the table Questions: the rows, where each came
// from in its file, and the checks every imported row passes, whatever the file's format.
namespace admin::bank {

struct Question {
    QString key; // the ID column as written, or null when the file has none
    QString text;
    QString answers[4];
    QString right;  // the number of the right answer, as written
    QString origin; // where in the file: "line 5", "question 3 "Знаки" (line 40)"

    QStringList values() const { return {text, answers[0], answers[1], answers[2], answers[3], right}; }
};

// The columns of the table after its key, in table order: Question, Answer1..Answer4, RightAnswer.
const QStringList& columns();
inline constexpr int kRightColumn = 5;

// What is wrong with a file, each problem naming where it is and the column. Kept in file order;
// the report shows the first ones, so a file with many faults is fixed in few rounds.
class Problems {
public:
    void add(const QString& origin, const QString& column, const QString& what);
    void add(const QString& origin, const QString& what);
    bool isEmpty() const { return m_lines.isEmpty(); }
    qsizetype count() const { return m_lines.size(); }
    const QStringList& lines() const { return m_lines; }
    // The problems, one a line, at most `shown` of them and then how many more there are.
    QString report(qsizetype shown = 20) const;

private:
    QStringList m_lines;
};

// The right answer's number the exam scores against (1 to 4), or 0 when the text is not one.
int rightAnswerNumber(const QString& text);

// Checks one question's values: the question text is not empty, no text is longer than its
// column, and (unless `asIs`, which stores it as written, as the question editor does) the right
// answer is an integer from 1 to 4.
void check(const Question& question, bool asIs, Problems& problems);

// The questions of a CSV file with the columns Question, Answer1..Answer4, RightAnswer and an
// optional ID, in any order. Each record must have as many fields as the header; each question is
// checked. A header that cannot be used is a csv::Error.
QList<Question> fromCsv(const csv::Table& table, bool asIs, Problems& problems);

// Whether keys from the file can be kept: every question has one. checkKeys() then requires each
// to be a positive integer, and no two alike.
bool everyQuestionHasKey(const QList<Question>& questions);
void checkKeys(const QList<Question>& questions, Problems& problems);

// The header and rows of an exported CSV file, key first.
QStringList csvHeader();
QStringList csvRow(const Question& question);

} // namespace admin::bank
