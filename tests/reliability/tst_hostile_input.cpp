// Hostile typing at the database layer: whatever text a login or an editor box hands over is
// matched or stored literally (or cut to the column's size), never changes a statement, never
// breaks the conflict check of a later change, and never crashes.

#include "Fixtures.h"
#include "HostileTexts.h"
#include "TempDatabase.h"
#include "db/Errors.h"
#include "db/Passwords.h"
#include "db/Query.h"

#include <QTest>
#include <memory>

using fixtures::kSignIn;

namespace {

// The schema and every row, to show that nothing but the intended row changed.
QStringList everything(const TempDatabase& db)
{
    QStringList all = db.exec(u"SELECT type, name, sql FROM sqlite_master ORDER BY name"_s);
    all += db.exec(u"SELECT * FROM \"UsersU\" ORDER BY 1"_s);
    all += db.exec(u"SELECT * FROM \"Questions\" ORDER BY 1"_s);
    return all;
}

} // namespace

class TestHostileInput : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { db::passwords::setStrength(db::passwords::Strength::Minimum); }

    void init()
    {
        m_db = std::make_unique<TempDatabase>();
        m_db->addUser(u"admin"_s, u"x"_s, u"1"_s);
        m_db->addUser(u"иванов"_s, u"y"_s, u"3"_s);
        m_db->addQuestion(u"Вопрос"_s, {u"1"_s, u"2"_s, u"3"_s, u"4"_s}, u"2"_s);
        m_tried = 0;
    }

    void cleanup()
    {
        m_db.reset();
        s_triedTotal += m_tried;
    }

    void cleanupTestCase() { qInfo("%d hostile inputs tried", s_triedTotal); }

    // Each text in each kind of column: a name (30), a hash (128), a question (255), a number (10).
    void writtenTextIsStoredLiterally_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("text");
        const QList<std::tuple<QString, QString, int>> columns{{u"UsersU"_s, u"NameU"_s, 30},
                                                               {u"UsersU"_s, u"PassU"_s, 128},
                                                               {u"Questions"_s, u"Question"_s, 255},
                                                               {u"Questions"_s, u"RightAnswer"_s, 10}};
        for (const auto& [table, column, size] : columns) {
            for (const HostileText& h : hostileTexts())
                QTest::addRow("%s, %s", qPrintable(column), h.name) << table << column << size << h.text;
        }
    }

    // Appended, then changed in another column, then deleted through the dataset: the text lands
    // as it was typed, and the row it sits in can still be changed and deleted, which needs the
    // conflict check to find the row again by the values it was read with.
    void writtenTextIsStoredLiterally()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(int, size);
        QFETCH(QString, text);
        const QString expected = storedForm(text, size);
        const QStringList before = everything(*m_db);
        const QString other = table == u"UsersU"_s ? u"GroupU"_s : u"Answer1"_s;

        db::Query q;
        q.setObjectName(u"Query1"_s);
        q.setSession(&m_db->session());
        q.setRequestLive(true);
        q.addSql(u"SELECT * FROM \":GAI:%1.DB\""_s.arg(table));
        q.open();
        q.append();
        q.setFieldText(column, text);
        QCOMPARE(q.fieldText(column), expected);
        q.post();
        ++m_tried;
        QCOMPARE(q.fieldText(column), expected);
        const QString key = q.fieldText(0);
        const QString select = u"SELECT \"%1\" FROM \"%2\" WHERE \"ID\" = ?"_s.arg(column, table);
        QCOMPARE(m_db->exec(select, {key}), QStringList{expected.isNull() ? u"<null>"_s : expected});

        q.close();
        q.open();
        q.last();
        QCOMPARE(q.fieldText(column), expected);
        q.edit();
        q.setFieldText(other, u"4"_s);
        try {
            q.post();
            q.deleteRecord();
        } catch (const db::Error& e) {
            QFAIL(qPrintable(e.message()));
        }
        QCOMPARE(everything(*m_db), before);
    }

    void signInMatchesOnlyTheTypedLogin_data()
    {
        QTest::addColumn<QString>("login");
        // An empty name is no name (the column holds NULL): nobody signs in with it.
        for (const HostileText& h : hostileTexts()) {
            if (!h.text.isEmpty())
                QTest::newRow(h.name) << h.text;
        }
    }

    // A user whose name is the hostile text, beside "admin" and "иванов": typing the text finds
    // that user only (or nobody, where the name was cut), and the password check holds.
    void signInMatchesOnlyTheTypedLogin()
    {
        QFETCH(QString, login);
        const QString stored = storedForm(login, 30);
        const QString password = login + u"!"_s;
        {
            db::Query editor;
            editor.setSession(&m_db->session());
            editor.setRequestLive(true);
            editor.addSql(u"SELECT * FROM \":GAI:UsersU.DB\""_s);
            editor.open();
            editor.append();
            editor.setFieldText(u"NameU"_s, login);
            editor.setFieldText(u"PassU"_s, db::passwords::hash(password));
            editor.setFieldText(u"GroupU"_s, u"3"_s);
            editor.post();
        }
        const QStringList before = everything(*m_db);

        db::Query q;
        q.setObjectName(u"Query1"_s);
        q.setSession(&m_db->session());
        q.setRequestLive(true);
        q.addSql(kSignIn);
        for (const QString& typed : {login, login + u"x"_s, u"admin"_s}) {
            q.close();
            q.setParam(u"login"_s, typed);
            q.open();
            ++m_tried;
            QStringList names;
            for (q.first(); !q.eof(); q.next())
                names.append(q.fieldText(u"NameU"_s));
            QStringList expected;
            if (storedForm(typed, 30) == storedForm(typed, typed.size() + 1)) {
                // The typed login fits the column: exactly the rows holding it.
                if (storedForm(typed, 30) == stored)
                    expected.append(stored);
                if (typed == u"admin"_s)
                    expected.append(u"admin"_s);
            }
            QCOMPARE(names, expected);
        }

        q.close();
        q.setParam(u"login"_s, login);
        q.open();
        if (!q.isEmpty()) {
            QVERIFY(db::passwords::verify(q.fieldText(u"PassU"_s), password));
            QVERIFY(!db::passwords::verify(q.fieldText(u"PassU"_s), login));
            QVERIFY(!db::passwords::verify(q.fieldText(u"PassU"_s), password + u"!"_s));
        }
        QCOMPARE(everything(*m_db), before);
    }

    // The key column takes numbers only; a hostile text is refused with the column's own error.
    void keyRefusesText_data()
    {
        QTest::addColumn<QString>("text");
        for (const HostileText& h : hostileTexts()) {
            if (!h.text.trimmed().isEmpty() && h.text.size() < 1000)
                QTest::newRow(h.name) << h.text;
        }
    }

    void keyRefusesText()
    {
        QFETCH(QString, text);
        db::Query q;
        q.setSession(&m_db->session());
        q.setRequestLive(true);
        q.addSql(u"SELECT * FROM \":GAI:UsersU.DB\""_s);
        q.open();
        q.edit();
        ++m_tried;
        try {
            q.setFieldText(0, text);
            QFAIL("the key took a text");
        } catch (const db::DatabaseError& e) {
            QCOMPARE(e.message(), u"'%1' is not a valid integer value for field 'ID'"_s.arg(text));
        }
        QCOMPARE(q.fieldText(0), u"1"_s);
    }

private:
    std::unique_ptr<TempDatabase> m_db;
    int m_tried = 0;
    static inline int s_triedTotal = 0;
};

QTEST_GUILESS_MAIN(TestHostileInput)
#include "tst_hostile_input.moc"
