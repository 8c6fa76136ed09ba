#pragma once

#include "formats/CsvFile.h"
#include "formats/Problems.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

// Questions of a bank file as rows: what a CSV file's columns hold and where each question stands
// in its file. What the rows must hold to be stored is the importer's to check.
namespace formats::bank {

struct Question {
    QString key; // the ID column as written, or null when the file has none
    QString text;
    QString answers[4];
    QString right;   // the number of the right answer, as written
    qint64 line = 0; // the line of a CSV file it starts on
    qint64 row = 0;  // the row a spreadsheet shows it in (0: the line's)
    QString origin;  // where it is, when not a line of a CSV file: "question 3 "Знаки" (line 40)"

    QStringList values() const { return {text, answers[0], answers[1], answers[2], answers[3], right}; }
    // Where it is, for messages: made only when a message needs it.
    QString where() const;
};

// The columns of a bank file after its key, in the question table's order: Question,
// Answer1..Answer4, RightAnswer.
const QStringList& columns();
inline constexpr int kRightColumn = 5;
// The optional key column.
const QString& keyColumn();

// The questions of a CSV file with the columns Question, Answer1..Answer4, RightAnswer and an
// optional ID, in any order. Each record must have as many fields as the header (a problem
// otherwise, and the record is left out). A header that cannot be used is a csv::Error.
QList<Question> fromCsv(const csv::Table& table, Problems& problems);

// The same one record at a time: the columns a header names (a csv::Error when it cannot be
// used), then each record's question; false for a record with the wrong number of fields.
class CsvColumns {
public:
    CsvColumns(const QStringList& header, qint64 headerLine);
    bool hasKeys() const { return m_key >= 0; }
    bool question(const csv::Record& record, Question& question, Problems& problems) const;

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

} // namespace formats::bank
