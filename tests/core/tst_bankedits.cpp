/*
 * Drives the edits of a ticket bank (save, move, remove, copy or remove a whole ticket) against a
 * temporary database made afresh in each test, and checks both what a call returns or throws and
 * what the tables then hold. A change goes through two Question values: the one as read, which
 * tells what the row held, and an edited copy. Tests of refusals snapshot the rows first and
 * compare them afterwards, so a half-done write would show. The helpers turn exceptions into plain
 * text, so a call that wrongly goes through shows up as an ordinary failed comparison.
 */
#include "Fixtures.h"
#include "PngBytes.h"
#include "TempDatabase.h"
#include "TestEngine.h"
#include "TicketBankFixture.h"
#include "core/BankEdits.h"
#include "core/BankOverview.h"
#include "core/BankTickets.h"
#include "core/Language.h"
#include "core/TicketBank.h"
#include "db/Errors.h"
#include "db/Session.h"
#include "db/TicketSchema.h"

#include <QImage>
#include <QTest>
#include <functional>

using namespace Qt::StringLiterals;
using core::bankedit::Question;

// The ticket bank changed one question or one ticket at a time, as its editor does: checked as an
// import checks a file's rows, in the same words, each change in one transaction, and refused when
// another workstation changed the row since it was read.
namespace {

using Change = std::function<void(Question&)>;

// Read before and after a change to prove that nothing was written. Ordering by ID and not by
// place makes a moved question show as a changed row at the same position of the list.
const QString kRows = u"SELECT \"ID\", \"Ticket\", \"Number\", \"Question\", \"Answer1\", \"Answer2\", \"Answer3\", "
                      "\"Answer4\", \"Answer5\", \"RightAnswer\", \"PictureID\", \"Comment\" FROM \"TicketQuestions\" "
                      "ORDER BY \"ID\""_s;

// One colour gives the same bytes at each call and another colour gives others. The picture counts
// below rest on this: the same red twice is one stored picture, red and yellow are two.
QByteArray png(Qt::GlobalColor colour)
{
    return solidPng(colour, {40, 20});
}

// The start of a sound file: bytes no image reader knows.
QByteArray mp3()
{
    // The length 14 is given because the literal holds zero bytes: without it the array would end
    // at the first of them, after 4 bytes. With the filler the whole is 414 bytes.
    return QByteArray("ID3\x03\x00\x00\x00\x00\x00\x00\xFF\xFB\x90\x64", 14) + QByteArray(400, '\x55');
}

// The connection of the database's own session, which plays "this workstation". A second
// workstation needs a session of its own from newWorkstation(), as in changedMeanwhile().
const db::Connection& bankOf(TempDatabase& database)
{
    return database.session().connection(u"GAI"_s);
}

// Reads the ticket anew at each call, so the result carries the row as it stands now. Take it
// again after a change before using it as the original of the next one; an older copy counts as
// stale and is refused as a conflict.
Question questionAt(TempDatabase& database, int ticket, int number)
{
    for (const Question& q : core::bankedit::readTicket(bankOf(database), ticket)) {
        if (q.number == number)
            return q;
    }
    // Ends the program instead of returning an empty Question, which save() would take for a
    // question to be added. As qFatal() does not return, no value is needed after the loop.
    qFatal("no question %d of ticket %d", number, ticket);
}

// Runs a change that should be refused and returns the refusal's lines. The text returned when
// nothing was thrown equals no expected line, so a change that went through fails the comparison.
// An exception that is not a Refused passes on to the test.
QStringList problemLines(const std::function<void()>& change)
{
    try {
        change();
    } catch (const core::bankedit::Refused& e) {
        return e.problems().lines();
    }
    return {u"not refused"_s};
}

// The counterpart of problemLines() for a row changed elsewhere: a conflict is an exception of the
// database layer with one message, not a list of problems.
QString conflictOf(const std::function<void()>& change)
{
    try {
        change();
    } catch (const db::ConflictError& e) {
        return e.message();
    }
    return u"no conflict"_s;
}

// exec() gives its rows as text, so the count is turned back into a number.
int pictureCount(const TempDatabase& database)
{
    return database.exec(u"SELECT COUNT(*) FROM \"TicketPictures\""_s).constFirst().toInt();
}

} // namespace

