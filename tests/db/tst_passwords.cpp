/*
 * Checks db::passwords from the outside: hash() makes a string to store, verify() compares it with
 * what was typed, isHash() tells a usable hash from other text, and needsRehash() says whether the
 * stored string should be replaced. The `_data` functions supply rows for the test of the same
 * name, which runs once for each row. The rows cover fresh hashes, strings made directly with
 * libsodium, clear text stored where a hash could be, and damaged hashes. The strength is state of
 * the module that the tests share, so it is set before the first test and put back after each one.
 */
#include "db/Passwords.h"

#include <QTest>

using namespace Qt::StringLiterals;
using db::passwords::Strength;

// QTest::addColumn takes only types known to the meta-type system, and strengthChange_data has two
// columns of Strength. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(db::passwords::Strength)

class TestPasswords : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void hashAndVerify_data();
    void hashAndVerify();
    void hashesAreSalted();
    void foreignHash_data();
    void foreignHash();
    void clearText_data();
    void clearText();
    void damagedHash_data();
    void damagedHash();
    void strengthChange_data();
    void strengthChange();
};

namespace {

// Cyrillic "пароль", and the same word with a Latin "a" in place of the Cyrillic one.
const QString kRussian = u"\u043f\u0430\u0440\u043e\u043b\u044c"_s;
// Both words have six letters, but a Cyrillic letter takes two bytes in UTF-8 and the Latin one a
// single byte, so 12 bytes are hashed for the first word and 11 for this one.
const QString kRussianLookAlike = u"\u043fa\u0440\u043e\u043b\u044c"_s;

// Made directly with libsodium (Argon2id, minimum limits) from the UTF-8 bytes of kRussian.
const QString kRussianHash =
    u"$argon2id$v=19$m=8,t=1,p=1$dvhOuz///vl4B0CINrjUyw$4LvTE9NliPAtkKtjQQ7zDL4Cpn1xCPpyxUDO4PZ4U80"_s;

// Puts another character at `at`, which must be a valid index: an 'A' becomes 'B', anything else
// becomes 'A'. The result therefore differs from the input, and both letters belong to the base64
// alphabet, so a hash stays well formed.
QString withCharChanged(QString text, qsizetype at)
{
    text[at] = text[at] == u'A' ? u'B' : u'A';
    return text;
}

} // namespace

void TestPasswords::initTestCase()
{
    // The default can be seen only before the first setStrength(), so this comparison has to come
    // first.
    QCOMPARE(db::passwords::strength(), Strength::Interactive);
    db::passwords::setStrength(Strength::Minimum);
}

// Qt Test calls this after every test function and data row, failed ones included. Without it, a
// strengthChange row ending at Interactive would leave the tests after it with the higher cost.
void TestPasswords::cleanup()
{
    db::passwords::setStrength(Strength::Minimum);
}

void TestPasswords::hashAndVerify_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("same") << u"secret"_s << u"secret"_s << true;
    QTest::newRow("other word") << u"secret"_s << u"public"_s << false;
    QTest::newRow("case differs") << u"secret"_s << u"Secret"_s << false;
    QTest::newRow("shorter") << u"secret"_s << u"secre"_s << false;
    QTest::newRow("longer") << u"secret"_s << u"secret1"_s << false;
    QTest::newRow("trailing blank") << u"secret"_s << u"secret "_s << false;
    QTest::newRow("Cyrillic") << kRussian << kRussian << true;
    QTest::newRow("Cyrillic case differs") << kRussian << u"\u041f\u0430\u0440\u043e\u043b\u044c"_s << false;
    QTest::newRow("Latin look-alike") << kRussian << kRussianLookAlike << false;
    // A null string counts as an empty password: it gets a proper hash, which accepts empty input
    // and, in the next row, refuses a blank.
    QTest::newRow("empty") << QString() << QString() << true;
    QTest::newRow("empty, blank typed") << QString() << u" "_s << false;
    QTest::newRow("empty typed") << u"secret"_s << QString() << false;
    QTest::newRow("long") << QString(500, u'\u044f') << QString(500, u'\u044f') << true;
    // The two texts share their first 499 letters, 998 bytes in UTF-8, so hashing only a leading
    // part of a long password would wrongly accept this row.
    QTest::newRow("long, last differs") << QString(500, u'\u044f') << QString(499, u'\u044f') + u'x' << false;
}

