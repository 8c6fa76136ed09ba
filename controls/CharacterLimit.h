#pragma once

#include <QRegularExpressionValidator>
#include <QValidator>

class QLineEdit;

namespace controls {

// Holds a line edit's text to a column's size counted in characters (code points), the way the
// dataset cuts what it stores (db::schema::cutToSize). QLineEdit's own maximum counts UTF-16
// units: it would take half as many characters outside the basic plane and split a surrogate
// pair at the limit. Text typed or pasted past the limit loses the end of what was inserted
// (the characters just before the cursor), whole characters only, as the built-in maximum
// drops the end of an insert. A pattern, when set, then refuses text that cannot become a match.
class CharacterLimit : public QValidator {
    Q_OBJECT
public:
    explicit CharacterLimit(QObject* parent = nullptr);

    // Characters the text may hold; 0 means no limit.
    void setLimit(int characters);
    int limit() const { return m_limit; }
    // An empty pattern accepts any text.
    void setPattern(const QRegularExpression& pattern);

    State validate(QString& input, int& pos) const override;

    // Characters in text: a surrogate pair is one, a lone surrogate is one too.
    static qsizetype characterCount(const QString& text);

    // A limit installed as the box's validator. A cut replaces the box's text, which would also
    // clear its modified flag and its undo steps: the flag is set again, so a cut text is handed
    // over like any typed one.
    static CharacterLimit* install(QLineEdit* box);

private:
    int m_limit = 0;
    QRegularExpressionValidator m_pattern;
};

} // namespace controls
