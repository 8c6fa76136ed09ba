#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>

class QRandomGenerator;

namespace db {
struct Connection;
}

// The question bank as the ticket exam sees it: the questions of the ticket tables
// (db/TicketSchema.h), placed by their ticket and number.
//
// Numbers 1-5 of a ticket form its block of group 1, 6-10 of group 2, 11-15 of group 3 and 16-20
// of group 4. An exam ticket is four blocks, one of each group, drawn at random, so its 20
// questions may come from four tickets of the bank.
namespace core::tickets {

inline constexpr int kGroups = 4;
inline constexpr int kBlockSize = 5;
inline constexpr int kMainQuestions = kGroups * kBlockSize;
inline constexpr int kMinOptions = 2;
inline constexpr int kMaxOptions = 5;

// One option as the examinee sees it. `number` is the answer column it came from (Answer1 ...
// Answer5), the number RightAnswer names; empty answers are left out, so the numbers of the
// options shown need not run 1, 2, 3 ...
struct Option {
    int number = 0;
    QString text;
};

struct TicketQuestion {
    qint64 id = 0; // the question's key
    int ticket = 0;
    int number = 0; // 1 to 20 within its ticket
    QString text;
    QList<Option> options;   // 2 to 5, in column order
    int rightAnswer = 0;     // the number of the right option
    QString rightAnswerText; // RightAnswer as the table holds it, for the records
    QByteArray picture;      // image bytes; empty when the question has none
    QString comment;         // the explanation shown with a mistaken question; may be empty

    // The option of this number, or nullptr.
    const Option* option(int number) const;
};

// The five questions of one ticket in one group, numbers in order.
struct Block {
    int group = 0; // 1 to 4
    int ticket = 0;
    QList<TicketQuestion> questions;
};

// The complete blocks of the bank by group (index 0 is group 1), each group's blocks in ticket
// order.
struct Bank {
    std::array<QList<Block>, kGroups> groups;
};

// The options the exam shows of a question's answers (Answer1 ... Answer5, a null text where the
// column holds none): the answers that are not blank, each under its column's number.
QList<Option> optionsOf(const QStringList& answers);

// Whether the exam can ask the question: 2 to 5 options, and a RightAnswer that names one of them.
bool askable(const TicketQuestion& question);

// What loadBank() reads of the pictures: their bytes for an exam, or nothing where only the
// blocks matter (the bank's editor lists them).
enum class Pictures { Read, Leave };

// Reads the bank on `connection`. Only complete blocks are kept (all five numbers present, each
// question askable); the others are left out. Engine errors are DatabaseErrors.
Bank loadBank(const db::Connection& connection, Pictures pictures = Pictures::Read);

// Why no exam can start on this bank, as the examinee's window says it ("В группе 2 (вопросы
// 6-10) нет полных блоков ..."); empty when one can. Every group needs two complete blocks: one
// for the ticket and one not shown before for an extra block.
QString bankShortage(const Bank& bank);

// One block of each group, drawn at random. The bank must have no shortage (a group without
// blocks is a std::logic_error).
std::array<Block, kGroups> drawTicket(const Bank& bank, QRandomGenerator& random);

// An extra block of `group` (1 to 4) drawn at random among those of a ticket other than the ones in
// `shownTickets`. The bank must have no shortage, and for each group at most one block is shown
// before its extra one is drawn; a group with no block left, or outside 1 to 4, is a
// std::logic_error.
Block drawExtraBlock(const Bank& bank, int group, const QList<int>& shownTickets, QRandomGenerator& random);

} // namespace core::tickets