void TestPasswords::hashAndVerify()
{
    QFETCH(QString, password);
    QFETCH(QString, typed);
    QFETCH(bool, accepted);

    const QString stored = db::passwords::hash(password);
    QVERIFY2(stored.startsWith(u"$argon2id$"_s), qPrintable(stored));
    QVERIFY2(stored.size() <= 128, qPrintable(stored));
    QVERIFY(db::passwords::isHash(stored));
    // Holds because the strength is Minimum both when the hash is made and when it is checked.
    QVERIFY(!db::passwords::needsRehash(stored));
    QCOMPARE(db::passwords::verify(stored, typed), accepted);
}

// Each call draws its own salt, so equal passwords give different strings. A stored hash can
// therefore be checked only with verify(), not by hashing the typed text again and comparing.
void TestPasswords::hashesAreSalted()
{
    const QString first = db::passwords::hash(u"secret"_s);
    const QString second = db::passwords::hash(u"secret"_s);
    QVERIFY(first != second);
    QVERIFY(db::passwords::verify(first, u"secret"_s));
    QVERIFY(db::passwords::verify(second, u"secret"_s));
}

// Hashes made directly with libsodium, not by this module: they pin down that the password is hashed
// as its UTF-8 bytes and that the older Argon2i strings still verify.
void TestPasswords::foreignHash_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("password");

    QTest::newRow("Argon2id of UTF-8 Cyrillic") << kRussianHash << kRussian;
    QTest::newRow("Argon2i")
        << u"$argon2i$v=19$m=8,t=3,p=1$VV9luN3SjjeUgL/gLhwEpw$DYcYcGu/zXVm8KW1eq9yanslwN+ysr5zXCdT2wKUmoc"_s
        << u"secret"_s;
}

void TestPasswords::foreignHash()
{
    QFETCH(QString, stored);
    QFETCH(QString, password);

    QVERIFY(db::passwords::isHash(stored));
    QVERIFY(db::passwords::verify(stored, password));
    QVERIFY(!db::passwords::verify(stored, password + u'x'));
    // If a hash were compared as clear text, anyone holding the stored string could sign in by
    // typing it.
    QVERIFY(!db::passwords::verify(stored, stored));
}

// Clear text has to match exactly: case, length, trailing blanks and look-alike letters all count,
// as they do for a hash.
void TestPasswords::clearText_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("same") << u"secret"_s << u"secret"_s << true;
    QTest::newRow("case differs") << u"secret"_s << u"Secret"_s << false;
    QTest::newRow("shorter") << u"secret"_s << u"secre"_s << false;
    QTest::newRow("longer") << u"secret"_s << u"secretx"_s << false;
    QTest::newRow("trailing blank") << u"secret"_s << u"secret "_s << false;
    QTest::newRow("digits") << u"12345"_s << u"12345"_s << true;
    QTest::newRow("empty") << QString() << QString() << true;
    QTest::newRow("empty, blank typed") << QString() << u" "_s << false;
    QTest::newRow("Cyrillic") << kRussian << kRussian << true;
    QTest::newRow("Latin look-alike") << kRussian << kRussianLookAlike << false;
}

void TestPasswords::clearText()
{
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(bool, accepted);

    QVERIFY(!db::passwords::isHash(stored));
    // Text that is no hash is still accepted by verify() but is always reported as due for
    // replacement.
    QVERIFY(db::passwords::needsRehash(stored));
    QCOMPARE(db::passwords::verify(stored, typed), accepted);
}

