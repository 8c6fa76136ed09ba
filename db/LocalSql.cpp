/*
 * Turns a statement into a Select in two passes: tokenize() cuts up the whole text, then Parser
 * walks the tokens once, left to right, looking one ahead. Names are checked against the schema as
 * they are met, the table first, since the columns in WHERE can only be looked up once it is
 * known. Every refusal throws, so the caller gets a complete Select or none.
 */
#include "db/LocalSql.h"

#include "db/Errors.h"
#include "db/Schema.h"

using namespace Qt::StringLiterals;

namespace db::localsql {

namespace {

// The text of a quoted token comes without its outer quotes and with doubled ones made single; a
// parameter's comes without the colon.
struct Token {
    enum class Kind { Word, Star, Equals, DoubleQuoted, SingleQuoted, Number, Parameter, Semicolon, End };
    Kind kind = Kind::End;
    QString text;
};

// simplified() folds line breaks and runs of spaces, so the statement takes one line of the
// message.
[[noreturn]] void refuse(const Text& what, const QString& statement)
{
    throw DatabaseError(
        Text(QT_TRANSLATE_NOOP("db", "Invalid statement: %1.\nStatement: %2"), {what, statement.simplified()}));
}

bool isWordStart(QChar c)
{
    return c.isLetter() || c == u'_';
}

bool isWordPart(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// QChar's own digit test also accepts the digits of other scripts, which must not pass as an
// integer here.
bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

QList<Token> tokenize(const QString& s)
{
    QList<Token> tokens;
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n) {
        const QChar c = s.at(i);
        if (c.isSpace()) {
            ++i;
        } else if (c == u'*') {
            tokens.append({Token::Kind::Star, u"*"_s});
            ++i;
        } else if (c == u'=') {
            tokens.append({Token::Kind::Equals, u"="_s});
            ++i;
        } else if (c == u';') {
            tokens.append({Token::Kind::Semicolon, u";"_s});
            ++i;
        } else if (c == u'"' || c == u'\'') {
            // A quote inside is written twice, as in standard SQL.
            QString text;
            ++i;
            bool closed = false;
            while (i < n) {
                // The doubled quote is tested before the closing one: 'it''s' yields it's, where
                // the reverse order would end the text at it.
                if (s.at(i) == c) {
                    if (i + 1 < n && s.at(i + 1) == c) {
                        text += c;
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                text += s.at(i++);
            }
            if (!closed)
                refuse(Text(QT_TRANSLATE_NOOP("db", "unterminated quoted text")), s);
            // The two kinds stay apart because a table reference must be double-quoted, while a
            // value may use either.
            tokens.append({c == u'"' ? Token::Kind::DoubleQuoted : Token::Kind::SingleQuoted, text});
        } else if (c == u':' && i + 1 < n && isWordStart(s.at(i + 1))) {
            qsizetype j = i + 1;
            while (j < n && isWordPart(s.at(j)))
                ++j;
            tokens.append({Token::Kind::Parameter, s.mid(i + 1, j - i - 1)});
            i = j;
        } else if (isAsciiDigit(c) || ((c == u'-' || c == u'+') && i + 1 < n && isAsciiDigit(s.at(i + 1)))) {
            // A sign belongs to the number, so -12 is one token. There are no fractions: 1.5 gives
            // 1, and then the dot is refused as an unexpected character.
            qsizetype j = i + 1;
            while (j < n && isAsciiDigit(s.at(j)))
                ++j;
            tokens.append({Token::Kind::Number, s.mid(i, j - i)});
            i = j;
        } else if (isWordStart(c)) {
            qsizetype j = i + 1;
            while (j < n && isWordPart(s.at(j)))
                ++j;
            tokens.append({Token::Kind::Word, s.mid(i, j - i)});
            i = j;
        } else {
            refuse(Text(QT_TRANSLATE_NOOP("db", "unexpected character '%1'"), {QString(c)}), s);
        }
    }
    // The closing End token lets the parser peek at any time without checking for the end of the
    // list.
    tokens.append({Token::Kind::End, {}});
    return tokens;
}

class Parser {
public:
    explicit Parser(const QString& statement) : m_statement(statement), m_tokens(tokenize(statement)) {}

    Select parse()
    {
        expectKeyword(u"SELECT"_s);
        if (take().kind != Token::Kind::Star)
            refuse(Text(QT_TRANSLATE_NOOP("db", "only SELECT * is supported")), m_statement);
        expectKeyword(u"FROM"_s);
        Select select = tableReference();
        // tableReference() has already found this table and stored its schema name, so the result
        // is not tested for null.
        const schema::Table* table = schema::findTable(select.table);
        if (peek().kind == Token::Kind::Word && isKeyword(peek(), u"WHERE"_s)) {
            take();
            // The loop condition consumes AND only once it has seen it, then goes round again. A
            // trailing AND therefore reaches condition(), which meets End and refuses the
            // statement.
            do {
                select.where.append(condition(*table));
            } while (peek().kind == Token::Kind::Word && isKeyword(peek(), u"AND"_s) && (take(), true));
        }
        // One semicolon may close the statement; a second one, or any text after it, is refused
        // below.
        if (peek().kind == Token::Kind::Semicolon)
            take();
        if (peek().kind != Token::Kind::End)
            refuse(Text(QT_TRANSLATE_NOOP("db", "unexpected '%1'"), {peek().text}), m_statement);
        return select;
    }

private:
    const Token& peek() const { return m_tokens.at(m_pos); }
    // End is never consumed, so reading on keeps returning it instead of running off the list. The
    // reference stays valid because the tokens do not change after construction.
    const Token& take()
    {
        const Token& t = m_tokens.at(m_pos);
        if (t.kind != Token::Kind::End)
            ++m_pos;
        return t;
    }

    // The kind is compared too, so a quoted "FROM" is never taken for the keyword.
    static bool isKeyword(const Token& t, const QString& word)
    {
        return t.kind == Token::Kind::Word && t.text.compare(word, Qt::CaseInsensitive) == 0;
    }

    void expectKeyword(const QString& word)
    {
        if (!isKeyword(take(), word))
            refuse(Text(QT_TRANSLATE_NOOP("db", "%1 expected"), {word}), m_statement);
    }

    // ":ALIAS:Table.ext" — the alias decides where the table lives; the extension is ignored.
    Select tableReference()
    {
        // For ":GAI:UsersU.db" the second colon is at 4, the alias is the three characters from 1,
        // GAI, and the rest, UsersU.db, is cut at its last dot to UsersU.
        const Token& t = take();
        if (t.kind != Token::Kind::DoubleQuoted)
            refuse(Text(QT_TRANSLATE_NOOP("db", "the table must be named as \":ALIAS:Table\"")), m_statement);
        const QString& ref = t.text;
        if (!ref.startsWith(u':'))
            refuse(Text(QT_TRANSLATE_NOOP("db", "the table \"%1\" names no database alias"), {ref}), m_statement);
        const qsizetype second = ref.indexOf(u':', 1);
        // Below 2 covers both bad forms: -1 when there is no second colon, and 1 for "::UsersU",
        // whose alias is empty.
        if (second < 2)
            refuse(Text(QT_TRANSLATE_NOOP("db", "the table \"%1\" names no database alias"), {ref}), m_statement);
        Select select;
        select.alias = ref.mid(1, second - 1);
        QString name = ref.mid(second + 1);
        const qsizetype dot = name.lastIndexOf(u'.');
        if (dot >= 0)
            name.truncate(dot);
        const schema::Table* table = schema::findTable(name);
        if (!table)
            refuse(Text(QT_TRANSLATE_NOOP("db", "unknown table \"%1\""), {name}), m_statement);
        // The schema's spelling is kept, not the statement's, so later lookups and SQL use one
        // form of the name.
        select.table = table->name;
        return select;
    }

    Condition condition(const schema::Table& table)
    {
        const Token& column = take();
        if (column.kind != Token::Kind::Word)
            refuse(Text(QT_TRANSLATE_NOOP("db", "a column name expected after WHERE or AND")), m_statement);
        const int index = table.indexOf(column.text);
        if (index < 0)
            refuse(Text(QT_TRANSLATE_NOOP("db", "unknown column \"%1\" in table %2"), {column.text, table.name}),
                   m_statement);
        if (take().kind != Token::Kind::Equals)
            refuse(Text(QT_TRANSLATE_NOOP("db", "only comparisons with = are supported")), m_statement);
        Condition c;
        c.column = table.columns.at(index).name;
        const Token& value = take();
        switch (value.kind) {
        case Token::Kind::DoubleQuoted:
        case Token::Kind::SingleQuoted:
        case Token::Kind::Number:
            // Quotes and number form are not recorded: '5' and 5 both become a literal with the
            // text 5.
            c.kind = Condition::Kind::Literal;
            c.value = value.text;
            break;
        case Token::Kind::Parameter:
            c.kind = Condition::Kind::Parameter;
            c.value = value.text;
            break;
        // A bare word, as in Login = admin, ends here, and so does a statement that stops after
        // the equals sign.
        default:
            refuse(Text(QT_TRANSLATE_NOOP("db", "a value expected after \"%1 =\""), {column.text}), m_statement);
        }
        return c;
    }

    QString m_statement;
    QList<Token> m_tokens;
    qsizetype m_pos = 0;
};

} // namespace

// The result holds copies of its texts, so it does not depend on the temporary parser.
Select parse(const QString& statement)
{
    return Parser(statement).parse();
}

} // namespace db::localsql
