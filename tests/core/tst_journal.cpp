/*
 * Checks the exam journal against a filled database: which attempts a filter lets through and in
 * what order, how pages follow one another, what an entry holds, and what the indexes, the CSV
 * export and the pictures deliver. A test fills a TempDatabase of its own and reads it back
 * through that database's GAI connection; where order matters, rows are compared by the IDs that
 * filling returned. Nothing passes from one test to the next, but within a test the steps depend
 * on their order, since rows already read keep their values when attempts are added or voided
 * later.
 */
#include "AttemptRows.h"
#include "TempDatabase.h"
#include "TicketBankFixture.h"
#include "core/AttemptPictures.h"
#include "core/FileOperation.h"
#include "core/Journal.h"
#include "core/JournalCsv.h"
#include "core/JournalIndexes.h"
#include "formats/CsvFile.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using attemptrows::local;
using core::journal::Filter;
using core::journal::Mode;
using core::journal::Verdict;

// QTest::addColumn accepts Filter as a data column only once it is declared as a metatype, and the
// macro has to stand outside any namespace.
Q_DECLARE_METATYPE(core::journal::Filter)

namespace {

// Six attempts over a week; the keys tell them apart in the cases below.
struct Week {
    qint64 monday = 0;     // ivanov at КАБИНЕТ-1, Monday 10:00, every question
    qint64 midnight = 0;   // petrov at КАБИНЕТ-2, Monday 23:59:59, tickets, passed
    qint64 tuesday = 0;    // ivanov at КАБИНЕТ-2, Tuesday 00:00:00, tickets, failed
    qint64 wedTickets = 0; // sidorov at КАБИНЕТ-1, Wednesday 12:00:00, tickets, passed
    qint64 wedAll = 0;     // petrov at КАБИНЕТ-1, the same second, every question
    qint64 saturday = 0;   // o'brien at КАБИНЕТ-3, Saturday, tickets, failed: interrupted
};

// Records the attempts in the order of Week's members. That order matters for the two of
// Wednesday: wedAll is added after wedTickets with the same end time, so the journal must list
// wedAll first.
Week addWeek(const TempDatabase& database)
{
    using attemptrows::Attempt;
    // Leaves mode, ticket and verdict to the defaults of attemptrows::Attempt, which stand for an
    // exam over every question: entryHoldsTheRecord reads such a row back without a verdict.
    auto all = [&database](const QString& login, const QString& workstation, const QDateTime& end, int right) {
        return attemptrows::add(database,
                                {.login = login, .workstation = workstation, .finishedAt = end, .rightAnswers = right});
    };
    // Leaves the counts to the defaults of attemptrows::Attempt; the tests read them back as 18
    // right answers of 20.
    auto tickets = [&database](const QString& login, const QString& workstation, const QDateTime& end, bool passed,
                               bool interrupted = false) {
        return attemptrows::add(database, {.login = login,
                                           .workstation = workstation,
                                           .finishedAt = end,
                                           .mode = u"TICKETS"_s,
                                           .ticket = u"3,12,7,1"_s,
                                           .passed = passed,
                                           .interrupted = interrupted});
    };
    Week w;
    w.monday = all(u"ivanov"_s, u"КАБИНЕТ-1"_s, local(0, 10), 20);
    // This attempt and the next lie one second apart on either side of midnight, so a day boundary
    // wrong by a single second puts one of them on the wrong day.
    w.midnight = tickets(u"petrov"_s, u"КАБИНЕТ-2"_s, local(0, 23, 59, 59), true);
    w.tuesday = tickets(u"ivanov"_s, u"КАБИНЕТ-2"_s, local(1, 0), false);
    w.wedTickets = tickets(u"sidorov"_s, u"КАБИНЕТ-1"_s, local(2, 12), true);
    w.wedAll = all(u"petrov"_s, u"КАБИНЕТ-1"_s, local(2, 12), 15);
    w.saturday = tickets(u"o'brien"_s, u"КАБИНЕТ-3"_s, local(5, 9), false, true);
    return w;
}

// Keeps the order of the entries, so comparing two lists checks the sequence as well as the
// selection.
QList<qint64> idsOf(const QList<core::journal::Entry>& entries)
{
    QList<qint64> ids;
    for (const core::journal::Entry& e : entries)
        ids.append(e.id);
    return ids;
}

// Every row of the filter, read `pageSize` at a time.
QList<qint64> readAll(const db::Connection& connection, const Filter& filter, int pageSize)
{
    core::journal::Pages pages(connection, filter);
    QList<qint64> ids;
    // A filter that matches nothing gives an empty list whether atEnd holds at once or only after
    // a first, empty page.
    while (!pages.atEnd())
        ids += idsOf(pages.next(pageSize));
    return ids;
}

} // namespace

