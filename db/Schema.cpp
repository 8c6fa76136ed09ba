#include "db/Schema.h"

using namespace Qt::StringLiterals;

namespace db::schema {

namespace {

Column key()
{
    return Column{u"ID"_s, ColumnType::Integer, 0, {}, false};
}

Column text(const QString& name, int size)
{
    return Column{name, ColumnType::Text, size, {}, false};
}

Column textWithDefault(const QString& name, int size, const QString& value)
{
    return Column{name, ColumnType::Text, size, value, true};
}

} // namespace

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
    // A new user has no exam access until staff grant it, and starts with no attempts, so
    // the first exam can be recorded.
    static const Table table{u"UsersU"_s,
                             {key(), text(u"NameU"_s, 30), text(u"PassU"_s, 128), text(u"GroupU"_s, 10),
                              textWithDefault(u"DostupU"_s, 10, u"0"_s), textWithDefault(u"TriesU"_s, 10, u"0"_s),
                              textWithDefault(u"BestU"_s, 10, u"0"_s)},
                             {u"NameU"_s}};
    return table;
}

const Table& questionsTable()
{
    static const Table table{u"Questions"_s,
                             {key(), text(u"Question"_s, 255), text(u"Answer1"_s, 255), text(u"Answer2"_s, 255),
                              text(u"Answer3"_s, 255), text(u"Answer4"_s, 255), text(u"RightAnswer"_s, 10)},
                             {}};
    return table;
}

const QList<const Table*>& tables()
{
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
    if (size <= 0 || text.size() <= size)
        return text;
    qsizetype units = 0;
    int characters = 0;
    while (units < text.size() && characters < size) {
        const bool pair =
            text.at(units).isHighSurrogate() && units + 1 < text.size() && text.at(units + 1).isLowSurrogate();
        units += pair ? 2 : 1;
        ++characters;
    }
    return text.left(units);
}

} // namespace db::schema
