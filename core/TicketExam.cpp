/*
 * Runs a ticket exam: 20 main questions against a deadline, then, after one or two mistakes in
 * different blocks, a part with an extra block for each. All questions lie in m_asked, main ones
 * first, and m_inExtras tells which stretch of it is running. answer(), skip() and show() apply
 * the clock through update() before they act; finishMainPart() decides between pass, fail and
 * extras. No timer runs here, so a time-out takes effect only when one of these methods is called.
 * verdictReasons() puts the result into words using the public methods alone.
 */
#include "core/TicketExam.h"

#include <QElapsedTimer>
#include <QStringList>
#include <algorithm>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace core::tickets {

namespace {

// Measures elapsed time instead of reading the time of day, so setting the system clock does not
// normally shorten or stretch an exam.
class SteadyClock final : public ExamClock {
public:
    SteadyClock() { m_timer.start(); }
    qint64 nowMs() const override { return m_timer.elapsed(); }

private:
    QElapsedTimer m_timer;
};

} // namespace

const ExamClock& steadyClock()
{
    // Made at the first call and kept until the program ends, so the reference stays valid for
    // every exam.
    static const SteadyClock clock;
    return clock;
}

TicketExam::TicketExam(std::array<Block, kGroups> ticket, DrawExtra drawExtra, const ExamClock& clock)
    : m_drawExtra(std::move(drawExtra)), m_clock(clock)
{
    for (int block = 0; block < kGroups; ++block) {
        const Block& b = ticket.at(block);
        if (b.questions.size() != kBlockSize)
            throw std::invalid_argument("a ticket's block holds five questions");
        m_tickets.at(block) = b.ticket;
        // Blocks go in one after another, so block 0 holds indexes 0 to 4 and block 3 holds 15 to
        // 19. The last value, 0, means not answered.
        for (const TicketQuestion& q : b.questions)
            m_asked.append({q, block, block + 1, false, 0});
    }
    // The main time starts with the construction of the exam, not with the first answer.
    m_deadline = m_clock.nowMs() + kMainTimeMs;
}

int TicketExam::questionCount() const
{
    return int(m_asked.size());
}

const TicketQuestion& TicketExam::question(int index) const
{
    return m_asked.at(index).question;
}

bool TicketExam::isExtra(int index) const
{
    return m_asked.at(index).extra;
}

int TicketExam::chosen(int index) const
{
    return m_asked.at(index).chosen;
}

int TicketExam::current() const
{
    return finished() ? -1 : m_current;
}

int TicketExam::partBegin() const
{
    return m_inExtras ? kMainQuestions : 0;
}

int TicketExam::partEnd() const
{
    return m_inExtras ? int(m_asked.size()) : kMainQuestions;
}

// The end is exclusive: the main part is 0 to 19, and one extra block makes the second part 20 to
// 24.
bool TicketExam::inRunningPart(int index) const
{
    return index >= partBegin() && index < partEnd();
}

// Searches forward from `index` and wraps round within the running part: after 19 comes 0, and
// with one extra block after 24 comes 20. `index` itself is not tested, so -1 can also mean that
// it is the last one open.
int TicketExam::nextUnanswered(int index) const
{
    const int begin = partBegin();
    const int size = partEnd() - begin;
    for (int step = 1; step < size; ++step) {
        const int candidate = begin + (index - begin + step) % size;
        if (m_asked.at(candidate).chosen == 0)
            return candidate;
    }
    return -1;
}

bool TicketExam::answer(int optionNumber)
{
    if (finished())
        return false;
    // Remembered before update(), which may start the extras and move m_current to their first
    // question.
    const int asked = m_current;
    const bool wasInExtras = m_inExtras;
    update();
    // The part's time ran out before the press: the answer came too late for the question.
    if (finished() || m_inExtras != wasInExtras)
        return false;
    // This reference must not be used after finishMainPart(), which may append to m_asked and move
    // its elements.
    Asked& a = m_asked[asked];
    // A second answer to a question, or a number its options lack, changes nothing.
    if (a.chosen != 0 || !a.question.option(optionNumber))
        return false;
    // Stored before the mistakes are counted, because mainMistakes() reads it from m_asked.
    a.chosen = optionNumber;

    if (m_inExtras) {
        if (!a.right()) {
            fail(FailReason::MistakeInExtras);
            return true;
        }
    } else if (!a.right()) {
        const std::array<int, kGroups> mistakes = mainMistakes();
        // a.block fits this array for main questions only; extras carry block numbers from 4 up
        // and are judged above.
        if (mistakes.at(a.block) >= 2) {
            fail(FailReason::TwoMistakesInOneBlock);
            return true;
        }
        int total = 0;
        for (int m : mistakes)
            total += m;
        // Reached with one mistake in each of three blocks. The exam ends here without waiting for
        // the remaining questions.
        if (total >= 3) {
            fail(FailReason::ThreeMistakes);
            return true;
        }
    }

    const int next = nextUnanswered(asked);
    if (next >= 0) {
        m_current = next;
        return true;
    }
    if (m_inExtras)
        pass();
    else
        finishMainPart(m_clock.nowMs());
    // True says that the answer was recorded, even when it ended the exam or opened the extras.
    return true;
}

