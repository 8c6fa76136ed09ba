/*
 * Holds a text in one of three forms and words it on request. A plain value sits in m_value; a
 * source text in m_source, with its values in m_values; a joined text keeps its parts in m_values
 * and the separator in m_value, marked by m_join. english() and translated() both go through
 * render(), which passes the choice of language down to nested texts.
 */
#include "db/Text.h"

#include <QCoreApplication>

namespace db {

Text::Text(QString value) : m_value(std::move(value)) {}

Text::Text(const char* source, std::initializer_list<Text> values) : m_source(source), m_values(values) {}

Text Text::joined(std::vector<Text> parts, const QString& separator)
{
    Text text;
    text.m_values = std::move(parts);
    text.m_value = separator;
    text.m_join = true;
    return text;
}

bool Text::isEmpty() const
{
    if (m_join) {
        for (const Text& part : m_values) {
            if (!part.isEmpty())
                return false;
        }
        return true;
    }
    // A source text counts as not empty without being rendered.
    return !m_source && m_value.isEmpty();
}

QString Text::english() const
{
    return render(false);
}

QString Text::translated() const
{
    return render(true);
}

QString Text::render(bool translate) const
{
    if (m_join) {
        QStringList parts;
        for (const Text& part : m_values) {
            // Empty parts are left out, so no stray separator appears: "x" and an empty text
            // joined by "\n" give "x".
            if (!part.isEmpty())
                parts.append(part.render(translate));
        }
        return parts.join(m_value);
    }
    if (!m_source)
        return m_value;
    const QString pattern = translate ? QCoreApplication::translate("db", m_source) : QString::fromUtf8(m_source);
    // One pass over the pattern, so a value that itself holds "%1" (a path, a statement) stays as
    // it is; a marker beyond the values given stays too.
    QString text;
    text.reserve(pattern.size());
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (c == u'%' && i + 1 < pattern.size() && pattern.at(i + 1).isDigit()) {
            qsizetype end = i + 1;
            int number = 0;
            // Takes two digits at most: "%123" is marker 12 followed by "3".
            while (end < pattern.size() && pattern.at(end).isDigit() && end - i <= 2)
                number = number * 10 + pattern.at(end++).digitValue();
            if (number >= 1 && static_cast<size_t>(number) <= m_values.size()) {
                text += m_values.at(static_cast<size_t>(number) - 1).render(translate);
                // The loop's ++i then moves on to the character after the marker.
                i = end - 1;
                continue;
            }
        }
        text += c;
    }
    return text;
}

} // namespace db
