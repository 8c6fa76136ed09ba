// Two programs on one embedded file, as two windows of the program on one machine: each is a
// process of its own (gai_dataset_shell) with its own connection and file locks. A post waits
// while the other program writes instead of failing with "database is locked", and the
// conflict rules hold as between two workstations.

#include "Fixtures.h"
#include "TempDatabase.h"

#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString kUsers = fixtures::kUsers;
const QString kSignIn = fixtures::kSignIn;
const QString kConflict = u"ERROR\tconflict\t"_s + fixtures::kConflict;

// One running program, answering one line per command.
class Program {
public:
    explicit Program(const QString& folder)
    {
        m_process.start(QString::fromUtf8(GAI_DATASET_SHELL), {folder});
        m_process.waitForStarted(10000);
    }
    ~Program()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(30000))
            m_process.kill();
    }

    void send(const QStringList& fields) { m_process.write(fields.join(u'\t').toUtf8() + '\n'); }

    // True when an answer arrives within the time; false when the program is still busy.
    bool answersWithin(int ms)
    {
        return m_process.canReadLine() || (m_process.waitForReadyRead(ms) && m_process.canReadLine());
    }

    QString answer()
    {
        while (!m_process.canReadLine()) {
            if (!m_process.waitForReadyRead(120000))
                return u"<no answer: %1>"_s.arg(QString::fromUtf8(m_process.readAllStandardError()));
        }
        return QString::fromUtf8(m_process.readLine()).chopped(1);
    }

    QString run(const QStringList& fields)
    {
        send(fields);
        return answer();
    }

private:
    QProcess m_process;
};

const QString kOk = u"OK"_s;

} // namespace

class TestTwoPrograms : public QObject {
    Q_OBJECT

private slots:
    void init() { m_db = std::make_unique<TempDatabase>(); }
    void cleanup() { m_db.reset(); }

    // Another program is in the middle of a write: the post waits for it, then succeeds.
    void aPostWaitsWhileTheOtherWrites()
    {
        Program program(m_db->folder());
        QCOMPARE(program.run({u"open"_s, kUsers}), kOk);
        QCOMPARE(program.run({u"append"_s}), kOk);
        QCOMPARE(program.run({u"set"_s, u"NameU"_s, u"пётр"_s}), kOk);

        const QString name = u"other-program"_s;
        {
            QSqlDatabase other = QSqlDatabase::addDatabase(u"QSQLITE"_s, name);
            other.setDatabaseName(m_db->file());
            QVERIFY(other.open());
            QSqlQuery q(other);
            QVERIFY(q.exec(u"BEGIN IMMEDIATE"_s));
            QVERIFY(q.exec(u"INSERT INTO \"UsersU\" (\"NameU\") VALUES ('анна')"_s));

            program.send({u"post"_s});
            // An instant "database is locked" would arrive here; a waiting post says nothing.
            if (program.answersWithin(1500))
                QFAIL(qPrintable(u"answered while the other program wrote: "_s + program.answer()));
            QVERIFY(q.exec(u"COMMIT"_s));
            QCOMPARE(program.answer(), kOk);
            q.finish();
            other.close();
        }
        QSqlDatabase::removeDatabase(name);
        QCOMPARE(m_db->exec(u"SELECT \"NameU\" FROM \"UsersU\" ORDER BY \"ID\""_s),
                 (QStringList{u"анна"_s, u"пётр"_s}));
    }

