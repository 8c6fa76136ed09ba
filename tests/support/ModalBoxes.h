#pragma once

#include <QList>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <functional>

// Driving modal boxes and nested message loops without a person: a timer started before the
// loop fires inside it, looks at what is on the screen and acts.

// What a real message box looked like, and what the key pressed in it answered.
struct SeenBox {
    bool seen = false;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString caption;
    QString text;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    QString defaultText;
    QStringList buttonTexts;
};

// Runs an action that shows a real message box; records the box and presses `key` in it. A box
// the key does not close is closed by the poller, so a wrong answer fails instead of hanging.
SeenBox whileBoxIsShown(int key, const std::function<void()>& action);

// Runs a message loop with a script acting at its steps: each step waits until its condition
// holds, then acts, in order. The deadline only keeps a broken program from hanging the test
// run: it ends the loop with exit code 99.
class ScriptedRun {
public:
    ScriptedRun& when(std::function<bool()> ready, std::function<void()> act);

    // Runs `loop` (the program's own, or QApplication::exec) until it returns. True when the
    // loop ended by itself after every step had acted.
    bool run(const std::function<int()>& loop, int deadlineMs = 30000);

    int exitCode() const { return m_exitCode; }
    bool timedOut() const { return m_timedOut; }

private:
    struct Step {
        std::function<bool()> ready;
        std::function<void()> act;
    };
    void step();

    QList<Step> m_steps;
    qsizetype m_next = 0;
    bool m_busy = false;
    bool m_timedOut = false;
    int m_exitCode = -1;
};
