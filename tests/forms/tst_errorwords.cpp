// Every kind of error the database layer raises, shown as a window shows it: in Russian, the
// program's own words around the details that come from outside (a path, a name, the engine's
// message), and the platform's texts the program quotes left as they are.
#include "ProgramHarness.h"
#include "controls/Guard.h"
#include "db/Convert.h"
#include "db/Errors.h"
#include "db/Query.h"
#include "db/Reconnect.h"
#include "db/Session.h"
#include "db/Settings.h"
#include "db/SqlToolkit.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// The platform's messages the program quotes word for word, in English.
const QStringList kQuoted{
    u"Dataset not in edit or insert mode"_s,
    u"Cannot modify a read-only dataset"_s,
    u"Cannot perform this operation on an empty dataset"_s,
    u"is not a valid integer value"_s,
    u"is not a valid boolean value"_s,
};

// Runs of two or more Latin words in `shown` once the details and the quoted texts are taken
// out: a sentence of ours left untranslated. A single word (PostgreSQL, gai.conf) and names in
// capitals (PARADOX, POSTGRESQL) are names, not sentences.
QStringList latinSentences(QString shown, QStringList details)
{
    // Longer details are taken out first because one can lie inside another. In the "server away"
    // case the detail "gai" also occurs in the path that ends in gai.conf. Removing "gai" first
    // would break up that path, so it would no longer match as a whole, and its leftover Latin
    // pieces would stay in the text.
    std::sort(details.begin(), details.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    for (const QString& detail : std::as_const(details))
        shown.replace(detail, u" "_s);
    // A blank replaces each text so that the words on either side do not fuse. It does not end a
    // run, though, because the pattern below accepts several blanks: "open <detail> again" still
    // counts as the two words "open again".
    for (const QString& quoted : kQuoted)
        shown.replace(quoted, u" "_s);
    // A command to type is a name too.
    static const QRegularExpression command(u"gai-admin [a-z-]+"_s);
    // Without this, a command such as "gai-admin migrate" would count as two Latin words in a row.
    shown.replace(command, u" "_s);
    QStringList found;
    // A word needs at least one small letter, and only blanks may join words. "Cannot open" is
    // therefore found, while "PARADOX file" is not, since "file" is left alone, and the dot in
    // "gai.conf" ends a run.
    static const QRegularExpression run(u"[A-Za-z]*[a-z][A-Za-z'-]*(?: +[A-Za-z]*[a-z][A-Za-z'-]*)+"_s);
    for (auto it = run.globalMatch(shown); it.hasNext();)
        found.append(it.next().captured());
    return found;
}

// A failed QVERIFY2 records the failure but returns only from this helper, so the calling case
// still runs on. The file is closed when the helper returns, so the bytes are on disk before a
// session reads them.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size(), qPrintable(path));
}

// What a case raised, and the texts in it that are not the program's own.
struct Raised {
    // Keeps the exception alive after the session and query that raised it have been destroyed. It
    // is null when nothing was raised.
    std::exception_ptr error;
    QStringList details;
};

using Case = std::function<Raised(const QTemporaryDir& folder)>;

// Runs the action and keeps whatever it throws, of any type, together with the details. An action
// that returns normally gives an empty Raised, which shownInRussian() reports as a failure.
Raised raising(const std::function<void()>& action, QStringList details)
{
    try {
        action();
    } catch (...) {
        return {std::current_exception(), std::move(details)};
    }
    return {};
}

// Details must match the message character for character to be taken out, so paths are given here
// with the platform's own separators.
QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

// QTest stores column values as QVariant, so the function type has to be known to the meta-type
// system before addColumn() and QFETCH can use it.
Q_DECLARE_METATYPE(Case)

