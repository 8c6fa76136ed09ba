/*
 * Checks db::localsql::parse, which takes a statement apart into alias, table and conditions
 * without opening a database. One table lists statements that must be accepted, with the parts
 * expected from them; the other lists statements that must be refused with a DatabaseError, with a
 * piece of the reason. Together they fix how small the accepted language is: SELECT * from one
 * quoted table of an alias, with optional comparisons by = joined by AND.
 */
#include "db/Errors.h"
#include "db/LocalSql.h"

#include <QTest>

using namespace Qt::StringLiterals;
namespace sql = db::localsql;

class TestLocalSql : public QObject {
    Q_OBJECT

private slots:
    void parsesTheStatementsTheWindowsUse_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("conditions"); // column=value or column=:param, joined by ' & '

        QTest::newRow("exam and question editor")
            << u"SELECT * FROM \":GAI:Questions.DB\""_s << u"Questions"_s << QString();
        QTest::newRow("user editor") << u"SELECT * FROM \":GAI:UsersU.DB\""_s << u"UsersU"_s << QString();
        // Double quotes enclose the table name after FROM but a plain text value after the equals
        // sign, so "3" is a value here and not a column.
        QTest::newRow("access editor") << u"SELECT * FROM \":GAI:UsersU.DB\" where GroupU=\"3\""_s << u"UsersU"_s
                                       << u"GroupU=3"_s;
        QTest::newRow("sign-in") << u"SELECT * FROM \":GAI:UsersU.DB\" WHERE NameU = :login"_s << u"UsersU"_s
                                 << u"NameU=:login"_s;
        // Table and column come back in their declared spelling whatever the statement uses, the
        // .db ending is dropped and a final semicolon is allowed. The doubled quote in 'o''neil'
        // yields o'neil, and the bare number 3 yields the text 3.
        QTest::newRow("keywords in any case, several conditions")
            << u"select *\nfrom \":gai:usersu.db\"\nWhere nameu = 'o''neil' AnD groupu = 3;"_s << u"UsersU"_s
            << u"NameU=o'neil & GroupU=3"_s;
        QTest::newRow("doubled double quote")
            << u"SELECT * FROM \":GAI:UsersU\" WHERE NameU = \"a\"\"b\""_s << u"UsersU"_s << u"NameU=a\"b"_s;
    }

    void parsesTheStatementsTheWindowsUse()
    {
        QFETCH(QString, statement);
        QFETCH(QString, table);
        QFETCH(QString, conditions);
        const sql::Select select = sql::parse(statement);
        // Compared in upper case because one row writes the alias as gai, while table and column
        // names must match exactly.
        QCOMPARE(select.alias.toUpper(), u"GAI"_s);
        QCOMPARE(select.table, table);
        QStringList parts;
        // Rebuilds the conditions as one text in statement order. The colon is added here for a
        // parameter, since its value holds the name alone: login gives NameU=:login.
        for (const sql::Condition& c : select.where)
            parts.append(c.column + u'=' + (c.kind == sql::Condition::Kind::Parameter ? u":"_s : QString()) + c.value);
        QCOMPARE(parts.join(u" & "_s), conditions);
    }

    void refusesWhatItDoesNotUnderstand_data()
    {
        QTest::addColumn<QString>("statement");
        // Only a fragment of the message, enough to show that the statement was refused for the
        // intended reason and not for some other fault.
        QTest::addColumn<QString>("reason");

        QTest::newRow("empty") << QString() << u"SELECT expected"_s;
        QTest::newRow("update") << u"UPDATE \":GAI:UsersU.DB\" SET GroupU = '1'"_s << u"SELECT expected"_s;
        QTest::newRow("column list") << u"SELECT NameU FROM \":GAI:UsersU.DB\""_s << u"only SELECT *"_s;
        QTest::newRow("no alias") << u"SELECT * FROM \"UsersU.DB\""_s << u"names no database alias"_s;
        QTest::newRow("bare table") << u"SELECT * FROM UsersU"_s << u"\":ALIAS:Table\""_s;
        QTest::newRow("unknown table") << u"SELECT * FROM \":GAI:Secrets.DB\""_s << u"unknown table"_s;
        QTest::newRow("unknown column") << u"SELECT * FROM \":GAI:UsersU.DB\" WHERE Nope = 1"_s
                                        << u"unknown column \"Nope\""_s;
        QTest::newRow("or") << u"SELECT * FROM \":GAI:UsersU.DB\" WHERE GroupU = 1 OR 1 = 1"_s << u"unexpected 'OR'"_s;
        // A semicolon may end the statement but nothing may follow it, so one call cannot carry
        // two statements.
        QTest::newRow("second statement")
            << u"SELECT * FROM \":GAI:UsersU.DB\"; DROP TABLE UsersU"_s << u"unexpected 'DROP'"_s;
        QTest::newRow("comment") << u"SELECT * FROM \":GAI:UsersU.DB\" -- x"_s << u"unexpected character '-'"_s;
        QTest::newRow("like") << u"SELECT * FROM \":GAI:UsersU.DB\" WHERE NameU LIKE 'a%'"_s
                              << u"only comparisons with ="_s;
        QTest::newRow("unterminated") << u"SELECT * FROM \":GAI:UsersU.DB"_s << u"unterminated"_s;
        QTest::newRow("missing value") << u"SELECT * FROM \":GAI:UsersU.DB\" WHERE NameU ="_s << u"a value expected"_s;
    }

    void refusesWhatItDoesNotUnderstand()
    {
        QFETCH(QString, statement);
        QFETCH(QString, reason);
        try {
            sql::parse(statement);
            // Reached only when parse() returns normally, since a refusal goes straight to the
            // handler below.
            QFAIL("statement was accepted");
        } catch (const db::DatabaseError& e) {
            QVERIFY2(e.message().startsWith(u"Invalid statement: "_s), qPrintable(e.message()));
            QVERIFY2(e.message().contains(reason), qPrintable(e.message()));
        }
    }
};

QTEST_GUILESS_MAIN(TestLocalSql)
#include "tst_localsql.moc"