// Lets a data table carry a function as a column, through addColumn and QFETCH. The macro has to
// stand outside any namespace, hence its place after the unnamed one that holds Change.
Q_DECLARE_METATYPE(Change)

class TestBankEdits : public QObject {
    Q_OBJECT

private slots:
    // The program always installs a language; English words the plural forms.
    void initTestCase() { core::useLanguage(core::Language::English); }

    // Every text as typed, a box emptied as no value, an empty text left alone as it was, the exam
    // drawing the question as it now is.
    void editedQuestionIsStoredAsTyped()
    {
        TempDatabase database;
        ticketbank::addStandardTickets(database, 1, 2, png(Qt::red));
        // Written by SQL to put an empty text, not NULL, into the column. The test leaves this
        // option alone and expects the empty text to survive the save.
        database.exec(u"UPDATE \"TicketQuestions\" SET \"Answer5\" = '' WHERE \"ID\" = 104"_s);
        Question original = questionAt(database, 1, 4);
        QCOMPARE(original.answers, (QStringList{u"1.4.1"_s, u"1.4.2"_s, u"1.4.3"_s, u"1.4.4"_s, u""_s}));
        // A null QString equals an empty one, so the comparison above can't tell them apart; this
        // line makes sure the empty text was read as a value.
        QVERIFY(!original.answers.at(4).isNull());

        Question edited = original;
        edited.text = u"Что означает знак «Стоп»?\nОтветьте — одним вариантом"_s;
        edited.answers[1] = u"  Остановиться у стоп-линии  "_s;
        // A null string is an emptied box and is stored as NULL; the comment below is treated the
        // same way.
        edited.answers[3] = QString();
        edited.rightAnswer = 2;
        edited.comment = QString();
        const core::bankedit::Saved saved = core::bankedit::save(bankOf(database), original, edited);
        QVERIFY(saved.warnings.isEmpty());
        QCOMPARE(saved.question.id, 104);
        QCOMPARE(saved.question.text, edited.text);

        // exec() joins the columns with "|" and writes NULL as <null>. So "<null>||2|<null>"
        // reads: Answer4 emptied to NULL, Answer5 still the empty text, right answer 2, comment
        // NULL. The spaces around the second option are kept.
        QCOMPARE(database.exec(u"SELECT \"Question\", \"Answer1\", \"Answer2\", \"Answer3\", \"Answer4\", \"Answer5\", "
                               "\"RightAnswer\", \"Comment\" FROM \"TicketQuestions\" WHERE \"ID\" = 104"_s),
                 QStringList{edited.text + u"|1.4.1|  Остановиться у стоп-линии  |1.4.3|<null>||2|<null>"_s});
        // What save() hands back holds the same stored values as a fresh read, so it can serve as
        // the original of a further change without a false conflict.
        QCOMPARE(questionAt(database, 1, 4).stored, saved.question.stored);

        const core::tickets::Bank bank = core::tickets::loadBank(bankOf(database));
        // Indexes count from 0: the first block, its first ticket, and the fourth question, which
        // is number 4 with key 104 (ticket times 100 plus number in these fixtures).
        const core::tickets::TicketQuestion& asked = bank.groups.at(0).at(0).questions.at(3);
        QCOMPARE(asked.id, 104);
        QCOMPARE(asked.text, edited.text);
        // Answer4 is NULL and Answer5 is empty, so three of the five options are drawn. An option
        // keeps the number of its column: index 2 is number 3.
        QCOMPARE(asked.options.size(), 3);
        QCOMPARE(asked.options.at(1).text, u"  Остановиться у стоп-линии  "_s);
        QCOMPARE(asked.options.at(2).number, 3);
        QCOMPARE(asked.rightAnswer, 2);
        QVERIFY(asked.comment.isEmpty());
    }

