#pragma once

#include "core/TicketBank.h"

#include <QList>
#include <QString>
#include <array>
#include <functional>

namespace core::tickets {

inline constexpr qint64 kMainTimeMs = 20 * 60 * 1000;
inline constexpr qint64 kExtraBlockTimeMs = 5 * 60 * 1000;

// The time a ticket exam runs by, in milliseconds from any fixed point. Tests put a clock of
// their own in its place.
class ExamClock {
public:
    virtual ~ExamClock() = default;
    virtual qint64 nowMs() const = 0;
};

// A monotonic clock (QElapsedTimer): a changed system time neither takes nor gives time.
const ExamClock& steadyClock();

enum class Outcome { Running, Passed, Failed };

enum class FailReason {
    None,
    TwoMistakesInOneBlock,
    ThreeMistakes,
    MistakeInExtras,
    TimeOut,   // the extra questions' time ran out before all were answered
    Abandoned, // the window was closed or the program ended during the exam
};

// One ticket exam from its start to its verdict.
//
// The 20 main questions come first, in block order. A mistake is a wrong answer or, once the main
// time is over, a main question left unanswered. The exam fails at once on two mistakes in one
// block or three in all. When the main questions are done (all answered, or their time is over):
// no mistake passes; one mistake brings an extra block of that block's group, two mistakes in
// different blocks one of each of the two groups, each with 5 more minutes added to what was left
// (`kExtraBlockTimeMs`). Any mistake among the extras fails at once, and so does their time
// running out before all are answered; all of them answered right passes.
//
// Answers are final: an answered question is never asked again and nothing tells the examinee
// whether it was right until the end.
class TicketExam {
public:
    // Draws the extra block of a group (1 to 4) when the rules call for one; `shownTickets` are
    // the tickets already shown in that group.
    using DrawExtra = std::function<Block(int group, const QList<int>& shownTickets)>;

    // Starts now by `clock`, which must outlive the exam, on the first question.
    TicketExam(std::array<Block, kGroups> ticket, DrawExtra drawExtra, const ExamClock& clock);

    // Questions known so far: the 20 main ones, then the extras once drawn, in block order.
    int questionCount() const;
    const TicketQuestion& question(int index) const;
    bool isExtra(int index) const;
    // The option number answered for the question, 0 while it is unanswered.
    int chosen(int index) const;

    // The question on the screen; -1 once the exam is over.
    int current() const;
    // Answers the current question with the option of this number (one of its options' numbers),
    // then moves to the next unanswered question after it, coming round to skipped ones; ends
    // the main part or the exam when the rules say so. Does nothing once the exam is over.
    void answer(int optionNumber);
    // Moves to the next unanswered question after the current one, coming round to the
    // skipped ones; stays when no other question is unanswered.
    void skip();
    // Makes an unanswered question of the running part current (a click on its number); does
    // nothing for an answered one or one of another part.
    void show(int index);

    // Looks at the clock: a time that is over ends the main part or the exam. The window calls
    // it on its timer; answer() and skip() call it first.
    void update();
    // The time left until the running part's deadline, never below 0; 0 once the exam is over.
    qint64 remainingMs() const;

    // The window was closed or the program ends: the exam fails.
    void abandon();

    Outcome outcome() const;
    FailReason failReason() const;
    bool finished() const { return outcome() != Outcome::Running; }
    // Whether the extra questions have begun.
    bool inExtras() const;

    // Mistakes in each of the four main blocks; an unanswered main question counts once the main
    // time is over.
    std::array<int, kGroups> mainMistakes() const;
    // Right answers among the 20 main questions: what the best result is compared with.
    int mainRightAnswers() const;
    // The bank's ticket of each main block, in block order.
    std::array<int, kGroups> ticketNumbers() const;

private:
    struct Asked {
        TicketQuestion question;
        int block = 0; // 0 to 3 for the main blocks, 4 and 5 for extras
        int group = 0;
        bool extra = false;
        int chosen = 0;
    };

    void finishMainPart();
    void fail(FailReason reason);
    int nextUnanswered(int after) const;

    QList<Asked> m_asked;
    DrawExtra m_drawExtra;
    const ExamClock& m_clock;
    qint64 m_deadline = 0;
    int m_current = 0;
    bool m_inExtras = false;
    Outcome m_outcome = Outcome::Running;
    FailReason m_failReason = FailReason::None;
    std::array<int, kGroups> m_tickets{};
};

// Why the exam ended as it did, in the examinee's words, for the result window: the mistakes per
// block, the extra questions, the time ("Две ошибки в блоке 3 (вопросы 11-15)." ...).
QStringList verdictReasons(const TicketExam& exam);

} // namespace core::tickets