// Qt Test runs filters once for each row of filters_data, pairing the two by the _data suffix, so
// renaming one means renaming the other.
class TestJournal : public QObject {
    Q_OBJECT

private slots:
    // Each filter on its own and together, with the rows in the journal's order: newest first, and
    // of two attempts that ended in the same second the later recorded first. Read a row at a time
    // too, so a page boundary falls between the two of the same second.
    void filters_data()
    {
        QTest::addColumn<Filter>("filter");
        // Names stand in for IDs because these rows are built before filters() has made a
        // database; it turns them into the IDs that addWeek returned.
        QTest::addColumn<QStringList>("expected"); // names of Week's members

        const QStringList all{u"saturday"_s, u"wedAll"_s, u"wedTickets"_s, u"tuesday"_s, u"midnight"_s, u"monday"_s};
        QTest::newRow("none") << Filter{} << all;
        // Both ends of the range are inclusive days: Tuesday 00:00:00 is in, Monday 23:59:59 is
        // out.
        QTest::newRow("one day: Tuesday from its midnight")
            << Filter{.from = QDate(2025, 3, 4), .to = QDate(2025, 3, 4)} << QStringList{u"tuesday"_s};
        QTest::newRow("up to Monday, its last second in")
            << Filter{.to = QDate(2025, 3, 3)} << QStringList{u"midnight"_s, u"monday"_s};
        QTest::newRow("from Tuesday") << Filter{.from = QDate(2025, 3, 4)}
                                      << QStringList{u"saturday"_s, u"wedAll"_s, u"wedTickets"_s, u"tuesday"_s};
        // A Friday, between Wednesday's attempts and Saturday's, so both ends of the range have
        // rows to keep out.
        QTest::newRow("a day without exams")
            << Filter{.from = QDate(2025, 3, 7), .to = QDate(2025, 3, 7)} << QStringList{};
        QTest::newRow("login") << Filter{.login = u"ivanov"_s} << QStringList{u"tuesday"_s, u"monday"_s};
        QTest::newRow("login with a quote") << Filter{.login = u"o'brien"_s} << QStringList{u"saturday"_s};
        // Set between quotes in the statement's text, this value would turn the condition into one
        // that is true for all six attempts. Compared as a plain value it equals no login.
        QTest::newRow("login that would widen a pasted statement")
            << Filter{.login = u"x' OR '1'='1"_s} << QStringList{};
        QTest::newRow("login is exact") << Filter{.login = u"ivan"_s} << QStringList{};
        QTest::newRow("workstation") << Filter{.workstation = u"КАБИНЕТ-1"_s}
                                     << QStringList{u"wedAll"_s, u"wedTickets"_s, u"monday"_s};
        QTest::newRow("tickets") << Filter{.mode = Mode::Tickets}
                                 << QStringList{u"saturday"_s, u"wedTickets"_s, u"tuesday"_s, u"midnight"_s};
        QTest::newRow("every question") << Filter{.mode = Mode::All} << QStringList{u"wedAll"_s, u"monday"_s};
        QTest::newRow("passed") << Filter{.verdict = Verdict::Passed} << QStringList{u"wedTickets"_s, u"midnight"_s};
        QTest::newRow("failed") << Filter{.verdict = Verdict::Failed} << QStringList{u"saturday"_s, u"tuesday"_s};
        // Attempts over every question carry no verdict, so neither monday, with its 20 right
        // answers, nor wedAll counts as passed.
        QTest::newRow("a verdict leaves the exam over every question out")
            << Filter{.mode = Mode::All, .verdict = Verdict::Passed} << QStringList{};
        // Filled by position, so the values must follow the order of Filter's fields: from, to,
        // login, workstation, mode, verdict. Monday's other attempt, ivanov's, fails on the last
        // four.
        QTest::newRow("all together") << Filter{QDate(2025, 3, 3), QDate(2025, 3, 3), u"petrov"_s,
                                                u"КАБИНЕТ-2"_s,    Mode::Tickets,     Verdict::Passed}
                                      << QStringList{u"midnight"_s};
    }
    void filters()
    {
        QFETCH(Filter, filter);
        QFETCH(QStringList, expected);
        TempDatabase database;
        const Week w = addWeek(database);
        const QMap<QString, qint64> key{{u"monday"_s, w.monday},   {u"midnight"_s, w.midnight},
                                        {u"tuesday"_s, w.tuesday}, {u"wedTickets"_s, w.wedTickets},
                                        {u"wedAll"_s, w.wedAll},   {u"saturday"_s, w.saturday}};
        QList<qint64> ids;
        // A name that key lacks yields 0 from QMap::value, so it still takes a place in the list
        // instead of dropping out unnoticed.
        for (const QString& name : std::as_const(expected))
            ids.append(key.value(name));
        const db::Connection& connection = database.session().connection(u"GAI"_s);
        // All six rows fit in one page of 100, which tests filter and order alone. Reading one at
        // a time then tests that each page resumes right after the last row, and count() must
        // agree without any page being read.
        QCOMPARE(readAll(connection, filter, 100), ids);
        QCOMPARE(readAll(connection, filter, 1), ids);
        QCOMPARE(core::journal::Pages(connection, filter).count(), qint64(ids.size()));
    }

