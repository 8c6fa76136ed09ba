/*
 * Checks the bank of ticket questions from three sides: which blocks a load from the database
 * accepts, what message is given when groups are short of blocks, and which blocks a draw returns.
 * The loading tests write rows through the helpers into a TempDatabase of their own and compare
 * what loadBank returns. The shortage table and the draws build a Bank in memory with bankOfCounts
 * instead, so they depend on no stored rows. No state passes from one test to another.
 */
#include "TempDatabase.h"
#include "TicketBankFixture.h"
#include "core/TicketBank.h"

#include <QRandomGenerator>
#include <QSet>
#include <QTest>
#include <stdexcept>

using namespace Qt::StringLiterals;
using namespace core::tickets;

namespace {

using Row = ticketbank::Question;

// A question that can be asked as it stands: three options with the second one right, no picture
// and no comment. The text carries ticket and number, so a test can work out the expected text
// from a loaded question and notice one that landed in the wrong block.
Row plainRow(int ticket, int number)
{
    return {ticket, number, u"Билет %1, вопрос %2"_s.arg(ticket).arg(number), {u"да"_s, u"нет"_s, u"не знаю"_s}, u"2"_s,
            {},     {}};
}

void addRow(const TempDatabase& database, const Row& row)
{
    ticketbank::addQuestion(database, row);
}

// Tickets given as the numbers of the blocks they have, in groups: {1, 2, 3, 4} a whole ticket.
void addTicket(const TempDatabase& database, int ticket, const QList<int>& groups)
{
    for (int group : groups) {
        // Group 3 with blocks of five gives the numbers 11 to 15.
        for (int number = (group - 1) * kBlockSize + 1; number <= group * kBlockSize; ++number)
            addRow(database, plainRow(ticket, number));
    }
}

// Keeps the order and any repeats, so comparing the result checks how the blocks are sorted as
// well as which ones are there.
QList<int> ticketsOf(const QList<Block>& blocks)
{
    QList<int> tickets;
    for (const Block& b : blocks)
        tickets.append(b.ticket);
    return tickets;
}

// Writes each option with the number it carries, not its position in the list, so a gap left by a
// dropped option stays visible, as in "1=a 5=e".
QString optionsOf(const TicketQuestion& q)
{
    QStringList options;
    for (const Option& o : q.options)
        options.append(u"%1=%2"_s.arg(o.number).arg(o.text));
    return options.join(u' ');
}

// Takes one count per group, so the list needs kGroups entries. The blocks get tickets 1, 2, 3 and
// so on and hold no questions: {2, 0, 5, 2} gives group 1 tickets 1 and 2, and group 2 nothing.
// That is enough for bankShortage and the draws, but not for a test that reads questions.
Bank bankOfCounts(const QList<int>& counts)
{
    Bank bank;
    for (int group = 1; group <= kGroups; ++group) {
        for (int k = 0; k < counts.at(group - 1); ++k)
            bank.groups.at(group - 1).append(Block{group, k + 1, {}});
    }
    return bank;
}

} // namespace