    // Each problem in the words of the import, nothing written.
    void refusals_data()
    {
        // A row pairs a change to question 3 of ticket 1 with the lines it must be refused with.
        // An empty list means the opposite: the change must be accepted.
        QTest::addColumn<Change>("change");
        QTest::addColumn<QStringList>("problems");
        const QString at = u"ticket 1, number 3"_s;
        QTest::newRow("question blank") << Change([](Question& q) { q.text = u" \n "_s; })
                                        << QStringList{at + u", column Question: the question text is empty"_s};
        QTest::newRow("question too long")
            << Change([](Question& q) { q.text = QString(1001, u'я'); })
            << QStringList{at + u", column Question: the text is 1001 characters long, the column holds 1000"_s};
        // 1000 letters and one emoji are 1002 UTF-16 units, the size QString reports, but 1001
        // characters. The message must say 1001.
        QTest::newRow("characters beyond the BMP count once")
            << Change([](Question& q) { q.answers[4] = QString(1000, u'a') + u"😀"_s; })
            << QStringList{at + u", column Answer5: the text is 1001 characters long, the column holds 1000"_s};
        // The other side of the same rule: 2000 UTF-16 units are 1000 characters and just fit. A
        // check by QString::size() would refuse this text.
        QTest::newRow("1000 characters beyond the BMP fit")
            << Change([](Question& q) { q.answers[0] = u"😀"_s.repeated(1000); }) << QStringList{};
        QTest::newRow("comment too long")
            << Change([](Question& q) { q.comment = QString(4001, u'к'); })
            << QStringList{at + u", column Comment: the text is 4001 characters long, the column holds 4000"_s};
        // An option of one space counts as blank, so one option is left of the two needed. The
        // right answer names that one, which keeps its own rule out of the result.
        QTest::newRow("one option")
            << Change([](Question& q) {
                   q.answers = QStringList{u"да"_s, u" "_s, QString(), QString(), QString()};
                   q.rightAnswer = 1;
               })
            << QStringList{at + u": a question of a ticket needs 2 to 5 options (Answer1 to Answer5 not blank); "
                                "this one has 1"_s};
        // Four options remain, enough for the count rule, but the right answer points at the
        // blanked one. The message lists the numbers still usable, with the gap: 1, 2, 3 and 5.
        QTest::newRow("right option blank") << Change([](Question& q) {
            q.answers[3] = u"\t"_s;
            q.rightAnswer = 4;
        }) << QStringList{at + u", column RightAnswer: \"4\" names none of the question's options (1, 2, 3 and 5)"_s};
        // A right answer of 0 means none was chosen and appears in the message as an empty value,
        // not as "0".
        QTest::newRow("no right option")
            << Change([](Question& q) { q.rightAnswer = 0; })
            << QStringList{at + u", column RightAnswer: \"\" names none of the question's options (1, 2, 3, 4 and "
                                "5)"_s};
        // The bytes decide, not the name: the file is called .jpg and is still refused. The path
        // only serves the message, which shows its last part, sign.jpg.
        QTest::newRow("a picture that is none")
            << Change([](Question& q) {
                   q.picture = mp3();
                   q.pictureFile = u"/somewhere/sign.jpg"_s;
               })
            << QStringList{at + u", column Picture: sign.jpg is not a picture: no image reader knows its bytes (PNG, "
                                "JPEG, GIF, BMP, WebP, TIFF, SVG are read)"_s};
        // All three problems come back from one attempt, the texts first and the right answer
        // last. The comparison is of whole lists, so this order counts too.
        QTest::newRow("several at once")
            << Change([](Question& q) {
                   q.text = QString();
                   q.comment = QString(4001, u'к');
                   q.rightAnswer = 0;
               })
            << QStringList{at + u", column Question: the question text is empty"_s,
                           at + u", column Comment: the text is 4001 characters long, the column holds 4000"_s,
                           at + u", column RightAnswer: \"\" names none of the question's options (1, 2, 3, 4 and "
                                "5)"_s};
    }
    void refusals()
    {
        QFETCH(Change, change);
        QFETCH(QStringList, problems);
        TempDatabase database;
        ticketbank::addStandardTickets(database, 1, 1);
        const QStringList before = database.exec(kRows);
        const Question original = questionAt(database, 1, 3);
        // The change goes to a copy. The original must stay as it was read, because save() takes
        // both.
        Question edited = original;
        change(edited);
        // A row without problems must go through and really alter the bank; an unchanged snapshot
        // would mean the save did nothing.
        if (problems.isEmpty()) {
            core::bankedit::save(bankOf(database), original, edited);
            QVERIFY(database.exec(kRows) != before);
            return;
        }
        QCOMPARE(problemLines([&] { core::bankedit::save(bankOf(database), original, edited); }), problems);
        QCOMPARE(database.exec(kRows), before);
    }