    void entryHoldsTheRecord()
    {
        TempDatabase database;
        const Week w = addWeek(database);
        core::journal::Pages pages(database.session().connection(u"GAI"_s), Filter{.login = u"ivanov"_s});
        const QList<core::journal::Entry> rows = pages.next(10);
        QCOMPARE(rows.size(), 2);
        const core::journal::Entry& t = rows.at(0);
        QCOMPARE(t.id, w.tuesday);
        QCOMPARE(t.login, u"ivanov"_s);
        QCOMPARE(t.workstation, u"КАБИНЕТ-2"_s);
        QCOMPARE(t.mode, u"TICKETS"_s);
        QCOMPARE(t.ticket, u"3,12,7,1"_s);
        QCOMPARE(t.passed, std::optional(false));
        QCOMPARE(t.questions, 20);
        QCOMPARE(t.rightAnswers, 18);
        // Entries hold UTC while the attempts were given local times, hence the conversion before
        // comparing.
        QCOMPARE(t.finishedAt, local(1, 0).toUTC());
        // The recorded start is 15 minutes before the end, so this exam began on Monday at 23:45
        // and ended on Tuesday at 00:00. Filters go by the end, which is why it belongs to
        // Tuesday.
        QCOMPARE(t.startedAt, local(1, 0).addSecs(-15 * 60).toUTC());
        QCOMPARE(rows.at(1).passed, std::nullopt);
        QCOMPARE(core::journal::modeText(t.mode), u"по билетам"_s);
        QCOMPARE(core::journal::modeText(rows.at(1).mode), u"по всем вопросам"_s);
        QVERIFY(!t.interrupted);
        QVERIFY(!t.voided);
        core::journal::Pages interrupted(database.session().connection(u"GAI"_s), Filter{.login = u"o'brien"_s});
        // value(0) gives a default entry for an empty page, where at(0) would assert.
        QVERIFY(interrupted.next(1).value(0).interrupted);
        QCOMPARE(core::journal::verdictText(t.passed), u"не сдан"_s);
        QCOMPARE(core::journal::verdictText(false, true), u"не сдан (прервано)"_s);

        // A void marks the attempt, which stays in the journal where it was.
        attemptrows::voidAttempt(database, w.tuesday, u"сбой рабочего места"_s);
        attemptrows::voidAttempt(database, w.monday, u"ошибка записи"_s);
        // A new Pages is needed to see the marks; the entries in rows were read before the voids.
        core::journal::Pages again(database.session().connection(u"GAI"_s), Filter{.login = u"ivanov"_s});
        const QList<core::journal::Entry> marked = again.next(10);
        QCOMPARE(idsOf(marked), (QList<qint64>{w.tuesday, w.monday}));
        QVERIFY(marked.at(0).voided);
        // The mark comes before the verdict, joined by a semicolon. Monday's attempt has no
        // verdict, so its text is the mark alone, with no separator left over.
        QCOMPARE(core::journal::outcomeText(marked.at(0)), u"аннулирована; не сдан"_s);
        QCOMPARE(core::journal::outcomeText(marked.at(1)), u"аннулирована"_s);
        // t still refers to the entry read before the void, so its outcome carries no mark.
        QCOMPARE(core::journal::outcomeText(t), u"не сдан"_s);
        QCOMPARE(core::journal::verdictText(true), u"сдан"_s);
        QCOMPARE(core::journal::verdictText(std::nullopt), QString());
    }

