#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// What is wrong with a file, as values: each problem names where it is (a line, or a question of
// an XML file), the column at fault when there is one, and what is wrong. Kept in file order, so a
// file with many faults is fixed in few rounds; whoever shows them decides how many and where.
namespace formats {

struct Problem {
    QString where;   // "line 12", "row 12 (line 15)", "question 3 "Знаки" (line 40)", "the file"
    QString column;  // the column at fault; empty when the problem is the row's or the file's
    QString text;    // what is wrong
    qint64 line = 0; // the file's line it names, 0 when it names none

    // "line 12, column Question: the question text is empty"
    QString toString() const;
};

class Problems {
public:
    void add(const QString& where, const QString& column, const QString& text, qint64 line = 0);
    void add(const QString& where, const QString& text, qint64 line = 0);
    void add(const Problems& more) { m_problems += more.m_problems; }
    bool isEmpty() const { return m_problems.isEmpty(); }
    qsizetype count() const { return m_problems.size(); }
    const QList<Problem>& all() const { return m_problems; }
    // Each problem as a line of text.
    QStringList lines() const;
    // The problems, one a line, at most `shown` of them and then how many more there are.
    QString report(qsizetype shown = 20) const;

private:
    QList<Problem> m_problems;
};

// Where a record of a file is: "line 12", or "the file" for line 0. A spreadsheet shows a record
// holding line breaks as one row, so from there on its rows and the file's lines part: where they
// do, both are named, "row 12 (line 15)". A row of 0 is taken as the line's.
QString lineText(qint64 line, qint64 row = 0);

} // namespace formats