    // A question added at a place: the place is checked as an import checks a file's numbers.
    void placesOfNewQuestions_data()
    {
        // The texts and the right answer are valid in all these rows, so the place alone can cause
        // the refusal.
        QTest::addColumn<int>("ticket");
        QTest::addColumn<int>("number");
        QTest::addColumn<QStringList>("problems");
        QTest::newRow("number 21") << 2 << 21
                                   << QStringList{u"ticket 2, number 21, column Number: \"21\" is not a place in a "
                                                  "ticket: a whole number from 1 to 20"_s};
        QTest::newRow("number 0") << 2 << 0
                                  << QStringList{u"ticket 2, number 0, column Number: \"0\" is not a place in a "
                                                 "ticket: a whole number from 1 to 20"_s};
        // The number is valid here, so the one line names the column Ticket. In the two rows above
        // it is the number that is out of range, and the column is Number.
        QTest::newRow("ticket 0") << 0 << 1
                                  << QStringList{u"ticket 0, number 1, column Ticket: \"0\" is not a ticket: a whole "
                                                 "number from 1 on"_s};
        // Filled by another workstation since the place was shown empty.
        QTest::newRow("taken") << 1 << 7
                               << QStringList{u"ticket 1, number 7, column Number: ticket 1 has number 7 in the "
                                              "ticket bank already"_s};
    }
    void placesOfNewQuestions()
    {
        QFETCH(int, ticket);
        QFETCH(int, number);
        QFETCH(QStringList, problems);
        TempDatabase database;
        ticketbank::addStandardTickets(database, 1, 1);
        const QStringList before = database.exec(kRows);
        // A Question that was not read from the bank: given as the original, it makes save() add a
        // question instead of changing one.
        Question empty;
        empty.ticket = ticket;
        empty.number = number;
        Question edited = empty;
        edited.text = u"Новый вопрос"_s;
        edited.answers = QStringList{u"да"_s, u"нет"_s, QString(), QString(), QString()};
        edited.rightAnswer = 1;
        QCOMPARE(problemLines([&] { core::bankedit::save(bankOf(database), empty, edited); }), problems);
        QCOMPARE(database.exec(kRows), before);
    }