    // A large journal is read a page at a time, each page after the last row read by its key: the
    // rows read are the rows asked for, and an attempt recorded meanwhile neither shifts the pages
    // nor shows twice.
    void readsPagesByKey()
    {
        TempDatabase database;
        // addMany returns the IDs newest first, in the journal's order, so slices of this list can
        // be compared with pages directly.
        const QList<qint64> ids = attemptrows::addMany(database, 1000, local(30, 18));
        const db::Connection& connection = database.session().connection(u"GAI"_s);
        core::journal::Pages pages(connection, Filter{});
        QCOMPARE(pages.fetched(), 0);
        // Counting reads no rows into the pages: after this and a page of 100, fetched() is 100.
        QCOMPARE(pages.count(), 1000);
        QCOMPARE(idsOf(pages.next(100)), ids.mid(0, 100));
        QCOMPARE(pages.fetched(), 100);

        // Newer than every other row, this attempt belongs at the top. Pages taken by offset would
        // all shift by one, and the next would begin with ids[99], already shown; continuing from
        // the last key begins with ids[100].
        attemptrows::add(database, {.login = u"late"_s, .finishedAt = local(31, 9)});
        QList<qint64> rest;
        // The 900 rows left divide evenly into pages of 300, so the end of the journal falls
        // exactly on the end of a page.
        while (!pages.atEnd())
            rest += idsOf(pages.next(300));
        QCOMPARE(rest, ids.mid(100));
        // The total stays 1000, not 1001: the late attempt sorts before the position reached.
        // Reading past the end returns nothing and leaves the figure alone.
        QCOMPARE(pages.fetched(), 1000);
        QVERIFY(pages.next(100).isEmpty());
        QCOMPARE(pages.fetched(), 1000);

        core::journal::Pages oneLogin(connection, Filter{.login = u"user3"_s});
        // The matches are the 4th, 11th and so on up to the 998th: (998 - 4) / 7 + 1 = 143.
        QCOMPARE(oneLogin.count(), 143); // every 7th of 1000, from the 4th
        QCOMPARE(oneLogin.next(10).constLast().login, u"user3"_s);
        // Ten matching rows cost ten fetched, so rows of other logins are not counted as read on
        // the way.
        QCOMPARE(oneLogin.fetched(), 10);
    }

    // The journal's indexes are made once, where missing, and a second opening finds them there.
    void indexesMadeOnce()
    {
        TempDatabase database;
        attemptrows::addMany(database, 50, local(3, 12));
        const db::Connection& connection = database.session().connection(u"GAI"_s);
        const QStringList names = core::journalindexes::names();
        // ensure() returns the names of the indexes it made: all of them on a new database, none
        // on the second call.
        QCOMPARE(core::journalindexes::ensure(connection), names);
        QCOMPARE(core::journalindexes::ensure(connection), QStringList());
        // Each engine lists its indexes in a catalog of its own. The underscore in LIKE matches
        // any single character and other indexes may fit the pattern, so the check below asks only
        // that the expected names are among those found.
        const QString catalog = testengine::isPostgres()
                                    ? u"SELECT indexname FROM pg_indexes WHERE indexname LIKE 'Attempts_%' ORDER BY 1"_s
                                    : u"SELECT name FROM sqlite_master WHERE type = 'index' AND name LIKE "
                                      "'Attempts_%' ORDER BY 1"_s;
        const QStringList present = database.exec(catalog);
        for (const QString& name : names)
            QVERIFY2(present.contains(name), qPrintable(present.join(u", "_s)));
        // All 50 attempts are at this workstation, so the filter must still return every one with
        // the indexes in place, in pages of 20, 20 and 10.
        QCOMPARE(readAll(connection, Filter{.workstation = u"КАБИНЕТ-1"_s}, 20).size(), 50);
    }

