/*
 * A 5 ms timer is started before a blocking call, so its slot runs inside whatever event loop that
 * call spins. One function records a message box and presses a key in it; the class walks a list
 * of condition and action pairs. The blocking call's return ends the polling.
 */
#include "ModalBoxes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

SeenBox whileBoxIsShown(int key, const std::function<void()>& action)
{
    SeenBox seen;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        // A box found after the first was recorded is closed with -1, unrecorded, whether the key
        // failed or the action opened another.
        if (seen.seen) {
            box->done(-1);
            return;
        }
        seen.seen = true;
        seen.icon = box->icon();
        seen.caption = box->windowTitle();
        seen.text = box->text();
        seen.buttons = box->standardButtons();
        for (QAbstractButton* b : box->buttons())
            seen.buttonTexts.append(b->text());
        seen.buttonTexts.sort();
        if (QPushButton* b = box->defaultButton()) {
            seen.defaultButton = box->standardButton(b);
            seen.defaultText = b->text();
        }
        QTest::keyClick(box, Qt::Key(key));
    });
    poll.start();
    action();
    return seen;
}

ScriptedRun& ScriptedRun::when(std::function<bool()> ready, std::function<void()> act)
{
    m_steps.append({std::move(ready), std::move(act)});
    return *this;
}

// Neither m_next nor m_timedOut is reset, so one object serves one run.
bool ScriptedRun::run(const std::function<int()>& loop, int deadlineMs)
{
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [this] { step(); });
    poll.start();
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, [this] {
        m_timedOut = true;
        QCoreApplication::exit(99);
    });
    deadline.start(deadlineMs);
    m_exitCode = loop();
    if (m_timedOut)
        qWarning("the loop did not end; steps done: %d of %d", int(m_next), int(m_steps.size()));
    return !m_timedOut && m_next == m_steps.size();
}

void ScriptedRun::step()
{
    // A step that opens a nested loop (a modal box) must not be entered again from inside it.
    if (m_busy || m_next >= m_steps.size() || !m_steps[m_next].ready())
        return;
    m_busy = true;
    // Advanced before acting, so a step stuck in its action counts as done in the timeout warning.
    const qsizetype current = m_next++;
    m_steps[current].act();
    m_busy = false;
}
