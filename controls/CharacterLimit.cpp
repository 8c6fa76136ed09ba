/*
 * Cuts text to a number of characters rather than UTF-16 units, then checks it against an optional
 * pattern. install() makes the limit a line edit's validator, so validate() runs on the box's
 * edits and may rewrite both text and cursor. The setters touch no text themselves; they emit
 * changed() when the new value differs.
 */
#include "controls/CharacterLimit.h"

#include <QLineEdit>

namespace controls {

namespace {

bool pairAt(const QString& text, qsizetype i)
{
    return i + 1 < text.size() && text.at(i).isHighSurrogate() && text.at(i + 1).isLowSurrogate();
}

} // namespace

CharacterLimit::CharacterLimit(QObject* parent) : QValidator(parent) {}

CharacterLimit* CharacterLimit::install(QLineEdit* box)
{
    auto* limit = new CharacterLimit(box);
    box->setValidator(limit);
    connect(box, &QLineEdit::textEdited, box, [box] { box->setModified(true); });
    return limit;
}

void CharacterLimit::setLimit(int characters)
{
    if (m_limit == characters)
        return;
    m_limit = characters;
    emit changed();
}

void CharacterLimit::setPattern(const QRegularExpression& pattern)
{
    if (m_pattern.regularExpression() == pattern)
        return;
    m_pattern.setRegularExpression(pattern);
    emit changed();
}

qsizetype CharacterLimit::characterCount(const QString& text)
{
    qsizetype characters = 0;
    for (qsizetype i = 0; i < text.size(); i += pairAt(text, i) ? 2 : 1)
        ++characters;
    return characters;
}

QValidator::State CharacterLimit::validate(QString& input, int& pos) const
{
    // UTF-16 units are never fewer than characters, so a text short enough by size() needs no
    // count.
    if (m_limit > 0 && input.size() > m_limit) {
        qsizetype excess = characterCount(input) - m_limit;
        // Back from the cursor over what was just inserted, then from the end for text set
        // with the cursor elsewhere.
        qsizetype end = qBound(qsizetype(0), qsizetype(pos), input.size());
        // A cursor between the halves of a pair moves past it, so the pair is cut whole.
        if (end > 0 && pairAt(input, end - 1))
            ++end;
        // With limit 3 and XY inserted into abc as abXYc, the cursor is at 4 and excess is 2:
        // start goes back to 2, XY is removed and abc stays, cursor at 2.
        qsizetype start = end;
        while (excess > 0 && start > 0) {
            start -= start >= 2 && pairAt(input, start - 2) ? 2 : 1;
            --excess;
        }
        input.remove(start, end - start);
        pos = int(start);
        qsizetype tail = input.size();
        while (excess > 0 && tail > 0) {
            tail -= tail >= 2 && pairAt(input, tail - 2) ? 2 : 1;
            --excess;
        }
        input.truncate(tail);
        pos = int(qMin(qsizetype(pos), input.size()));
    }
    if (m_pattern.regularExpression().pattern().isEmpty())
        return Acceptable;
    return m_pattern.validate(input, pos);
}

} // namespace controls