    // A ticket filled one question at a time: each block with some of its numbers and not all is a
    // warning in the import's words, never a refusal.
    void blocksFilledOneAtATime()
    {
        TempDatabase database;
        ticketbank::addStandardTickets(database, 1, 1);
        // Adds one valid question to ticket 7, which does not exist before the first call, and
        // returns what save() reports. The warnings cover the whole ticket, not just the block of
        // the new question.
        const auto add = [&](int number) {
            Question empty;
            empty.ticket = 7;
            empty.number = number;
            Question edited = empty;
            edited.text = u"Вопрос %1"_s.arg(number);
            edited.answers = QStringList{u"да"_s, u"нет"_s, QString(), QString(), QString()};
            edited.rightAnswer = 2;
            return core::bankedit::save(bankOf(database), empty, edited);
        };
        QCOMPARE(add(1).warnings, QStringList{u"ticket 7 lacks numbers 2, 3, 4 and 5 of its block 1-5, and the exam "
                                              "draws only complete blocks"_s});
        // Two blocks are begun and both are named. Blocks 11-15 and 16-20 hold nothing and give no
        // warning.
        QCOMPARE(add(7).warnings,
                 (QStringList{u"ticket 7 lacks numbers 2, 3, 4 and 5 of its block 1-5, and the exam draws only "
                              "complete blocks"_s,
                              u"ticket 7 lacks numbers 6, 8, 9 and 10 of its block 6-10, and the exam draws only "
                              "complete blocks"_s}));
        // These three leave block 1-5 one short; the 5 added next completes it, and its warning
        // goes away while that of block 6-10 stays.
        for (int number : {2, 3, 4})
            add(number);
        QCOMPARE(add(5).warnings, QStringList{u"ticket 7 lacks numbers 6, 8, 9 and 10 of its block 6-10, and the "
                                              "exam draws only complete blocks"_s});
        // Number 7 was alone in its block. Once it is gone the block is empty again and no longer
        // half filled, so there is nothing to warn of.
        QCOMPARE(core::bankedit::remove(bankOf(database), questionAt(database, 7, 7)), QStringList());
        // Takes one out of a complete block. A single missing number is worded "number 3", not
        // "numbers".
        QCOMPARE(core::bankedit::remove(bankOf(database), questionAt(database, 7, 3)),
                 QStringList{u"ticket 7 lacks number 3 of its block 1-5, and the exam draws only complete blocks"_s});

        const core::bankview::Overview overview = core::bankview::readOverview(bankOf(database));
        QCOMPARE(overview.tickets.size(), 2);
        // Ticket 7 comes second as the tickets go by number. After the removals it holds 1, 2, 4
        // and 5: four in the first block, one short of whole.
        QCOMPARE(overview.tickets.at(1).ticket, 7);
        QCOMPARE(overview.tickets.at(1).questions, 4);
        QCOMPARE(overview.tickets.at(1).held, (std::array<int, 4>{4, 0, 0, 0}));
        QCOMPARE(overview.tickets.at(1).whole, (std::array<bool, 4>{false, false, false, false}));
        QCOMPARE(overview.tickets.at(0).whole, (std::array<bool, 4>{true, true, true, true}));
        // The overview must report the same shortage as the exam's own check of the loaded bank,
        // word for word, so that both screens agree.
        QCOMPARE(overview.shortage, core::tickets::bankShortage(core::tickets::loadBank(bankOf(database))));
        QVERIFY(overview.shortage.contains(u"только один полный блок (билет 1)"_s));
    }

    // Another workstation changed or removed the row after this one read it: whatever this one
    // then does to it is refused with the program's one message, and the other's change stays.
    void changedMeanwhile_data()
    {
        // All nine pairs of what the other workstation did first and what this one tries next.
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<QString>("then");
        for (const QString& meanwhile : {u"save"_s, u"move"_s, u"remove"_s}) {
            for (const QString& then : {u"save"_s, u"move"_s, u"remove"_s})
                QTest::addRow("%s, then %s", qPrintable(meanwhile), qPrintable(then)) << meanwhile << then;
        }
    }
    void changedMeanwhile()
    {
        QFETCH(QString, meanwhile);
        QFETCH(QString, then);
        TempDatabase database;
        ticketbank::addStandardTickets(database, 1, 1, {}, 18);
        auto other = database.newWorkstation();
        const db::Connection& otherBank = other->connection(u"GAI"_s);
        const Question mine = questionAt(database, 1, 4);
        const Question theirs = core::bankedit::readTicket(otherBank, 1).at(3);
        // Both have read the same state before either acts. Otherwise the conflict below could
        // come from something other than the change in between.
        QCOMPARE(theirs.stored, mine.stored);

        // Each to a place of its own: 19 and 20 are free.
        const auto act = [](const db::Connection& on, const QString& what, const Question& read, int place) {
            // The place also goes into the new text, so two saves write different texts and the
            // second can't pass as already done.
            if (what == u"save"_s) {
                Question edited = read;
                edited.text = u"Вопрос, исправленный на месте %1"_s.arg(place);
                core::bankedit::save(on, read, edited);
            } else if (what == u"move"_s) {
                core::bankedit::move(on, read, 1, place, false);
            } else {
                core::bankedit::remove(on, read);
            }
        };
        // The order matters: the other workstation acts first, the snapshot is taken after it, and
        // then this one acts on what it read before. The snapshot must hold afterwards, so the
        // first change is neither undone nor overwritten.
        act(otherBank, meanwhile, theirs, 19);
        const QStringList afterTheirs = database.exec(kRows);
        QCOMPARE(conflictOf([&] { act(bankOf(database), then, mine, 20); }), fixtures::kConflict);
        QCOMPARE(database.exec(kRows), afterTheirs);
    }