    // The filtered journal as CSV, read back as a spreadsheet would: the header, then the rows of
    // the filter newest first with local times and the desk's words.
    void exportsCsv()
    {
        TempDatabase database;
        const Week w = addWeek(database);
        QTemporaryDir dir;
        const QString file = dir.filePath(u"журнал.csv"_s);
        const qint64 rows = core::journal::exportCsv(database.session().connection(u"GAI"_s),
                                                     Filter{.mode = Mode::Tickets}, file, core::noProgress());
        QCOMPARE(rows, 4);
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // The UTF-8 byte order mark lets a spreadsheet recognise the encoding of the Cyrillic
        // text. The reader below gets the bytes with the mark still on, and the header comparison
        // shows that it does not stick to the first column's name.
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        const formats::csv::Table table =
            formats::csv::read(bytes, formats::csv::Encoding::Detect, core::journal::csvHeader());
        QCOMPARE(table.delimiter, ';');
        QCOMPARE(table.header, core::journal::csvHeader());
        QCOMPARE(table.records.size(), 4);
        // Saturday's attempt is the newest of the four. Its start, 8:45, is again 15 minutes
        // before the end, and both times are local here, unlike in Entry.
        QCOMPARE(table.records.at(0).fields,
                 (QStringList{QString::number(w.saturday), local(5, 8, 45).toString(u"dd.MM.yyyy HH:mm:ss"_s),
                              local(5, 9).toString(u"dd.MM.yyyy HH:mm:ss"_s), u"o'brien"_s, u"КАБИНЕТ-3"_s,
                              u"по билетам"_s, u"3,12,7,1"_s, u"18"_s, u"20"_s, u"не сдан (прервано)"_s}));
        QCOMPARE(table.records.at(3).fields.at(0), QString::number(w.midnight));
        QCOMPARE(table.records.at(3).fields.at(9), u"сдан"_s);

        // A file that cannot be written: the error names it, and nothing is left behind.
        const QString nowhere = dir.filePath(u"нет такой папки/журнал.csv"_s);
        QVERIFY_THROWS_EXCEPTION(core::OperationError, core::journal::exportCsv(database.session().connection(u"GAI"_s),
                                                                                Filter{}, nowhere, core::noProgress()));
        QVERIFY(!QFile::exists(nowhere));
    }

    // An attempt's pictures come from the ticket bank while the bank still asks the question as the
    // examinee saw it; the exam over every question has none.
    void attemptPictures()
    {
        TempDatabase database;
        QImage red(40, 20, QImage::Format_RGB32);
        red.fill(Qt::red);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        // The format has to be named, as a buffer has no file extension to tell it.
        red.save(&buffer, "PNG");
        auto question = [&database](int number, const QString& text, const QByteArray& picture) {
            ticketbank::addQuestion(database, {1, number, text, {u"а"_s, u"б"_s}, u"1"_s, picture, {}});
        };
        question(1, u"Что означает знак?"_s, png);
        question(2, u"Переписанный вопрос"_s, png);
        question(3, u"Вопрос без картинки"_s, {});
        attemptrows::Attempt a{
            .finishedAt = local(0, 10), .mode = u"TICKETS"_s, .ticket = u"1,1,1,1"_s, .passed = true};
        // One case per answer: the first matches the bank's text and has a picture; the second has
        // a picture, but the bank's text has changed; the third matches but has no picture; the
        // fourth is not in the bank. Only the first may yield a picture.
        a.answers = {{.questionId = 101, .question = u"Что означает знак?"_s},
                     {.questionId = 102, .question = u"Вопрос, каким его видел экзаменуемый"_s, .correct = false},
                     {.questionId = 103, .question = u"Вопрос без картинки"_s},
                     {.questionId = 999, .question = u"Удалённый вопрос"_s, .extra = true}};
        const qint64 tickets = attemptrows::add(database, a);
        // The same answers are recorded again as an exam over every question, which has neither
        // ticket nor verdict. Question 101 would still match the bank, so the empty result comes
        // from the kind of exam.
        a.mode = u"ALL"_s;
        a.ticket.clear();
        a.passed.reset();
        const qint64 all = attemptrows::add(database, a);

        const QSqlDatabase connection = database.session().connection(u"GAI"_s).database();
        const QHash<int, QByteArray> pictures = core::attemptPictures(connection, tickets);
        // QHash::keys() has no fixed order; comparing it with a list works here because a single
        // key is expected.
        QCOMPARE(pictures.keys(), QList<int>{1});
        QCOMPARE(pictures.value(1), png);
        QVERIFY(core::attemptPictures(connection, all).isEmpty());
    }
};

// The moc include after this line is needed because a class with Q_OBJECT is defined in a source
// file, not in a header.
GAI_ENGINE_TEST_MAIN(TestJournal)
#include "tst_journal.moc"
