#pragma once

#include "admin/CsvFile.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

// A question bank on its way between a file and the table Questions: the rows, where each came
// from in its file, and the checks every imported row passes, whatever the file's format.
namespace admin::bank {

struct Question {
    QString key; // the ID column as written, or null when the file has none
    QString text;
    QString answers[4];
    QString right;   // the number of the right answer, as written
    qint64 line = 0; // the line of a CSV file it starts on
    QString origin;  // where it is, when not a line of a CSV file: "question 3 "Знаки" (line 40)"

    QStringList values() const { return {text, answers[0], answers[1], answers[2], answers[3], right}; }
    // Where it is, for messages: made only when a message needs it.
    QString where() const;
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
    void add(const Problems& more) { m_lines += more.m_lines; }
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

// A problem of `question` when `text` holds more characters than a column of `size` (a character outside the
// BMP counts once, as the engines count it).
void checkLength(const Question& question, const QString& column, const QString& text, int size, Problems& problems);

// Checks one question's values: the question text is not empty, no text is longer than its
// column, and (unless `asIs`, which stores it as written, as the question editor does) the right
// answer is an integer from 1 to 4.
void check(const Question& question, bool asIs, Problems& problems);

// The questions of a CSV file with the columns Question, Answer1..Answer4, RightAnswer and an
// optional ID, in any order. Each record must have as many fields as the header; each question is
// checked. A header that cannot be used is a csv::Error.
QList<Question> fromCsv(const csv::Table& table, bool asIs, Problems& problems);

// The same one record at a time: the columns a header names (a csv::Error when it cannot be
// used), then each record's question, checked; false for a record with the wrong number of fields.
class CsvColumns {
public:
    CsvColumns(const QStringList& header, qint64 headerLine);
    bool hasKeys() const { return m_key >= 0; }
    bool question(const csv::Record& record, bool asIs, Question& question, Problems& problems) const;

private:
    QList<int> m_at;
    int m_key = -1;
    qsizetype m_fields = 0;
};

// Keys of a file, checked one question at a time: each a positive integer, none twice.
class KeyCheck {
public:
    void check(const Question& question, Problems& problems);

private:
    QSet<qint64> m_seen;
};

// Whether keys from the file can be kept: every question has one. checkKeys() then requires each
// to be a positive integer, and no two alike.
bool everyQuestionHasKey(const QList<Question>& questions);
void checkKeys(const QList<Question>& questions, Problems& problems);

// The header and rows of an exported CSV file, key first.
QStringList csvHeader();
QStringList csvRow(const Question& question);

} // namespace admin::bank
