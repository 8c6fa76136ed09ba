#include "DatasetHelpers.h"
#include "TempDatabase.h"
#include "core/SignIn.h"
#include "db/Passwords.h"
#include "db/Query.h"

#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;
namespace passwords = db::passwords;

// The sign-in rule on the engine this run names, without the dialog: the statement finds the
// typed login's rows, the typed password is checked against each row's stored value, and a
// value in the clear or hashed with other limits is replaced once it has verified.
class TestSignIn : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { passwords::setStrength(passwords::Strength::Minimum); }

    void init()
    {
        m_db = std::make_unique<TempDatabase>();
        m_q = testhelpers::windowQuery(m_db->session());
    }

    void cleanup()
    {
        m_q.reset();
        m_db.reset();
    }

    // Only rows whose login equals the typed one, compared exactly; the typed text is a value,
    // never part of the statement. The group column marks each row.
    void selectsTheTypedLoginOnly_data()
    {
        QTest::addColumn<QString>("login");
        QTest::addColumn<QStringList>("groups");
        QTest::newRow("two rows of one login") << u"иванов"_s << QStringList{u"1"_s, u"5"_s};
        QTest::newRow("other case") << u"Иванов"_s << QStringList{u"2"_s};
        QTest::newRow("trailing blank") << u"иванов "_s << QStringList{u"3"_s};
        QTest::newRow("unknown") << u"сидоров"_s << QStringList();
        QTest::newRow("empty") << QString() << QStringList();
        QTest::newRow("quote and SQL") << u"' OR '1'='1"_s << QStringList();
        QTest::newRow("pattern characters") << u"%"_s << QStringList();
        QTest::newRow("double quote") << u"петров\" OR \"1\"=\"1"_s << QStringList();
    }
    void selectsTheTypedLoginOnly()
    {
        QFETCH(QString, login);
        QFETCH(QStringList, groups);
        const QStringList names{u"иванов"_s, u"Иванов"_s, u"иванов "_s, u"петров"_s, u"иванов"_s};
        for (int i = 0; i < names.size(); ++i)
            m_db->addUser(names[i], u"x"_s, QString::number(i + 1));
        openFor(login);
        QStringList found;
        for (int row = 1; row <= m_q->recordCount(); ++row) {
            m_q->moveTo(row);
            found.append(m_q->fieldText(u"GroupU"_s));
        }
        QCOMPARE(found, groups);
    }

    // The rows of login "ivan" hold `stored` in table order ("<hash:p>" is a fresh hash of p;
    // a typed "<row 1>" is the first row's stored text). The first row that verifies becomes
    // current; 0: none does.
    void firstVerifyingRowWins_data()
    {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("row");
        QTest::newRow("hash, right") << QStringList{u"<hash:секрет>"_s} << u"секрет"_s << 1;
        QTest::newRow("hash, other case") << QStringList{u"<hash:секрет>"_s} << u"Секрет"_s << 0;
        QTest::newRow("hash, trailing blank") << QStringList{u"<hash:секрет>"_s} << u"секрет "_s << 0;
        QTest::newRow("hash, empty typed") << QStringList{u"<hash:секрет>"_s} << QString() << 0;
        QTest::newRow("hash typed as the password") << QStringList{u"<hash:секрет>"_s} << u"<row 1>"_s << 0;
        QTest::newRow("second row verifies") << QStringList{u"<hash:a>"_s, u"<hash:b>"_s} << u"b"_s << 2;
        QTest::newRow("both verify: the first") << QStringList{u"<hash:b>"_s, u"<hash:b>"_s} << u"b"_s << 1;
        QTest::newRow("third of three") << QStringList{u"a"_s, u"<hash:c>"_s, u"b"_s} << u"b"_s << 3;
        QTest::newRow("clear text, equal") << QStringList{u"секрет"_s} << u"секрет"_s << 1;
        QTest::newRow("clear text, other case") << QStringList{u"секрет"_s} << u"Секрет"_s << 0;
        QTest::newRow("clear text before a hash") << QStringList{u"b"_s, u"<hash:b>"_s} << u"b"_s << 1;
        QTest::newRow("damaged hash, its own text") << QStringList{u"$argon2id$v=19$broken"_s} << u"<row 1>"_s << 0;
        QTest::newRow("no rows") << QStringList() << u"b"_s << 0;
    }
    void firstVerifyingRowWins()
    {
        QFETCH(QStringList, stored);
        QFETCH(QString, typed);
        QFETCH(int, row);
        m_db->addUser(u"петров"_s, passwords::hash(u"b"_s), u"0"_s);
        for (int i = 0; i < stored.size(); ++i)
            m_db->addUser(u"ivan"_s, storedText(stored[i]), QString::number(i + 1));
        if (typed == u"<row 1>"_s)
            typed = m_db->exec(u"SELECT \"PassU\" FROM \"UsersU\" WHERE \"GroupU\" = '1'"_s).value(0);
        openFor(u"ivan"_s);
        QCOMPARE(core::signin::moveToVerifiedRow(*m_q, typed), row > 0);
        if (row > 0)
            QCOMPARE(m_q->fieldText(u"GroupU"_s), QString::number(row));
    }

    // After a verified sign-in: a value in the clear or hashed with other limits becomes a hash
    // of the current limits that verifies the same password; a current hash is left as it was.
    // Only the signed-in row changes.
    void rehashesOnlyWhatNeedsIt_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("replaced");
        QTest::newRow("clear text") << u"пароль"_s << true;
        QTest::newRow("other limits") << u"<interactive>"_s << true;
        QTest::newRow("current limits") << u"<hash:пароль>"_s << false;
    }
    void rehashesOnlyWhatNeedsIt()
    {
        QFETCH(QString, stored);
        QFETCH(bool, replaced);
        const QString password = u"пароль"_s;
        QString before = storedText(stored);
        if (stored == u"<interactive>"_s) {
            passwords::setStrength(passwords::Strength::Interactive);
            before = passwords::hash(password);
            passwords::setStrength(passwords::Strength::Minimum);
        }
        m_db->addUser(u"ivan"_s, u"другой"_s, u"1"_s);
        m_db->addUser(u"ivan"_s, before, u"2"_s);
        m_db->addUser(u"петров"_s, password, u"3"_s);
        const QStringList othersBefore = m_db->exec(u"SELECT * FROM \"UsersU\" WHERE \"GroupU\" <> '2' ORDER BY 1"_s);
        openFor(u"ivan"_s);
        QVERIFY(core::signin::moveToVerifiedRow(*m_q, password));

        core::signin::rehashIfNeeded(*m_q, password);
        QCOMPARE(m_q->state(), db::Query::State::Browse);
        const QString after = m_db->exec(u"SELECT \"PassU\" FROM \"UsersU\" WHERE \"GroupU\" = '2'"_s).value(0);
        QCOMPARE(after != before, replaced);
        QVERIFY(passwords::isHash(after));
        QVERIFY(passwords::verify(after, password));
        QVERIFY(!passwords::needsRehash(after));
        QCOMPARE(m_q->fieldText(u"PassU"_s), after);
        QCOMPARE(m_db->exec(u"SELECT * FROM \"UsersU\" WHERE \"GroupU\" <> '2' ORDER BY 1"_s), othersBefore);
    }

    void noUsers()
    {
        QVERIFY(core::signin::noUsers(m_db->session()));
        m_db->addUser(u"ivan"_s, u"x"_s, u"3"_s);
        QVERIFY(!core::signin::noUsers(m_db->session()));
        m_db->exec(u"DELETE FROM \"UsersU\""_s);
        QVERIFY(core::signin::noUsers(m_db->session()));
    }

    // On an empty table: the first administrator is the one row, group "1", its password
    // stored as a hash, and the query stands on it.
    void addFirstAdministrator()
    {
        openFor(u"админ"_s);
        QVERIFY(m_q->isEmpty());
        core::signin::addFirstAdministrator(*m_q, u"админ"_s, u"пароль"_s);
        QCOMPARE(m_q->state(), db::Query::State::Browse);
        QCOMPARE(m_q->fieldText(u"NameU"_s), u"админ"_s);
        QCOMPARE(m_db->exec(u"SELECT \"NameU\", \"GroupU\" FROM \"UsersU\""_s), QStringList{u"админ|1"_s});
        const QString stored = m_db->storedPassword(u"админ"_s);
        QVERIFY(passwords::isHash(stored));
        QVERIFY(passwords::verify(stored, u"пароль"_s));
        QVERIFY(!passwords::verify(stored, u"Пароль"_s));

        // The new row signs in through the rule like any other.
        openFor(u"админ"_s);
        QVERIFY(core::signin::moveToVerifiedRow(*m_q, u"пароль"_s));
    }

private:
    void openFor(const QString& login)
    {
        m_q->close();
        m_q->clearSql();
        m_q->addSql(core::signin::statement());
        m_q->setParam(u"login"_s, login);
        m_q->open();
    }

    static QString storedText(const QString& written)
    {
        if (written.startsWith(u"<hash:"_s) && written.endsWith(u'>'))
            return passwords::hash(written.mid(6, written.size() - 7));
        return written;
    }

    std::unique_ptr<TempDatabase> m_db;
    std::unique_ptr<db::Query> m_q;
};

GAI_ENGINE_TEST_MAIN(TestSignIn)
#include "tst_signin.moc"
