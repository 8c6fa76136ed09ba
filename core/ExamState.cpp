#include "core/ExamState.h"

namespace core {
void ExamState::start()
{
    m_count = 0;
    m_running = true;
}

void ExamState::answer(int checked, int rightAnswer)
{
    if (checked != 0)
        m_chosen = checked;
    if (m_chosen == rightAnswer)
        ++m_count;
}

void ExamState::finish()
{
    m_running = false;
}

} // namespace core
