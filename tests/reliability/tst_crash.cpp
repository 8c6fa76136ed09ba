// A program killed at any moment loses nothing it acknowledged and leaves no half-written row.
//
// gai_crash_writer posts users, exam results and question changes through the dataset and
// reports each change before it starts and once it was acknowledged. An exam result is the
// user's counters, the attempt's row and its answer rows, all or none: every acknowledged attempt
// has its history and its counters, and there is never one without the other. This test kills it with
// SIGKILL at random moments, again and again on the same file, and after every kill checks that
// the file passes SQLite's integrity check and holds exactly the acknowledged changes, plus at
// most the one change that was under way, whole or not at all.
//
// GAI_CRASH_RUNS sets the number of kills (50 by default), GAI_CRASH_SEED repeats a run.

#include "db/Errors.h"
#include "db/Query.h"
#include "db/Session.h"

#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

using Rows = QMap<qint64, QStringList>; // key -> columns 1..6
using Tables = QMap<QString, Rows>;     // table name -> rows

const QString kAttempts = u"Attempts"_s;
const QStringList kTables{u"UsersU"_s, u"Questions"_s, kAttempts};

struct Change {
    QString kind; // add, edit, delete, exam
    QString table;
    qint64 key = 0; // edit, delete, exam; for add: from the acknowledgement
    QStringList columns;
    // exam: the attempt's row as readAndCheck() reads it, and its ID from the acknowledgement.
    QStringList attempt;
    qint64 attemptId = 0;
};

Change parseBegin(const QStringList& f)
{
    Change c;
    c.kind = f.value(1);
    c.table = f.value(2);
    if (c.kind == u"add"_s) {
        c.columns = f.mid(3);
    } else if (c.kind == u"exam"_s) {
        c.key = f.value(3).toLongLong();
        c.columns = f.mid(4, 6);
        // Key, user, login, questions, right answers, "chosen:correct" of each answer in order.
        c.attempt = QStringList{f.value(10), f.value(3), f.value(4)} + f.mid(11, 3);
    } else {
        c.key = f.value(3).toLongLong();
        c.columns = f.mid(4);
    }
    return c;
}

void apply(Tables& tables, const Change& c)
{
    if (c.kind == u"delete"_s) {
        tables[c.table].remove(c.key);
        if (tables[c.table].isEmpty())
            tables.remove(c.table);
    } else
        tables[c.table].insert(c.key, c.columns);
    if (c.kind == u"exam"_s)
        tables[kAttempts].insert(c.attemptId, c.attempt);
}

QString describe(const Tables& expected, const Tables& actual)
{
    QStringList lines;
    for (const QString& table : kTables) {
        const Rows e = expected.value(table);
        const Rows a = actual.value(table);
        for (auto it = e.cbegin(); it != e.cend(); ++it) {
            if (!a.contains(it.key()))
                lines << u"%1 %2 missing"_s.arg(table).arg(it.key());
            else if (a.value(it.key()) != it.value())
                lines << u"%1 %2 differs:\n  expected %3\n  found    %4"_s.arg(table).arg(it.key()).arg(
                    it.value().join(u'|'), a.value(it.key()).join(u'|'));
        }
        for (auto it = a.cbegin(); it != a.cend(); ++it) {
            if (!e.contains(it.key()))
                lines << u"%1 %2 unexpected: %3"_s.arg(table).arg(it.key()).arg(it.value().join(u'|'));
        }
    }
    return lines.join(u'\n');
}

// What the writer said before it was killed.
struct Transcript {
    QList<Change> acknowledged;
    std::optional<Change> underWay;
    int begun = 0;
};

Transcript parse(const QByteArray& output)
{
    Transcript t;
    // A line not yet ended when the writer died tells nothing.
    const qsizetype end = output.lastIndexOf('\n');
    const QByteArray complete = end < 0 ? QByteArray() : output.left(end);
    for (const QByteArray& raw : complete.split('\n')) {
        if (raw.isEmpty())
            continue;
        const QStringList f = QString::fromUtf8(raw).split(u'\t');
        if (f.value(0) == u"BEGIN"_s) {
            t.underWay = parseBegin(f);
            ++t.begun;
        } else if (f.value(0) == u"ACK"_s && t.underWay) {
            Change c = *t.underWay;
            if (c.kind == u"add"_s)
                c.key = f.value(1).toLongLong();
            if (c.kind == u"exam"_s)
                c.attemptId = f.value(1).toLongLong();
            t.acknowledged.append(c);
            t.underWay.reset();
        }
    }
    return t;
}

} // namespace