class TestTicketBank : public QObject {
    Q_OBJECT

private slots:
    // Question 8 of ticket 2 as the row gives it, beside a whole ticket 1: whether ticket 2's
    // block of group 2 can be drawn, and how its question 8 reads then.
    void blockIsCompleteOnlyWhenEveryQuestionCanBeAsked_data()
    {
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<QString>("right");
        QTest::addColumn<bool>("kept");
        QTest::addColumn<QString>("options");
        QTest::addColumn<int>("rightAnswer");

        // A default-built QString is null, while an empty literal is not, so the rows below can
        // cover both kinds of missing option.
        const QString n; // NULL
        QTest::newRow("three options") << QStringList{u"да"_s, u"нет"_s, u"не знаю"_s} << u"2"_s << true
                                       << u"1=да 2=нет 3=не знаю"_s << 2;
        QTest::newRow("two options") << QStringList{u"да"_s, u"нет"_s} << u"1"_s << true << u"1=да 2=нет"_s << 1;
        QTest::newRow("five options") << QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s} << u"5"_s << true
                                      << u"1=a 2=b 3=c 4=d 5=e"_s << 5;
        // Options 2 to 4 are empty, null and blank, and all three are dropped. The others keep
        // their stored numbers, otherwise right answer 5 would no longer point at "e".
        QTest::newRow("empty options in the middle")
            << QStringList{u"a"_s, u""_s, n, u"  "_s, u"e"_s} << u"5"_s << true << u"1=a 5=e"_s << 5;
        QTest::newRow("blanks before the right answer")
            << QStringList{u"a"_s, u"b"_s} << u" 2"_s << true << u"1=a 2=b"_s << 2;
        // In the refused cases the last two columns are only fillers: the test returns before it
        // compares them.
        QTest::newRow("right answer not a number") << QStringList{u"a"_s, u"b"_s} << u"б"_s << false << QString() << 0;
        QTest::newRow("right answer empty") << QStringList{u"a"_s, u"b"_s} << u""_s << false << QString() << 0;
        QTest::newRow("right answer names an empty option")
            << QStringList{u"a"_s, u""_s, u"c"_s} << u"2"_s << false << QString() << 0;
        QTest::newRow("right answer past the options")
            << QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s} << u"5"_s << false << QString() << 0;
        QTest::newRow("right answer zero") << QStringList{u"a"_s, u"b"_s} << u"0"_s << false << QString() << 0;
        // The right answer does name the option that is left, so what rules the question out is
        // having fewer than two options.
        QTest::newRow("one option") << QStringList{n, n, u"c"_s} << u"3"_s << false << QString() << 0;
    }
    void blockIsCompleteOnlyWhenEveryQuestionCanBeAsked()
    {
        QFETCH(QStringList, answers);
        QFETCH(QString, right);
        QFETCH(bool, kept);
        QFETCH(QString, options);
        QFETCH(int, rightAnswer);

        TempDatabase database;
        addTicket(database, 1, {1, 2, 3, 4});
        // The other four questions of the block are plain ones, so only question 8 decides whether
        // the block is kept.
        for (int number = 6; number <= 10; ++number) {
            Row row = plainRow(2, number);
            if (number == 8) {
                row.answers = answers;
                row.rightAnswer = right;
            }
            addRow(database, row);
        }
        const Bank bank = loadBank(database.session().connection(u"GAI"_s));
        QCOMPARE(ticketsOf(bank.groups.at(0)), QList<int>{1});
        // The parentheses keep the comma inside the braces from splitting the macro's arguments.
        QCOMPARE(ticketsOf(bank.groups.at(1)), kept ? (QList<int>{1, 2}) : QList<int>{1});
        QCOMPARE(ticketsOf(bank.groups.at(2)), QList<int>{1});
        QCOMPARE(ticketsOf(bank.groups.at(3)), QList<int>{1});
        // Without ticket 2's block, the index used below would be out of range.
        if (!kept)
            return;
        // Group 2 is at index 1, ticket 2 is its second block, and question 8 is third in a block
        // that starts at 6.
        const TicketQuestion& q = bank.groups.at(1).at(1).questions.at(2);
        QCOMPARE(q.number, 8);
        QCOMPARE(optionsOf(q), options);
        QCOMPARE(q.rightAnswer, rightAnswer);
        // The text is rebuilt from the number, so a stored " 2" must come out as "2".
        QCOMPARE(q.rightAnswerText, QString::number(rightAnswer));
    }

    // Everything of a question reaches the exam as stored: the picture's bytes as they are, the
    // comment, the key; blocks are put together by ticket and number, whatever order the rows
    // were written in, and a block with a number missing is left out.
    void bankHoldsTheQuestionsAsStored()
    {
        TempDatabase database;
        // The length is given outright here and below because the picture contains zero bytes, and
        // a length found by the terminator would stop at the first of them.
        QByteArray picture("\x89PNG\r\n\x1a\n", 8);
        picture += QByteArray(1, '\0') + QByteArray("\xff\xfe\x00\x01 ' \\ \"", 11);
        // The step of 7 is odd, so the low byte runs through all 256 values before it repeats, and
        // 2000 bytes cover them several times.
        for (int i = 0; i < 2000; ++i)
            picture += char(i * 7);
        // Ticket 5 first and backwards, so the order comes from the bank, not from the rows.
        for (int number = kMainQuestions; number >= 1; --number) {
            Row row = plainRow(5, number);
            if (number == 13) {
                row.picture = picture;
                row.comment = u"Знак «Уступите дорогу» — пункт 2.4."_s;
                // Options 3 and 4 are null, so the right answer 5 also tests that numbers survive
                // a gap.
                row.answers = QStringList{u"Налево"_s, u"Направо"_s, QString(), QString(), u"Прямо"_s};
                row.rightAnswer = u"5"_s;
            }
            addRow(database, row);
        }
        addTicket(database, 2, {1, 2, 4});
        addRow(database, plainRow(2, 11)); // group 3 of ticket 2: only 11 to 14
        addRow(database, plainRow(2, 12));
        addRow(database, plainRow(2, 13));
        addRow(database, plainRow(2, 14));
        // A question of the question table is not part of the bank.
        database.addQuestion(u"Без билета"_s, {u"a"_s, u"b"_s}, u"1"_s);

        const Bank bank = loadBank(database.session().connection(u"GAI"_s));
        // Ticket 2 comes first although ticket 5 was written before it.
        QCOMPARE(ticketsOf(bank.groups.at(0)), (QList<int>{2, 5}));
        QCOMPARE(ticketsOf(bank.groups.at(1)), (QList<int>{2, 5}));
        QCOMPARE(ticketsOf(bank.groups.at(2)), QList<int>{5});
        QCOMPARE(ticketsOf(bank.groups.at(3)), (QList<int>{2, 5}));
        for (int group = 1; group <= kGroups; ++group) {
            for (const Block& block : bank.groups.at(group - 1)) {
                QCOMPARE(block.group, group);
                QCOMPARE(block.questions.size(), kBlockSize);
                for (int k = 0; k < kBlockSize; ++k) {
                    const TicketQuestion& q = block.questions.at(k);
                    QCOMPARE(q.ticket, block.ticket);
                    // For group 3 and k = 2 this is 2 * 5 + 2 + 1 = 13.
                    QCOMPARE(q.number, (group - 1) * kBlockSize + k + 1);
                    QCOMPARE(q.text, u"Билет %1, вопрос %2"_s.arg(q.ticket).arg(q.number));
                }
            }
        }
        // Ticket 5 is at index 0 here because ticket 2 has no complete block in group 3.
        const TicketQuestion& q = bank.groups.at(2).at(0).questions.at(2);
        QCOMPARE(q.number, 13);
        QCOMPARE(q.picture, picture);
        QCOMPARE(q.comment, u"Знак «Уступите дорогу» — пункт 2.4."_s);
        QCOMPARE(optionsOf(q), u"1=Налево 2=Направо 5=Прямо"_s);
        QCOMPARE(q.rightAnswer, 5);
        QCOMPARE(
            q.id,
            database.exec(u"SELECT \"ID\" FROM \"TicketQuestions\" WHERE \"Question\" = ?"_s, {u"Билет 5, вопрос 13"_s})
                .value(0)
                .toLongLong());
        // Question 14 follows the one with a picture and a comment, so this also shows that
        // neither carries over to the next question.
        const TicketQuestion& plain = bank.groups.at(2).at(0).questions.at(3);
        QVERIFY(plain.picture.isEmpty());
        QVERIFY(plain.comment.isEmpty());
        QCOMPARE(bankShortage(bank), u"Экзамен по билетам начать нельзя.\n"
                                     "В группе 3 (вопросы 11-15) только один полный блок (билет 5), а для "
                                     "дополнительного блока нужен ещё один.\n"
                                     "Полный блок — пять вопросов одного билета с номерами группы, у каждого от 2 "
                                     "до 5 вариантов ответа и правильный ответ среди них."_s);
    }

    void emptyBankHasNoBlocks()
    {
        TempDatabase database;
        const Bank bank = loadBank(database.session().connection(u"GAI"_s));
        for (const QList<Block>& blocks : bank.groups)
            QVERIFY(blocks.isEmpty());
        // A group with no blocks at all is worded differently from a group with just one.
        QVERIFY(bankShortage(bank).contains(u"В группе 1 (вопросы 1-5) нет полных блоков."_s));
    }

    // The lines that name the groups short of blocks, each with its questions' numbers.
    void shortageNamesEveryShortGroup_data()
    {
        QTest::addColumn<QList<int>>("blocks"); // complete blocks per group
        QTest::addColumn<QStringList>("groupLines");

        // Two blocks are the least a group can have: one for the ticket and one more for an extra
        // block.
        QTest::newRow("two of each") << QList<int>{2, 2, 2, 2} << QStringList{};
        QTest::newRow("many of each") << QList<int>{40, 3, 7, 2} << QStringList{};
        QTest::newRow("one group without blocks")
            << QList<int>{2, 0, 5, 2} << QStringList{u"В группе 2 (вопросы 6-10) нет полных блоков."_s};
        QTest::newRow("one group with one block")
            << QList<int>{2, 2, 2, 1}
            << QStringList{u"В группе 4 (вопросы 16-20) только один полный блок (билет 1), а для дополнительного "
                           "блока нужен ещё один."_s};
        QTest::newRow("two groups short")
            << QList<int>{1, 3, 0, 3}
            << QStringList{u"В группе 1 (вопросы 1-5) только один полный блок (билет 1), а для дополнительного "
                           "блока нужен ещё один."_s,
                           u"В группе 3 (вопросы 11-15) нет полных блоков."_s};
    }
    void shortageNamesEveryShortGroup()
    {
        QFETCH(QList<int>, blocks);
        QFETCH(QStringList, groupLines);
        const QString text = bankShortage(bankOfCounts(blocks));
        // An empty message means the exam can start. It is handled apart because splitting it
        // would give one empty line, not an empty list.
        if (groupLines.isEmpty()) {
            QCOMPARE(text, QString());
            return;
        }
        QStringList lines = text.split(u'\n');
        // Taking off the heading and the closing explanation leaves only the group lines, which
        // must then match in number and in order.
        QCOMPARE(lines.takeFirst(), u"Экзамен по билетам начать нельзя."_s);
        QVERIFY(lines.takeLast().startsWith(u"Полный блок — "_s));
        QCOMPARE(lines, groupLines);
    }

    // A ticket takes one block of each group, in group order; every block can come.
    void ticketDrawsOneBlockOfEachGroup()
    {
        const Bank bank = bankOfCounts({3, 2, 4, 2});
        // The fixed seed gives the same draws on each run, so the check that every block turns up
        // cannot fail by chance from one run to the next.
        QRandomGenerator random(17);
        std::array<QSet<int>, kGroups> seen;
        for (int i = 0; i < 200; ++i) {
            const std::array<Block, kGroups> ticket = drawTicket(bank, random);
            for (int group = 1; group <= kGroups; ++group) {
                QCOMPARE(ticket.at(group - 1).group, group);
                seen.at(group - 1).insert(ticket.at(group - 1).ticket);
            }
        }
        // Tickets within a group are all different in this bank, so equal sizes mean that each
        // block was drawn at least once.
        for (int group = 1; group <= kGroups; ++group)
            QCOMPARE(seen.at(group - 1).size(), bank.groups.at(group - 1).size());
    }

    // An extra block never comes from a ticket shown before in its group; every other one can.
    void extraBlockIsNotOneShownBefore()
    {
        const Bank bank = bankOfCounts({2, 4, 2, 2});
        QRandomGenerator random(42);
        QSet<int> seen;
        for (int i = 0; i < 200; ++i) {
            // Ticket 3 is the one already shown, which leaves 1, 2 and 4 of the four blocks in
            // group 2.
            const Block block = drawExtraBlock(bank, 2, {3}, random);
            QCOMPARE(block.group, 2);
            seen.insert(block.ticket);
        }
        QCOMPARE(seen, (QSet<int>{1, 2, 4}));
        // With ticket 1 shown and two blocks in the group, only ticket 2 is left, whatever the
        // generator gives.
        QCOMPARE(drawExtraBlock(bank, 1, {1}, random).ticket, 2);
        // Asking when every block of the group has been shown, or for a group past the last one,
        // must throw and not return some block.
        QVERIFY_THROWS_EXCEPTION(std::logic_error, drawExtraBlock(bank, 3, {1, 2}, random));
        QVERIFY_THROWS_EXCEPTION(std::logic_error, drawExtraBlock(bank, 5, {}, random));
    }
};

GAI_ENGINE_TEST_MAIN(TestTicketBank)
#include "tst_ticketbank.moc"
