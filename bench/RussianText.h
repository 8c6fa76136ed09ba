#pragma once

#include <QString>
#include <QStringList>
#include <random>

// Plausible rows for the benchmark databases: theory questions of a driving exam with four options,
// and the users of an office. Deterministic for a given seed, so every run measures the same data.
namespace bench {

struct QuestionRow {
    QString question;
    QStringList answers; // four
    QString right;       // "1".."4"
};

struct UserRow {
    QString name;
    QString group;
    QString access;
    QString tries;
    QString best;
};

class RussianText {
public:
    explicit RussianText(unsigned seed) : m_random(seed) {}

    QuestionRow question();
    // A login unique for each serial number.
    UserRow user(qint64 serial);

private:
    const QString& pick(const QStringList& list);
    int below(int bound);

    std::mt19937 m_random;
};

} // namespace bench