class TestErrorWords : public QObject {
    Q_OBJECT

private slots:
    // Each row holds a function that raises the error, not the error itself. Nothing is raised
    // while the table is built: shownInRussian() calls the function later, with a fresh temporary
    // folder and the program's windows already created. "kind" names the class whose handler must
    // catch the error.
    void shownInRussian_data()
    {
        QTest::addColumn<Case>("raise");
        QTest::addColumn<QString>("kind");

        QTest::newRow("folder missing") << Case([](const QTemporaryDir& dir) {
            const QString folder = dir.filePath(u"nowhere"_s);
            return raising(
                [&] {
                    // The session lives inside the action, so it is already gone when the error is
                    // shown. The message must not depend on it.
                    db::Session s;
                    db::openOfficeDatabase(s, folder);
                },
                {native(folder)});
        }) << u"DatabaseError"_s;
        QTest::newRow("file is a folder") << Case([](const QTemporaryDir& dir) {
            // A folder takes the name of the database file, so the path exists but cannot be
            // opened as a file.
            QDir(dir.path()).mkdir(db::Session::embeddedFileName());
            const QString file = dir.filePath(db::Session::embeddedFileName());
            return raising(
                [&] {
                    db::Session s;
                    db::openOfficeDatabase(s, dir.path());
                },
                {native(file)});
        }) << u"DatabaseError"_s;
        QTest::newRow("unknown driver in gai.conf") << Case([](const QTemporaryDir& dir) {
            writeFile(dir.filePath(db::settingsFileName()), "[GAI]\nDRIVER=ORACLE\n");
            return raising(
                [&] {
                    db::Session s;
                    db::openOfficeDatabase(s, dir.path());
                },
                {native(dir.filePath(db::settingsFileName())), u"ORACLE"_s});
        }) << u"DatabaseError"_s;
        QTest::newRow("password in gai.conf") << Case([](const QTemporaryDir& dir) {
            writeFile(dir.filePath(db::settingsFileName()), "[GAI]\nDRIVER=POSTGRESQL\nPASSWORD=secret\n");
            return raising(
                [&] {
                    db::Session s;
                    db::openOfficeDatabase(s, dir.path());
                },
                {native(dir.filePath(db::settingsFileName()))});
        }) << u"DatabaseError"_s;
        QTest::newRow("engine's own message") << Case([](const QTemporaryDir& dir) {
            db::Session s;
            const db::Connection& c = db::openOfficeDatabase(s, dir.path());
            // The same statement is first run directly through Qt to learn the engine's own
            // wording. The test can then take that text out as a detail without fixing the words
            // of one engine version.
            QSqlQuery probe(c.database());
            probe.exec(u"SELECT * FROM NoSuchTable"_s);
            const QString engine = probe.lastError().databaseText();
            return raising([&] { db::sql::exec(c.database(), u"SELECT * FROM NoSuchTable"_s, {}, c.context()); },
                           {engine, native(dir.filePath(db::Session::embeddedFileName()))});
        }) << u"DatabaseError"_s;
        QTest::newRow("closed dataset") << Case([](const QTemporaryDir& dir) {
            db::Session s;
            db::openOfficeDatabase(s, dir.path());
            db::Query query;
            query.setObjectName(u"Query1"_s);
            query.setSession(&s);
            // The query was never opened, so reading a field must fail. Its object name appears in
            // the message and is therefore a detail.
            return raising([&] { query.fieldText(0); }, {u"Query1"_s});
        }) << u"DatabaseError"_s;
        QTest::newRow("quoted dataset message") << Case([](const QTemporaryDir& dir) {
            db::Session s;
            db::openOfficeDatabase(s, dir.path());
            db::Query query;
            query.setObjectName(u"Query1"_s);
            query.setSession(&s);
            query.setRequestLive(true);
            query.addSql(u"SELECT * FROM \":GAI:UsersU.DB\""_s);
            query.open();
            // The query is open but neither edit() nor an insert came before, so post() is
            // refused.
            return raising([&] { query.post(); }, {u"Query1"_s});
        }) << u"DatabaseError"_s;
        QTest::newRow("row changed elsewhere") << Case([](const QTemporaryDir& dir) {
            db::Session s;
            const db::Connection& c = db::openOfficeDatabase(s, dir.path());
            db::sql::exec(c.database(), u"INSERT INTO \"UsersU\" (\"NameU\", \"GroupU\") VALUES ('ivanov', '3')"_s);
            db::Query query;
            query.setObjectName(u"Query1"_s);
            query.setSession(&s);
            query.setRequestLive(true);
            query.addSql(u"SELECT * FROM \":GAI:UsersU.DB\""_s);
            query.open();
            // The row has to vanish after open() has read it and before post() writes it. Earlier,
            // the query would find no row to edit.
            db::sql::exec(c.database(), u"DELETE FROM \"UsersU\""_s);
            return raising(
                [&] {
                    query.edit();
                    query.setFieldText(db::schema::users::GroupU, u"4"_s);
                    query.post();
                },
                {});
        }) << u"ConflictError"_s;
        // These errors are thrown directly, with no real lock behind them, so only their wording
        // is tested. The operation is captured by copy because the function runs long after this
        // loop has ended.
        for (const auto& [name, operation] : {std::pair{"locked, reading", db::LockedError::Operation::Read},
                                              std::pair{"locked, saving", db::LockedError::Operation::Save},
                                              std::pair{"locked, deleting", db::LockedError::Operation::Delete}}) {
            QTest::newRow(name) << Case([operation](const QTemporaryDir&) {
                return raising([&] { throw db::LockedError(operation); }, {});
            }) << u"LockedError"_s;
        }
        // Only the pointer is captured, which is enough because it points to a string literal that
        // lasts as long as the program. One statement writes and the other reads, so both wordings
        // are covered.
        for (const auto& [name, statement] : {std::pair{"no right to change", "UPDATE \"UsersU\" SET \"GroupU\" = '1'"},
                                              std::pair{"no right to read", "SELECT * FROM \"Attempts\""}}) {
            QTest::newRow(name) << Case([statement](const QTemporaryDir&) {
                const QString engine = u"ERROR:  permission denied for table UsersU"_s;
                return raising([&] { throw db::PermissionError(QString::fromUtf8(statement), engine); }, {engine});
            }) << u"PermissionError"_s;
        }
        QTest::newRow("record kept as written") << Case([](const QTemporaryDir&) {
            const QString engine = u"ERROR:  exam records are kept as they were written: an attempt is voided, never "
                                   "changed or deleted"_s;
            return raising([&] { throw db::PermissionError(u"DELETE FROM \"Attempts\""_s, engine); }, {engine});
        }) << u"PermissionError"_s;
        QTest::newRow("server away") << Case([](const QTemporaryDir& dir) {
            // Port 1 of this machine: nothing listens there, so every try is refused at once.
            writeFile(dir.filePath(db::settingsFileName()),
                      "[GAI]\nDRIVER=POSTGRESQL\nHOST=127.0.0.1\nPORT=1\nDATABASE=gai\nUSER=exam\n");
            return raising(
                [&] {
                    db::Session s;
                    db::openOfficeDatabase(s, dir.path());
                },
                {native(dir.filePath(db::settingsFileName())), u"127.0.0.1:1"_s, u"gai"_s, u"exam"_s});
        }) << u"ServerUnreachableError"_s;
        QTest::newRow("connection lost in a transaction") << Case([](const QTemporaryDir& dir) {
            db::Session s;
            const db::Connection& c = db::openOfficeDatabase(s, dir.path());
            return raising(
                [&] {
                    // The connection itself is intact and only its message is used.
                    // QT_TRANSLATE_NOOP merely marks the operation's name for translation and
                    // leaves the English text in place, so the Russian has to come from a later
                    // lookup.
                    throw db::ConnectionLostError(
                        c.unreachableMessage(db::Text(QT_TRANSLATE_NOOP("db", "Recording the exam"))));
                },
                {native(dir.filePath(db::Session::embeddedFileName()))});
        }) << u"ConnectionLostError"_s;
        QTest::newRow("not a number") << Case([](const QTemporaryDir&) {
            // The message is "'abc' is not a valid integer value." Once the detail, quotes
            // included, and the quoted platform text are out, only the full stop remains.
            return raising([] { db::convert::toInt(u"abc"_s); }, {u"'abc'"_s});
        }) << u"ConvertError"_s;
    }

