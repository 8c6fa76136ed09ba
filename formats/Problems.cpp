/*
 * Turns problems into text for the user, as one line each or as a report cut to a given length,
 * and words the place of a record for their "where" part.
 */
#include "formats/Problems.h"

#include "formats/Tr.h"

using namespace Qt::StringLiterals;

namespace formats {

QString Problem::toString() const
{
    return column.isEmpty() ? u"%1: %2"_s.arg(where, text) : Tr::tr("%1, column %2: %3").arg(where, column, text);
}

void Problems::add(const QString& where, const QString& column, const QString& text, qint64 line)
{
    m_problems.append({where, column, text, line});
}

void Problems::add(const QString& where, const QString& text, qint64 line)
{
    m_problems.append({where, QString(), text, line});
}

QStringList Problems::lines() const
{
    QStringList result;
    result.reserve(m_problems.size());
    for (const Problem& problem : m_problems)
        result.append(problem.toString());
    return result;
}

QString Problems::report(qsizetype shown) const
{
    QStringList result;
    for (qsizetype i = 0; i < m_problems.size() && i < shown; ++i)
        result.append(m_problems.at(i).toString());
    // With 23 problems and `shown` at 20, twenty lines are followed by "... and 3 more".
    if (m_problems.size() > shown)
        result.append(Tr::tr("... and %n more", nullptr, m_problems.size() - shown));
    return result.join(u'\n');
}

QString lineText(qint64 line, qint64 row)
{
    if (line <= 0)
        return Tr::tr("the file");
    if (row > 0 && row != line)
        return Tr::tr("row %1 (line %2)").arg(row).arg(line);
    return Tr::tr("line %1").arg(line);
}

} // namespace formats