void TicketExam::skip()
{
    if (finished())
        return;
    const bool wasInExtras = m_inExtras;
    update();
    if (finished() || m_inExtras != wasInExtras)
        return;
    // When no other question is open, the current one stays.
    const int next = nextUnanswered(m_current);
    if (next >= 0)
        m_current = next;
}

void TicketExam::show(int index)
{
    update();
    // Once the extras run, main questions can no longer be shown, and an answered question cannot
    // be reopened.
    if (finished() || !inRunningPart(index) || m_asked.at(index).chosen != 0)
        return;
    m_current = index;
}

void TicketExam::update()
{
    if (finished())
        return;
    const qint64 now = m_clock.nowMs();
    // The deadline itself already counts as over.
    if (now < m_deadline)
        return;
    if (m_inExtras) {
        fail(FailReason::TimeOut);
    } else {
        // Has to be set before finishMainPart(), as it makes mainMistakes() count open questions
        // as mistakes. With 19 right answers and one question open, the examinee gets one extra
        // block.
        m_mainTimeOver = true;
        finishMainPart(now);
    }
}

qint64 TicketExam::remainingMs() const
{
    if (finished())
        return 0;
    return std::max<qint64>(0, m_deadline - m_clock.nowMs());
}

void TicketExam::abandon()
{
    // A verdict already reached is kept.
    if (!finished())
        fail(FailReason::Abandoned);
}

Outcome TicketExam::outcome() const
{
    return m_outcome;
}

FailReason TicketExam::failReason() const
{
    return m_failReason;
}

bool TicketExam::inExtras() const
{
    return m_inExtras;
}

bool TicketExam::mainTimeOver() const
{
    return m_mainTimeOver;
}

std::array<int, kGroups> TicketExam::mainMistakes() const
{
    std::array<int, kGroups> mistakes{};
    for (int i = 0; i < kMainQuestions; ++i) {
        const Asked& a = m_asked.at(i);
        // An answered question counts when it is wrong, an open one only after the main time has
        // run out.
        if (a.chosen != 0 ? !a.right() : m_mainTimeOver)
            ++mistakes.at(a.block);
    }
    return mistakes;
}

int TicketExam::mainRightAnswers() const
{
    int right = 0;
    for (int i = 0; i < kMainQuestions; ++i)
        right += m_asked.at(i).right() ? 1 : 0;
    return right;
}

std::array<int, kGroups> TicketExam::ticketNumbers() const
{
    return m_tickets;
}

// Called when the main questions are all answered or their time is over. Mistakes of 0, 1, 0, 1
// bring extra blocks of groups 2 and 4, ten questions in all; 1, 1, 1, 0 fails, as does a 2 in one
// block.
void TicketExam::finishMainPart(qint64 now)
{
    const std::array<int, kGroups> mistakes = mainMistakes();
    int total = 0;
    for (int m : mistakes) {
        if (m >= 2) {
            fail(FailReason::TwoMistakesInOneBlock);
            return;
        }
        total += m;
    }
    if (total >= 3) {
        fail(FailReason::ThreeMistakes);
        return;
    }
    if (total == 0) {
        pass();
        return;
    }
    // Both blocks are drawn before anything changes: a draw that throws leaves the exam as it was.
    QList<Block> extras;
    for (int block = 0; block < kGroups; ++block) {
        if (mistakes.at(block) == 0)
            continue;
        const int group = block + 1;
        // The ticket whose block was already asked in this group is excluded, so the examinee does
        // not meet the same five questions again.
        Block extra = m_drawExtra(group, {m_tickets.at(block)});
        if (extra.questions.size() != kBlockSize)
            throw std::logic_error("an extra block holds five questions");
        extra.group = group;
        extras.append(std::move(extra));
    }
    for (int k = 0; k < extras.size(); ++k) {
        // Extra blocks are numbered from 4, after the four main ones.
        for (const TicketQuestion& q : extras.at(k).questions)
            m_asked.append({q, kGroups + k, extras.at(k).group, true, 0});
    }
    m_inExtras = true;
    // Main time left over is carried into the extras. With a deadline of 1000 and now at 700 the
    // extra time is added to 1000; with now at 1200 it is added to 1200, so a late call to
    // update() takes nothing from it.
    m_deadline = std::max(m_deadline, now) + kExtraBlockTimeMs * extras.size();
    m_current = kMainQuestions;
}

void TicketExam::pass()
{
    m_outcome = Outcome::Passed;
    m_failReason = FailReason::None;
}

void TicketExam::fail(FailReason reason)
{
    m_outcome = Outcome::Failed;
    m_failReason = reason;
}

