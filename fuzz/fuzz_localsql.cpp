// Fuzz target for the statement dialect (db::localsql::parse). Besides crashes and sanitizer
// reports it checks that a refusal is always the dialect's own error, that an accepted statement
// names a known table and columns, and that writing the parsed statement out again (quotes
// doubled) parses to the same thing: quoting loses and adds nothing.

#include "FuzzCheck.h"
#include "db/Errors.h"
#include "db/LocalSql.h"
#include "db/Schema.h"

using namespace Qt::StringLiterals;

namespace {

QString quoted(const QString& text, QChar quote)
{
    return quote + QString(text).replace(quote, QString(2, quote)) + quote;
}

QString written(const db::localsql::Select& select)
{
    QString sql = u"select * from "_s + quoted(u':' + select.alias + u':' + select.table + u".DB"_s, u'"');
    for (qsizetype i = 0; i < select.where.size(); ++i) {
        const db::localsql::Condition& c = select.where.at(i);
        sql += i == 0 ? u" where "_s : u" and "_s;
        sql += c.column + u" = "_s;
        sql += c.kind == db::localsql::Condition::Kind::Parameter ? u':' + c.value : quoted(c.value, u'\'');
    }
    return sql;
}

bool same(const db::localsql::Select& a, const db::localsql::Select& b)
{
    if (a.alias != b.alias || a.table != b.table || a.where.size() != b.where.size())
        return false;
    for (qsizetype i = 0; i < a.where.size(); ++i) {
        const auto& x = a.where.at(i);
        const auto& y = b.where.at(i);
        if (x.column != y.column || x.kind != y.kind || x.value != y.value)
            return false;
    }
    return true;
}

void checkStatement(const QString& statement)
{
    db::localsql::Select select;
    try {
        select = db::localsql::parse(statement);
    } catch (const db::DatabaseError& e) {
        fuzzCheck(e.message().startsWith(u"Invalid statement: "_s), "a refusal is the dialect's own error", statement);
        return;
    }
    fuzzCheck(!select.alias.isEmpty(), "an accepted statement names an alias", statement);
    const db::schema::Table* table = db::schema::findTable(select.table);
    fuzzCheck(table && table->name == select.table, "an accepted statement names a table by its own name", statement);
    for (const db::localsql::Condition& c : select.where) {
        const int column = table->indexOf(c.column);
        fuzzCheck(column >= 0 && table->columns.at(column).name == c.column, "conditions name the table's columns",
                  statement);
    }
    const QString again = written(select);
    try {
        fuzzCheck(same(db::localsql::parse(again), select), "a written statement parses to the same", statement);
    } catch (const db::DatabaseError&) {
        fuzzCheck(false, "a written statement parses at all", statement);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size)
{
    forBothReadings(data, size, checkStatement);
    return 0;
}