    // Two staff members have the user editor open on the same row in two programs: the first to
    // post wins; the other's post or delete is refused and changes nothing.
    void staffChangingTheSameRow_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QStringList>("kept");
        QTest::newRow("edit, then edit") << u"edit"_s << u"edit"_s << QStringList{u"anna|1|-1"_s};
        QTest::newRow("edit, then delete") << u"edit"_s << u"delete"_s << QStringList{u"anna|1|-1"_s};
        QTest::newRow("delete, then edit") << u"delete"_s << u"edit"_s << QStringList{};
        QTest::newRow("delete, then delete") << u"delete"_s << u"delete"_s << QStringList{};
    }

    void staffChangingTheSameRow()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QStringList, kept);
        m_db->addUser(u"anna"_s, u"h"_s, u"3"_s);
        Program one(m_db->folder());
        Program two(m_db->folder());
        for (Program* p : {&one, &two}) {
            QCOMPARE(p->run({u"open"_s, kUsers}), kOk);
            QCOMPARE(p->run({u"get"_s, u"NameU"_s}), u"VALUE\tanna"_s);
        }
        if (second == u"edit"_s) {
            QCOMPARE(two.run({u"edit"_s}), kOk);
            QCOMPARE(two.run({u"set"_s, u"GroupU"_s, u"4"_s}), kOk);
            QCOMPARE(two.run({u"set"_s, u"DostupU"_s, u"0"_s}), kOk);
        }
        if (first == u"edit"_s) {
            QCOMPARE(one.run({u"edit"_s}), kOk);
            QCOMPARE(one.run({u"set"_s, u"GroupU"_s, u"1"_s}), kOk);
            QCOMPARE(one.run({u"set"_s, u"DostupU"_s, u"-1"_s}), kOk);
            QCOMPARE(one.run({u"post"_s}), kOk);
        } else {
            QCOMPARE(one.run({u"delete"_s}), kOk);
        }
        QCOMPARE(two.run({second == u"edit"_s ? u"post"_s : u"delete"_s}), kConflict);
        QCOMPARE(m_db->exec(u"SELECT \"NameU\", \"GroupU\", \"DostupU\" FROM \"UsersU\""_s), kept);
    }

    // The same user finishes exams in both programs, each right after the other: every attempt
    // counts and the best result is the highest.
    void examsInBothProgramsAreAllCounted()
    {
        m_db->addUser(u"ivan"_s, u"h"_s, u"3"_s, u"-1"_s, u"0"_s, u"0"_s);
        Program one(m_db->folder());
        Program two(m_db->folder());
        for (Program* p : {&one, &two}) {
            QCOMPARE(p->run({u"param"_s, u"login"_s, u"ivan"_s}), kOk);
            QCOMPARE(p->run({u"open"_s, kSignIn}), kOk);
        }
        constexpr int kRounds = 20;
        for (int round = 1; round <= kRounds; ++round) {
            one.send({u"exam"_s, QString::number(round)});
            two.send({u"exam"_s, QString::number(2 * round)});
            QCOMPARE(one.answer(), kOk);
            QCOMPARE(two.answer(), kOk);
        }
        QCOMPARE(m_db->exec(u"SELECT \"TriesU\", \"BestU\" FROM \"UsersU\""_s),
                 QStringList{u"%1|%2"_s.arg(2 * kRounds).arg(2 * kRounds)});
        // One record for each exam counted.
        QCOMPARE(m_db->exec(u"SELECT COUNT(*) FROM \"Attempts\""_s), QStringList{QString::number(2 * kRounds)});
    }

    // Both programs post as fast as they can at the same time, on their own rows and on one
    // shared row: nothing fails and nothing is lost.
    void busyProgramsLoseNothing()
    {
        m_db->addUser(u"ivan"_s, u"h"_s, u"3"_s, u"-1"_s, u"0"_s, u"0"_s);
        constexpr int kRounds = 100;
        Program one(m_db->folder());
        Program two(m_db->folder());
        one.send({u"busy"_s, QString::number(kRounds), u"a"_s});
        two.send({u"busy"_s, QString::number(kRounds), u"b"_s});
        QCOMPARE(one.answer(), kOk);
        QCOMPARE(two.answer(), kOk);

        QStringList expected;
        for (const QString& tag : {u"a"_s, u"b"_s}) {
            for (int round = 1; round <= kRounds; ++round)
                expected << u"%1-%2|2"_s.arg(tag).arg(round);
        }
        QStringList found = m_db->exec(u"SELECT \"NameU\", \"GroupU\" FROM \"UsersU\" WHERE \"NameU\" <> 'ivan'"_s);
        found.sort();
        expected.sort();
        QCOMPARE(found, expected);
        QCOMPARE(m_db->exec(u"SELECT \"TriesU\", \"BestU\" FROM \"UsersU\" WHERE \"NameU\" = 'ivan'"_s),
                 QStringList{u"%1|%2"_s.arg(2 * kRounds).arg(kRounds)});
        QCOMPARE(m_db->exec(u"SELECT COUNT(*) FROM \"Attempts\""_s), QStringList{QString::number(2 * kRounds)});
        QCOMPARE(m_db->exec(u"PRAGMA integrity_check"_s), QStringList{u"ok"_s});
    }

private:
    std::unique_ptr<TempDatabase> m_db;
};

QTEST_GUILESS_MAIN(TestTwoPrograms)
#include "tst_two_programs.moc"
