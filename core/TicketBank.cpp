/*
 * Loads the question bank, sorts it into complete blocks and draws exams from them. loadBank reads
 * the rows, drops what cannot be asked and keeps a block only when all five of its questions
 * remain. bankShortage should then be asked before drawing, because drawTicket and drawExtraBlock
 * throw on a group that has nothing to offer. The random generator comes from the caller.
 */
#include "core/TicketBank.h"

#include "db/Errors.h"
#include "db/Reconnect.h"
#include "db/Session.h"
#include "db/SqlToolkit.h"
#include "db/TicketSchema.h"

#include <QMap>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace core::tickets {

namespace {

using db::sql::quoteIdentifier;

// The statement's columns, in the order it names them.
enum BankColumn : int {
    // These values index the result row, so a column added or moved here must change in both
    // statements of bankStatement too.
    Id,
    Text,
    Answer1,
    Answer2,
    Answer3,
    Answer4,
    Answer5,
    RightAnswer,
    Ticket,
    Number,
    Picture,
    Comment
};

// Without pictures a NULL takes the place of the bytes, so Comment keeps its index in both forms.
// The LEFT JOIN keeps questions that have no picture; an inner join would drop them and break
// their blocks.
QString bankStatement(Pictures pictures)
{
    const QString columns = u"t.\"ID\", t.\"Question\", t.\"Answer1\", t.\"Answer2\", t.\"Answer3\", t.\"Answer4\", "
                            "t.\"Answer5\", t.\"RightAnswer\", t.\"Ticket\", t.\"Number\""_s;
    const QString questions = quoteIdentifier(db::tickets::questionsTable());
    if (pictures == Pictures::Leave)
        return u"SELECT %1, NULL, t.\"Comment\" FROM %2 t ORDER BY t.\"Ticket\", t.\"Number\""_s.arg(columns,
                                                                                                     questions);
    return u"SELECT %1, p.\"Bytes\", t.\"Comment\" FROM %2 t LEFT JOIN %3 p ON p.\"ID\" = t.\"PictureID\" "
           "ORDER BY t.\"Ticket\", t.\"Number\""_s.arg(columns, questions,
                                                       quoteIdentifier(db::tickets::picturesTable()));
}

// The question of this row, or nothing when it cannot be asked: fewer than two options, or a
// RightAnswer that names none of them.
std::optional<TicketQuestion> readQuestion(const QSqlQuery& q)
{
    TicketQuestion question;
    question.id = q.value(Id).toLongLong();
    question.ticket = q.value(Ticket).toInt();
    question.number = q.value(Number).toInt();
    question.text = q.value(Text).toString();
    QStringList answers;
    // Relies on the five answer columns having consecutive values in BankColumn.
    for (int column = Answer1; column <= Answer5; ++column)
        answers.append(q.value(column).toString());
    question.options = optionsOf(answers);
    question.rightAnswer = q.value(RightAnswer).toInt();
    question.rightAnswerText = QString::number(question.rightAnswer);
    question.picture = q.value(Picture).toByteArray();
    question.comment = q.value(Comment).toString();
    if (!askable(question))
        return std::nullopt;
    return question;
}

QList<TicketQuestion> readRows(const db::Connection& connection, Pictures pictures)
{
    QSqlQuery q = db::sql::exec(connection.database(), bankStatement(pictures), {}, db::LockedError::Operation::Read);
    QList<TicketQuestion> rows;
    // A question that cannot be asked keeps its place with number 0, so its block is incomplete.
    while (q.next()) {
        std::optional<TicketQuestion> question = readQuestion(q);
        if (!question) {
            question = TicketQuestion{};
            question->ticket = q.value(Ticket).toInt();
        }
        rows.append(std::move(*question));
    }
    return rows;
}

// Group 2 gives (2 - 1) * 5 + 1 = 6 to 2 * 5 = 10.
QString groupName(int group)
{
    return u"В группе %1 (вопросы %2-%3)"_s.arg(group).arg((group - 1) * kBlockSize + 1).arg(group * kBlockSize);
}

} // namespace

const Option* TicketQuestion::option(int number) const
{
    for (const Option& o : options) {
        if (o.number == number)
            return &o;
    }
    return nullptr;
}

// Numbers follow the column and not the place in the result: the answers "A", "", "C" become
// options 1 and 3, so RightAnswer 3 still names "C". Blankness is judged on the trimmed text, but
// the text is kept untrimmed. Entries past the fifth are ignored.
QList<Option> optionsOf(const QStringList& answers)
{
    QList<Option> options;
    for (int i = 0; i < answers.size() && i < kMaxOptions; ++i) {
        if (!QStringView(answers.at(i)).trimmed().isEmpty())
            options.append({i + 1, answers.at(i)});
    }
    return options;
}