    void moves()
    {
        TempDatabase database;
        ticketbank::addStandardTickets(database, 1, 2, png(Qt::blue));
        const db::Connection& bank = bankOf(database);
        // Looks a question up by its key, which shows that a move changes the place of the row and
        // not its identity.
        const QString where = u"SELECT \"Ticket\", \"Number\" FROM \"TicketQuestions\" WHERE \"ID\" = ?"_s;

        // Out of a whole block into a ticket of its own: both tickets warn of the blocks they lack.
        core::bankedit::Saved moved = core::bankedit::move(bank, questionAt(database, 1, 2), 3, 2, false);
        QCOMPARE(database.exec(where, {102}), QStringList{u"3|2"_s});
        QCOMPARE(moved.question.id, 102);
        // The ticket left behind comes first, then the one moved into. Ticket 3 holds only number
        // 2, so it lacks the other four of the block.
        QCOMPARE(moved.warnings,
                 (QStringList{u"ticket 1 lacks number 2 of its block 1-5, and the exam draws only complete blocks"_s,
                              u"ticket 3 lacks numbers 1, 3, 4 and 5 of its block 1-5, and the exam draws only "
                              "complete blocks"_s}));

        // Onto a place that is taken: refused, nothing moves, the one there is named.
        const QStringList before = database.exec(kRows);
        // Caught here and not through problemLines(), because the exception also carries the
        // question that holds the place: 205 is number 5 of ticket 2.
        try {
            core::bankedit::move(bank, questionAt(database, 1, 3), 2, 5, false);
            QFAIL("a move onto a taken place went through");
        } catch (const core::bankedit::PlaceTaken& e) {
            QCOMPARE(e.occupant().id, 205);
            QCOMPARE(e.problems().lines(),
                     QStringList{u"ticket 1, number 3, column Number: ticket 2 has number 5 in the ticket bank "
                                 "already"_s});
        }
        QCOMPARE(database.exec(kRows), before);

        // Swapped: each keeps its key, texts and picture, the other's place.
        core::bankedit::move(bank, questionAt(database, 1, 1), 2, 7, true);
        QCOMPARE(database.exec(where, {101}), QStringList{u"2|7"_s});
        QCOMPARE(database.exec(where, {207}), QStringList{u"1|1"_s});
        QCOMPARE(questionAt(database, 2, 7).text, u"Билет 1, вопрос 1"_s);
        QCOMPARE(questionAt(database, 2, 7).picture, png(Qt::blue));
        QCOMPARE(questionAt(database, 1, 1).text, u"Билет 2, вопрос 7"_s);
        // Number 7 of ticket 2 had no picture; the fixture gives one to numbers 1, 6, 11 and 16.
        // It must not take over the picture of the question it changed places with.
        QVERIFY(questionAt(database, 1, 1).picture.isEmpty());

        // Allowing a swap does not widen the range: 21 is refused as it would be for a new
        // question.
        QCOMPARE(problemLines([&] { core::bankedit::move(bank, questionAt(database, 1, 3), 1, 21, true); }),
                 QStringList{u"ticket 1, number 3, column Number: \"21\" is not a place in a ticket: a whole number "
                             "from 1 to 20"_s});
    }

