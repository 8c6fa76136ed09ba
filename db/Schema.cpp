/*
 * Describes the exam tables as compile-time arrays, checks them against the column enums, and
 * turns them into Table objects on first use. Those objects are function-local statics, so the
 * references and pointers given out by usersTable(), questionsTable(), tables() and findTable()
 * stay valid until the program exits. cutToSize() applies the column sizes to text.
 */
#include "db/Schema.h"

#include <array>
#include <string_view>

using namespace Qt::StringLiterals;

namespace db::schema {

namespace {

// A column as the tables below list it; constexpr, so the column enums of Schema.h are checked
// against it when this file compiles.
struct ColumnDefinition {
    // A view does not own its text; the string literals used below last as long as the program.
    std::u16string_view name;
    ColumnType type = ColumnType::Text;
    int size = 0;
    std::u16string_view defaultValue = {};
    // A flag of its own, so an empty default can be told from none.
    bool hasDefault = false;
};

constexpr ColumnDefinition key()
{
    return {u"ID", ColumnType::Integer, 0};
}

constexpr ColumnDefinition text(std::u16string_view name, int size)
{
    return {name, ColumnType::Text, size};
}

constexpr ColumnDefinition textWithDefault(std::u16string_view name, int size, std::u16string_view value)
{
    return {name, ColumnType::Text, size, value, true};
}

// A new user has no exam access until staff grant it, and starts with no attempts, so the first
// exam can be recorded.
constexpr std::array kUsersColumns{key(),
                                   text(u"NameU", 30),
                                   text(u"PassU", 128),
                                   text(u"GroupU", 10),
                                   textWithDefault(u"DostupU", 10, u"0"),
                                   textWithDefault(u"TriesU", 10, u"0"),
                                   textWithDefault(u"BestU", 10, u"0")};

constexpr std::array kQuestionsColumns{key(),
                                       text(u"Question", 255),
                                       text(u"Answer1", 255),
                                       text(u"Answer2", 255),
                                       text(u"Answer3", 255),
                                       text(u"Answer4", 255),
                                       text(u"RightAnswer", 10)};

// The array takes its length from its entries, so a column added here without its enum value stops
// the build. The name checks that follow catch swapped columns, which a count cannot.
static_assert(kUsersColumns.size() == users::ColumnCount);
static_assert(kUsersColumns[users::ID].name == u"ID");
static_assert(kUsersColumns[users::NameU].name == u"NameU");
static_assert(kUsersColumns[users::PassU].name == u"PassU");
static_assert(kUsersColumns[users::GroupU].name == u"GroupU");
static_assert(kUsersColumns[users::DostupU].name == u"DostupU");
static_assert(kUsersColumns[users::TriesU].name == u"TriesU");
static_assert(kUsersColumns[users::BestU].name == u"BestU");

static_assert(kQuestionsColumns.size() == questions::ColumnCount);
static_assert(kQuestionsColumns[questions::ID].name == u"ID");
static_assert(kQuestionsColumns[questions::Question].name == u"Question");
static_assert(kQuestionsColumns[questions::Answer1].name == u"Answer1");
static_assert(kQuestionsColumns[questions::Answer2].name == u"Answer2");
static_assert(kQuestionsColumns[questions::Answer3].name == u"Answer3");
static_assert(kQuestionsColumns[questions::Answer4].name == u"Answer4");
static_assert(kQuestionsColumns[questions::RightAnswer].name == u"RightAnswer");

QString toQString(std::u16string_view text)
{
    return QString::fromUtf16(text.data(), qsizetype(text.size()));
}

template <size_t N> QList<Column> columns(const std::array<ColumnDefinition, N>& definitions)
{
    QList<Column> result;
    result.reserve(qsizetype(N));
    for (const ColumnDefinition& definition : definitions)
        result.append(Column{toQString(definition.name), definition.type, definition.size,
                             toQString(definition.defaultValue), definition.hasDefault});
    return result;
}

} // namespace

// The first match wins. In the users table "dostupu" gives 4, after ID, NameU, PassU and GroupU.
int Table::indexOf(const QString& column) const
{
    for (int i = 0; i < columns.size(); ++i) {
        if (columns[i].name.compare(column, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

const Table& usersTable()
{
    static const Table table{u"UsersU"_s, columns(kUsersColumns), {u"NameU"_s}};
    return table;
}

const Table& questionsTable()
{
    static const Table table{u"Questions"_s, columns(kQuestionsColumns), {}};
    return table;
}

const QList<const Table*>& tables()
{
    // Holds the addresses of the same statics the accessors return, so tables can be compared by
    // pointer.
    static const QList<const Table*> all{&usersTable(), &questionsTable()};
    return all;
}

const Table* findTable(const QString& name)
{
    for (const Table* table : tables()) {
        if (table->name.compare(name, Qt::CaseInsensitive) == 0)
            return table;
    }
    return nullptr;
}

QString cutToSize(const QString& text, int size)
{
    // Text never has more characters than UTF-16 units, so one with no more units than `size` fits
    // without counting. A size of 0, as the key has, means no limit.
    if (size <= 0 || text.size() <= size)
        return text;
    qsizetype units = 0;
    int characters = 0;
    // For "a", a surrogate pair and "b" with size 2, `units` goes to 1 and then 3, so the "a" and
    // the whole pair are kept. Thirty pairs with size 30 run to the end and come back uncut.
    while (units < text.size() && characters < size) {
        // An unpaired surrogate counts as one character, and the bounds check keeps a high one at
        // the end from reading past the text.
        const bool pair =
            text.at(units).isHighSurrogate() && units + 1 < text.size() && text.at(units + 1).isLowSurrogate();
        units += pair ? 2 : 1;
        ++characters;
    }
    return text.left(units);
}

} // namespace db::schema