// Only the lower limit is tested here; the upper one holds because optionsOf never gives more than
// five.
bool askable(const TicketQuestion& question)
{
    return question.options.size() >= kMinOptions && question.option(question.rightAnswer);
}

Bank loadBank(const db::Connection& connection, Pictures pictures)
{
    QList<TicketQuestion> rows = db::withReconnect(connection, db::Text(QT_TRANSLATE_NOOP("db", "Reading the tickets")),
                                                   [&] { return readRows(connection, pictures); });

    // ticket -> number -> question, numbers 1 to 20 of the questions that can be asked.
    QMap<int, QMap<int, TicketQuestion>> tickets;
    // Of two askable questions with the same ticket and number, the one read later replaces the
    // earlier. A number outside 1 to 20 is skipped, which also drops the placeholders numbered 0.
    for (TicketQuestion& question : rows) {
        QMap<int, TicketQuestion>& numbers = tickets[question.ticket];
        if (question.number >= 1 && question.number <= kMainQuestions)
            numbers.insert(question.number, std::move(question));
    }

    Bank bank;
    // The map runs in ascending ticket order, which gives each group's blocks that order as well.
    for (auto ticket = tickets.cbegin(); ticket != tickets.cend(); ++ticket) {
        for (int group = 1; group <= kGroups; ++group) {
            Block block{group, ticket.key(), {}};
            for (int number = (group - 1) * kBlockSize + 1; number <= group * kBlockSize; ++number) {
                // The first gap ends the block. With question 8 of a ticket missing, its group 2
                // block stops at 6 and 7 and is left out, while the ticket's other groups are
                // still kept.
                const auto found = ticket->constFind(number);
                if (found == ticket->cend())
                    break;
                block.questions.append(*found);
            }
            if (block.questions.size() == kBlockSize)
                bank.groups.at(group - 1).append(std::move(block));
        }
    }
    return bank;
}

// Each group is judged by its number of blocks: none and one give a line each, two or more give
// nothing. The heading and the closing explanation are added only when some group fell short.
QString bankShortage(const Bank& bank)
{
    QStringList lines;
    for (int group = 1; group <= kGroups; ++group) {
        const QList<Block>& blocks = bank.groups.at(group - 1);
        if (blocks.isEmpty())
            lines.append(u"%1 нет полных блоков."_s.arg(groupName(group)));
        else if (blocks.size() == 1)
            lines.append(u"%1 только один полный блок (билет %2), а для дополнительного блока нужен ещё один."_s.arg(
                groupName(group), QString::number(blocks.first().ticket)));
    }
    if (lines.isEmpty())
        return {};
    lines.prepend(u"Экзамен по билетам начать нельзя."_s);
    lines.append(u"Полный блок — пять вопросов одного билета с номерами группы, у каждого от 2 до 5 вариантов "
                 "ответа и правильный ответ среди них."_s);
    return lines.join(u'\n');
}

// The groups are drawn independently, so one ticket of the bank may supply several of the four
// blocks.
std::array<Block, kGroups> drawTicket(const Bank& bank, QRandomGenerator& random)
{
    std::array<Block, kGroups> ticket;
    for (int group = 0; group < kGroups; ++group) {
        const QList<Block>& blocks = bank.groups.at(group);
        if (blocks.isEmpty())
            throw std::logic_error("drawTicket: a group of the bank has no complete block");
        // bounded() excludes its upper limit, so the index stays below the size.
        ticket.at(group) = blocks.at(int(random.bounded(quint32(blocks.size()))));
    }
    return ticket;
}

// With blocks of tickets 3, 7 and 12 in the group and ticket 7 shown, the draw is between 3 and
// 12.
Block drawExtraBlock(const Bank& bank, int group, const QList<int>& shownTickets, QRandomGenerator& random)
{
    if (group < 1 || group > kGroups)
        throw std::invalid_argument("drawExtraBlock: groups are 1 to 4");
    // Pointers into the bank spare copying every candidate; only the drawn block is copied, on
    // return.
    QList<const Block*> candidates;
    for (const Block& block : bank.groups.at(group - 1)) {
        if (!shownTickets.contains(block.ticket))
            candidates.append(&block);
    }
    if (candidates.isEmpty())
        throw std::logic_error("drawExtraBlock: the group has no block that was not shown");
    return *candidates.at(int(random.bounded(quint32(candidates.size()))));
}

} // namespace core::tickets