class TestCrash : public QObject {
    Q_OBJECT

private slots:
    void acknowledgedChangesSurviveKills()
    {
        const int runs =
            qEnvironmentVariableIsSet("GAI_CRASH_RUNS") ? qEnvironmentVariableIntValue("GAI_CRASH_RUNS") : 50;
        const quint32 seed = qEnvironmentVariableIsSet("GAI_CRASH_SEED")
                                 ? quint32(qEnvironmentVariable("GAI_CRASH_SEED").toUInt())
                                 : QRandomGenerator::system()->generate();
        qInfo("crash seed %u (repeat with GAI_CRASH_SEED=%u), %d runs", seed, seed, runs);
        QRandomGenerator rng(seed);

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        Tables model;
        int acknowledged = 0, underWayFound = 0, underWayAbsent = 0, beforeFirstChange = 0;

        for (int run = 1; run <= runs; ++run) {
            const QString context = u"run %1 of seed %2, folder %3"_s.arg(run).arg(seed).arg(dir.path());
            const QByteArray output = runAndKill(dir.path(), rng);
            if (QTest::currentTestFailed()) {
                dir.setAutoRemove(false);
                QFAIL(qPrintable(context));
            }
            const Transcript t = parse(output);
            if (t.begun == 0)
                ++beforeFirstChange;
            for (const Change& c : t.acknowledged)
                apply(model, c);
            acknowledged += int(t.acknowledged.size());

            const Tables found = readAndCheck(dir.path());
            if (QTest::currentTestFailed()) {
                dir.setAutoRemove(false);
                QFAIL(qPrintable(context));
            }
            if (found == model) {
                if (t.underWay)
                    ++underWayAbsent;
                continue;
            }
            // The change under way may have reached the file, but only whole.
            bool whole = false;
            if (t.underWay) {
                Tables with = model;
                Change c = *t.underWay;
                if (c.kind == u"add"_s || c.kind == u"exam"_s) {
                    const QString table = c.kind == u"add"_s ? c.table : kAttempts;
                    qint64& key = c.kind == u"add"_s ? c.key : c.attemptId;
                    const Rows& rows = found.value(table);
                    const Rows known = model.value(table);
                    for (auto it = rows.cbegin(); it != rows.cend() && !key; ++it) {
                        if (!known.contains(it.key()))
                            key = it.key();
                    }
                }
                apply(with, c);
                whole = found == with;
                if (whole) {
                    model = with;
                    ++underWayFound;
                }
            }
            if (!whole) {
                dir.setAutoRemove(false);
                QFAIL(qPrintable(
                    u"%1: the file does not hold what was acknowledged:\n%2"_s.arg(context, describe(model, found))));
            }
        }
        qInfo("%d runs killed; %d acknowledged changes checked; change under way found whole %d times, absent %d "
              "times; %d kills before the first change; %lld users, %lld questions and %lld attempts in the file",
              runs, acknowledged, underWayFound, underWayAbsent, beforeFirstChange,
              qint64(model.value(u"UsersU"_s).size()), qint64(model.value(u"Questions"_s).size()),
              qint64(model.value(kAttempts).size()));
        QVERIFY2(!model.value(kAttempts).isEmpty(), "no attempt was ever recorded: the kills test no exam's end");
        QVERIFY2(acknowledged > runs, "the writer hardly got to write: the kills test nothing");
    }

    // The program killed while it creates a new file must not leave one it can never open again.
    void killedWhileCreatingTheFile()
    {
        const int runs = 20;
        const quint32 seed = qEnvironmentVariableIsSet("GAI_CRASH_SEED")
                                 ? quint32(qEnvironmentVariable("GAI_CRASH_SEED").toUInt())
                                 : QRandomGenerator::system()->generate();
        qInfo("creation seed %u (repeat with GAI_CRASH_SEED=%u), %d runs", seed, seed, runs);
        QRandomGenerator rng(seed);
        int cutShort = 0;
        for (int run = 1; run <= runs; ++run) {
            QTemporaryDir dir;
            const QString file = dir.filePath(u"gai.sqlite"_s);
            QProcess writer;
            writer.start(QString::fromUtf8(GAI_CRASH_WRITER), {dir.path(), QString::number(rng.generate())});
            QVERIFY(writer.waitForStarted(10000));
            // Aim at the moments between the file appearing and its tables being committed.
            while (!QFile::exists(file) && writer.state() == QProcess::Running)
                QThread::usleep(50);
            QThread::usleep(rng.bounded(3000));
            writer.kill();
            writer.waitForFinished();
            if (!writer.readAllStandardOutput().contains("ACK"))
                ++cutShort;

            db::Session session;
            db::registerAlias(session, u"GAI"_s, dir.path(), u"PARADOX"_s);
            for (const QString& table : {u"UsersU"_s, u"Questions"_s}) {
                db::Query q;
                q.setSession(&session);
                q.setRequestLive(true);
                q.addSql(u"SELECT * FROM \":GAI:%1.DB\""_s.arg(table));
                try {
                    q.open();
                    q.append();
                    q.setFieldText(1, u"после сбоя"_s);
                    q.post();
                } catch (const db::Error& e) {
                    QFAIL(qPrintable(u"run %1 of seed %2: %3"_s.arg(run).arg(seed).arg(e.message())));
                }
            }
        }
        qInfo("%d kills while the file was new, %d of them before anything was acknowledged", runs, cutShort);
    }

private:
    // Starts the writer and kills it: either soon after start (opening, creating the file), or a
    // random few microseconds after it began one of its first changes.
    QByteArray runAndKill(const QString& folder, QRandomGenerator& rng)
    {
        QProcess writer;
        writer.setProgram(QString::fromUtf8(GAI_CRASH_WRITER));
        writer.setArguments({folder, QString::number(rng.generate())});
        writer.setProcessChannelMode(QProcess::SeparateChannels);
        const bool early = rng.bounded(4) == 0;
        const int delayMs = int(rng.bounded(60));
        const int beginsToWait = 1 + int(rng.bounded(40));
        const int delayUs = int(rng.bounded(6000));
        writer.start();
        if (!writer.waitForStarted(10000)) {
            QTest::qFail("the writer did not start", __FILE__, __LINE__);
            return {};
        }
        QByteArray output;
        if (early) {
            QThread::msleep(delayMs);
        } else {
            int begins = 0;
            while (begins < beginsToWait && writer.state() == QProcess::Running) {
                writer.waitForReadyRead(100);
                const QByteArray more = writer.readAllStandardOutput();
                begins += int(more.count("BEGIN\t"));
                output += more;
            }
            QThread::usleep(delayUs);
        }
        if (writer.state() != QProcess::Running) {
            writer.waitForFinished();
            QTest::qFail(qPrintable(u"the writer ended before it was killed (exit code %1): %2"_s.arg(writer.exitCode())
                                        .arg(QString::fromUtf8(writer.readAllStandardError()))),
                         __FILE__, __LINE__);
            return {};
        }
        writer.kill();
        writer.waitForFinished();
        output += writer.readAllStandardOutput();
        const QByteArray errors = writer.readAllStandardError();
        if (!errors.isEmpty())
            QTest::qFail(qPrintable(u"the writer reported: %1"_s.arg(QString::fromUtf8(errors))), __FILE__, __LINE__);
        return output;
    }