// Each stored value is a known hash, damaged. `readable` says whether libsodium can still parse it;
// either way the right password and the stored text itself must be refused.
void TestPasswords::damagedHash_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("readable");

    const QString good = kRussianHash;
    // Offsets of the first salt and the first digest character. In kRussianHash "p=1$" starts at
    // 23, so the salt starts at 27; its 22 characters and a '$' follow, so the digest starts at
    // 50.
    const qsizetype salt = good.indexOf(u"p=1$"_s) + 4;
    const qsizetype digest = good.lastIndexOf(u'$') + 1;

    // The changed string still parses, so isHash() accepts it, and only the comparison of digests
    // can refuse the password.
    QTest::newRow("digest changed") << withCharChanged(good, digest + 10) << true;
    QTest::newRow("salt changed") << withCharChanged(good, salt + 5) << true;
    QTest::newRow("digest extended") << good + u"AAAA"_s << true;
    // Keeps the last '$' with nothing behind it.
    QTest::newRow("digest missing") << good.left(digest) << false;
    QTest::newRow("prefix only") << u"$argon2id$"_s << false;
    QTest::newRow("cost not a number") << QString(good).replace(u"m=8,"_s, u"m=x,"_s) << false;
    QTest::newRow("unknown variant") << QString(good).replace(u"$argon2id$"_s, u"$argon2d$"_s) << false;
    QTest::newRow("Cyrillic in digest") << good.left(digest) + u"\u0430"_s + good.mid(digest + 1) << false;
    // libsodium stops at a NUL and would accept the hash in front of it.
    QTest::newRow("NUL and more") << good + QChar(0) + u"x"_s << false;
    // 93 characters and 200 more make 293, well past the 128 that hashAndVerify allows a stored
    // string.
    QTest::newRow("longer than the column") << good + QString(200, u'A') << false;
    // One damaged digit of a cost must not make a sign-in allocate gigabytes or run for hours.
    QTest::newRow("memory cost beyond limits") << QString(good).replace(u"m=8,"_s, u"m=1048577,"_s) << false;
    QTest::newRow("time cost beyond limits") << QString(good).replace(u"t=1,"_s, u"t=9,"_s) << false;
}

void TestPasswords::damagedHash()
{
    QFETCH(QString, stored);
    QFETCH(bool, readable);

    // Checked first: a cost guard that is missing must fail here, before verify() pays that cost.
    QCOMPARE(db::passwords::isHash(stored), readable);
    QVERIFY(!db::passwords::verify(stored, kRussian));
    QVERIFY(!db::passwords::verify(stored, stored));
    // A readable hash still states its cost, so damage to its salt or digest need not show in
    // needsRehash(); only unreadable ones are checked here.
    if (!readable)
        QVERIFY(db::passwords::needsRehash(stored));
}

void TestPasswords::strengthChange_data()
{
    QTest::addColumn<Strength>("madeAt");
    QTest::addColumn<Strength>("checkedAt");
    QTest::addColumn<QString>("cost");
    QTest::addColumn<bool>("rehash");

    // The cost is written into the hash itself, which is what needsRehash() can compare with the
    // current strength. A difference in either direction asks for a new hash, as the last row
    // shows for a strength that was lowered.
    QTest::newRow("minimum, still minimum") << Strength::Minimum << Strength::Minimum << u"$m=8,t=1,p=1$"_s << false;
    QTest::newRow("minimum, now interactive")
        << Strength::Minimum << Strength::Interactive << u"$m=8,t=1,p=1$"_s << true;
    QTest::newRow("interactive, still interactive")
        << Strength::Interactive << Strength::Interactive << u"$m=65536,t=2,p=1$"_s << false;
    QTest::newRow("interactive, now minimum")
        << Strength::Interactive << Strength::Minimum << u"$m=65536,t=2,p=1$"_s << true;
}

void TestPasswords::strengthChange()
{
    QFETCH(Strength, madeAt);
    QFETCH(Strength, checkedAt);
    QFETCH(QString, cost);
    QFETCH(bool, rehash);

    // hash() uses the strength in force when it is called, so this comes before it, and the
    // strength to check against is set only afterwards.
    db::passwords::setStrength(madeAt);
    const QString stored = db::passwords::hash(kRussian);
    QVERIFY2(stored.contains(cost), qPrintable(stored));

    db::passwords::setStrength(checkedAt);
    QCOMPARE(db::passwords::strength(), checkedAt);
    QCOMPARE(db::passwords::needsRehash(stored), rehash);
    // A hash made at another strength still verifies until it is replaced.
    QVERIFY(db::passwords::verify(stored, kRussian));
    QVERIFY(!db::passwords::verify(stored, kRussianLookAlike));
}

// Runs without a GUI application; these tests need neither windows nor a database.
QTEST_GUILESS_MAIN(TestPasswords)
#include "tst_passwords.moc"