    void shownInRussian()
    {
        QFETCH(Case, raise);
        QFETCH(QString, kind);
        ProgramFixture program;
        QTemporaryDir dir;
        const Raised raised = raise(dir);
        // Checked first because rethrowing a null exception pointer is undefined behaviour.
        QVERIFY2(raised.error, "nothing was raised");
        // Handlers are tried from top to bottom, so DatabaseError stands last: placed earlier, it
        // would also take every kind derived from it, and the comparison of kinds would fail.
        try {
            std::rethrow_exception(raised.error);
        } catch (const db::ConvertError&) {
            QCOMPARE(kind, u"ConvertError"_s);
        } catch (const db::ServerUnreachableError&) {
            QCOMPARE(kind, u"ServerUnreachableError"_s);
        } catch (const db::ConnectionLostError&) {
            QCOMPARE(kind, u"ConnectionLostError"_s);
        } catch (const db::LockedError&) {
            QCOMPARE(kind, u"LockedError"_s);
        } catch (const db::PermissionError&) {
            QCOMPARE(kind, u"PermissionError"_s);
        } catch (const db::ConflictError&) {
            QCOMPARE(kind, u"ConflictError"_s);
        } catch (const db::DatabaseError&) {
            QCOMPARE(kind, u"DatabaseError"_s);
        }
        // Drops anything shown while the windows were created, so that the count below covers this
        // error alone.
        program.boxes().shown.clear();
        // The stored exception can be rethrown a second time. guarded() turns it into a message
        // box, which the fixture records instead of showing.
        controls::guarded([&] { std::rethrow_exception(raised.error); });
        QCOMPARE(program.boxes().shown.size(), 1);
        // Cuts off the seven characters "error: " that the recording boxes put before the text,
        // leaving what the person would read.
        const QString shown = program.boxes().shown.constFirst().mid(QStringLiteral("error: ").size());
        const QStringList latin = latinSentences(shown, raised.details);
        QVERIFY2(latin.isEmpty(), qPrintable(u"%1\n-- in English: %2"_s.arg(shown, latin.join(u" | "_s))));
        // Russian words of ours, unless the whole text is a quoted platform message.
        if (kind != u"ConvertError"_s && !shown.contains(kQuoted.constFirst()))
            QVERIFY2(shown.contains(QRegularExpression(u"[А-Яа-я]{3,}"_s)), qPrintable(shown));
    }

    // The quoted platform messages keep their exact English words in a window too.
    void quotedTextsStayAsQuoted()
    {
        // The list is not cleared here and is compared whole, so the test also requires that
        // creating the windows shows no box.
        ProgramFixture program;
        controls::guarded([] { db::convert::toInt(u"12a"_s); });
        controls::guarded([] { db::convert::toBool(u"maybe"_s); });
        QCOMPARE(program.boxes().shown, (QStringList{u"error: '12a' is not a valid integer value."_s,
                                                     u"error: 'maybe' is not a valid boolean value."_s}));
    }
};

// This creates Qt's own application object, not the forms::Application that GAI_FORMS_TEST_MAIN
// sets up. The tests here call guarded() themselves and neither sign in nor run the program's
// message loop.
QTEST_MAIN(TestErrorWords)
#include "tst_errorwords.moc"