namespace {

// The form of a noun that goes with `n`: "1 ошибка", "2 ошибки", "5 ошибок".
QString plural(int n, const QString& one, const QString& few, const QString& many)
{
    const int tens = n % 100;
    const int units = n % 10;
    // 11 to 14 take the third form whatever their last digit: 12 gives "ошибок", while 22 gives
    // "ошибки".
    if (tens >= 11 && tens <= 14)
        return many;
    if (units == 1)
        return one;
    if (units >= 2 && units <= 4)
        return few;
    return many;
}

QString mistakesInBlock(int count)
{
    switch (count) {
    case 1:
        return u"Одна ошибка"_s;
    case 2:
        return u"Две ошибки"_s;
    case 3:
        return u"Три ошибки"_s;
    case 4:
        return u"Четыре ошибки"_s;
    case 5:
        return u"Пять ошибок"_s;
    default:
        return u"%1 %2"_s.arg(count).arg(plural(count, u"ошибка"_s, u"ошибки"_s, u"ошибок"_s));
    }
}

QString questionRange(int group)
{
    return u"вопросы %1-%2"_s.arg((group - 1) * kBlockSize + 1).arg(group * kBlockSize);
}

QString questionsWord(int n)
{
    return u"%1 %2"_s.arg(n).arg(plural(n, u"вопрос"_s, u"вопроса"_s, u"вопросов"_s));
}

} // namespace

// The lines go from general to particular: interruption, main time, mistakes by block, the rule
// that was broken, then the extras.
QStringList verdictReasons(const TicketExam& exam)
{
    QStringList reasons;
    const std::array<int, kGroups> mistakes = exam.mainMistakes();
    int total = 0;
    for (int m : mistakes)
        total += m;

    if (exam.failReason() == FailReason::Abandoned)
        reasons.append(u"Экзамен прерван: окно экзамена закрыто до его окончания."_s);

    if (exam.mainTimeOver()) {
        int unanswered = 0;
        for (int i = 0; i < kMainQuestions; ++i)
            unanswered += exam.chosen(i) == 0 ? 1 : 0;
        reasons.append(u"Время на основные вопросы истекло; без ответа: %1, %2."_s.arg(
            questionsWord(unanswered), plural(unanswered, u"он засчитан как ошибка"_s, u"они засчитаны как ошибки"_s,
                                              u"они засчитаны как ошибки"_s)));
    }

    for (int block = 0; block < kGroups; ++block) {
        if (mistakes.at(block) > 0)
            reasons.append(u"%1 в блоке %2 (%3)."_s.arg(mistakesInBlock(mistakes.at(block)))
                               .arg(block + 1)
                               .arg(questionRange(block + 1)));
    }

    switch (exam.failReason()) {
    case FailReason::TwoMistakesInOneBlock:
        reasons.append(u"В одном блоке допускается не больше одной ошибки."_s);
        break;
    case FailReason::ThreeMistakes:
        reasons.append(
            u"Ошибок в основных вопросах: %1; допускается не больше двух, по одной в разных блоках."_s.arg(total));
        break;
    default:
        break;
    }

    // Without extras the exam is passed only when the main part had no mistake, so this sentence
    // holds.
    if (exam.outcome() == Outcome::Passed && !exam.inExtras())
        reasons.append(u"Все 20 основных вопросов отвечены правильно."_s);

    if (exam.inExtras()) {
        QList<int> groups;
        int extras = 0;
        int unanswered = 0;
        for (int i = kMainQuestions; i < exam.questionCount(); ++i) {
            ++extras;
            unanswered += exam.chosen(i) == 0 ? 1 : 0;
            // The group is worked out from the number within the ticket: question 8 gives
            // (8-1)/5+1 = 2.
            const int group = (exam.question(i).number - 1) / kBlockSize + 1;
            if (!groups.contains(group))
                groups.append(group);
        }
        QStringList blocks;
        for (int group : groups)
            blocks.append(u"%1 (%2)"_s.arg(group).arg(questionRange(group)));
        // Each group has one extra block, so the number of groups gives the time added.
        const qint64 minutes = groups.size() * kExtraBlockTimeMs / 60000;
        reasons.append(
            u"%1 %2: %3, к времени добавлено %4 %5."_s
                .arg(groups.size() == 1 ? u"Дополнительный блок из группы"_s : u"Дополнительные блоки из групп"_s,
                     blocks.join(u" и "_s), questionsWord(extras))
                .arg(minutes)
                .arg(plural(int(minutes), u"минута"_s, u"минуты"_s, u"минут"_s)));
        switch (exam.failReason()) {
        case FailReason::MistakeInExtras:
            reasons.append(u"Ошибка в дополнительном вопросе: ошибки в дополнительных вопросах не допускаются."_s);
            break;
        case FailReason::TimeOut:
            reasons.append(
                u"Время на дополнительные вопросы истекло; без ответа: %1."_s.arg(questionsWord(unanswered)));
            break;
        // Takes in a passed exam, one still running and an abandoned one; only the first gets a
        // line here.
        default:
            if (exam.outcome() == Outcome::Passed)
                reasons.append(u"Все дополнительные вопросы отвечены правильно."_s);
            break;
        }
    }
    return reasons;
}

} // namespace core::tickets