    // Opens the file the way a new program start would (recovering what the log holds), checks
    // its integrity and reads both tables.
    Tables readAndCheck(const QString& folder)
    {
        Tables tables;
        const QString name = u"crash-check"_s;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, name);
            db.setDatabaseName(folder + u"/gai.sqlite"_s);
            if (!db.open()) {
                QTest::qFail(qPrintable(db.lastError().text()), __FILE__, __LINE__);
                return {};
            }
            QSqlQuery q(db);
            QStringList integrity;
            if (q.exec(u"PRAGMA integrity_check"_s)) {
                while (q.next())
                    integrity << q.value(0).toString();
            } else {
                integrity << q.lastError().text();
            }
            if (integrity != QStringList{u"ok"_s}) {
                QTest::qFail(qPrintable(u"integrity check: "_s + integrity.join(u'\n')), __FILE__, __LINE__);
                return {};
            }
            for (const QString& table : {u"UsersU"_s, u"Questions"_s}) {
                // Before the first run created the tables there is nothing to read.
                if (!q.exec(u"SELECT * FROM \"%1\" ORDER BY 1"_s.arg(table)))
                    continue;
                Rows& rows = tables[table];
                while (q.next()) {
                    QStringList columns;
                    for (int c = 1; c < q.record().count(); ++c)
                        columns << (q.value(c).isNull() ? u"<null>"_s : q.value(c).toString());
                    rows.insert(q.value(0).toLongLong(), columns);
                }
                if (rows.isEmpty())
                    tables.remove(table);
            }
            // Each attempt with its answers in order; answers without their attempt are history
            // without counters.
            if (q.exec(u"SELECT a.\"ID\", a.\"AttemptKey\", a.\"UserID\", a.\"NameU\", a.\"Questions\", "
                       "a.\"RightAnswers\", (SELECT group_concat(p, ',') FROM (SELECT \"Chosen\" || ':' || "
                       "\"Correct\" AS p FROM \"AttemptAnswers\" WHERE \"AttemptID\" = a.\"ID\" ORDER BY "
                       "\"Position\")) FROM \"Attempts\" a ORDER BY 1"_s)) {
                Rows& rows = tables[kAttempts];
                while (q.next()) {
                    QStringList columns;
                    for (int c = 1; c < q.record().count(); ++c)
                        columns << (q.value(c).isNull() ? u"<null>"_s : q.value(c).toString());
                    rows.insert(q.value(0).toLongLong(), columns);
                }
                if (rows.isEmpty())
                    tables.remove(kAttempts);
                if (!q.exec(u"SELECT COUNT(*) FROM \"AttemptAnswers\" WHERE \"AttemptID\" NOT IN "
                            "(SELECT \"ID\" FROM \"Attempts\")"_s) ||
                    !q.next() || q.value(0).toInt() != 0) {
                    QTest::qFail("answers without their attempt", __FILE__, __LINE__);
                    return {};
                }
            }
        }
        QSqlDatabase::removeDatabase(name);
        return tables;
    }
};

QTEST_GUILESS_MAIN(TestCrash)
#include "tst_crash.moc"