    void copiesOfTickets()
    {
        TempDatabase database;
        ticketbank::addStandardTickets(database, 1, 2, png(Qt::green));
        const db::Connection& bank = bankOf(database);
        QCOMPARE(pictureCount(database), 1);
        QCOMPARE(core::bankedit::copyTicket(bank, 2, 9), 20);
        // Leaves out ID and Ticket, in which a copy must differ. PictureID is included, so equal
        // rows mean the copy points at the same stored picture and not at a second one.
        const QString texts = u"SELECT \"Number\", \"Question\", \"Answer1\", \"Answer5\", \"RightAnswer\", "
                              "\"PictureID\", \"Comment\" FROM \"TicketQuestions\" WHERE \"Ticket\" = ? ORDER BY "
                              "\"Number\""_s;
        QCOMPARE(database.exec(texts, {9}), database.exec(texts, {2}));
        QCOMPARE(pictureCount(database), 1);
        // Index 2 is ticket 9, the third after 1 and 2.
        QCOMPARE(core::bankview::readOverview(bank).tickets.at(2).whole, (std::array<bool, 4>{true, true, true, true}));

        const QStringList before = database.exec(kRows);
        QCOMPARE(problemLines([&] { core::bankedit::copyTicket(bank, 1, 2); }),
                 QStringList{u"ticket 2: ticket 2 holds 20 questions already; a ticket is copied into one that holds "
                             "none"_s});
        // The line is headed by the target, ticket 5, though it is the source, ticket 4, that is
        // empty.
        QCOMPARE(problemLines([&] { core::bankedit::copyTicket(bank, 4, 5); }),
                 QStringList{u"ticket 5: ticket 4 holds no questions to copy"_s});
        QCOMPARE(problemLines([&] { core::bankedit::copyTicket(bank, 1, 0); }),
                 QStringList{u"ticket 0, column Ticket: \"0\" is not a ticket: a whole number from 1 on"_s});
        QCOMPARE(database.exec(kRows), before);
    }

    // A picture is stored once however many questions show it, and goes with the last of them.
    void picturesGoWithTheLastQuestionShowingThem()
    {
        TempDatabase database;
        ticketbank::addStandardTickets(database, 1, 2, png(Qt::red));
        const db::Connection& bank = bankOf(database);
        QCOMPARE(pictureCount(database), 1); // numbers 1, 6, 11 and 16 of both tickets

        Question original = questionAt(database, 1, 1);
        Question edited = original;
        // The other seven questions still show red, so red stays and yellow is added: two
        // pictures.
        edited.picture = png(Qt::yellow);
        edited.pictureFile = u"знак.png"_s;
        core::bankedit::save(bank, original, edited);
        QCOMPARE(pictureCount(database), 2);
        // Shown by no question now: the yellow one goes with its question's new picture.
        original = questionAt(database, 1, 1);
        edited = original;
        edited.picture = png(Qt::red);
        // Red is found among the stored pictures and used again, and yellow loses its last
        // question. Had red been stored anew, the count would be 2.
        core::bankedit::save(bank, original, edited);
        QCOMPARE(pictureCount(database), 1);

        original = questionAt(database, 1, 6);
        edited = original;
        // Empty bytes take the picture off the question. PictureID becomes NULL, and the picture
        // itself stays for the others that show it.
        edited.picture.clear();
        core::bankedit::save(bank, original, edited);
        QVERIFY(questionAt(database, 1, 6).stored.at(db::tickets::PictureID).isNull());
        QCOMPARE(pictureCount(database), 1);

        // The result is the number of questions removed. Ticket 2 still shows the picture four
        // times, so it outlives the whole of ticket 1.
        QCOMPARE(core::bankedit::removeTicket(bank, 1), 20);
        QCOMPARE(pictureCount(database), 1);
        core::bankedit::remove(bank, questionAt(database, 2, 1));
        core::bankedit::remove(bank, questionAt(database, 2, 6));
        core::bankedit::remove(bank, questionAt(database, 2, 11));
        QCOMPARE(pictureCount(database), 1);
        // The last of the four questions showing it. Until here the count had to stay 1.
        core::bankedit::remove(bank, questionAt(database, 2, 16));
        QCOMPARE(pictureCount(database), 0);
        // Ticket 2 had 20 questions and lost 4.
        QCOMPARE(database.exec(u"SELECT COUNT(*) FROM \"TicketQuestions\""_s), QStringList{u"16"_s});
    }
};

QTEST_GUILESS_MAIN(TestBankEdits)
#include "tst_bankedits.moc"
