#pragma once

#include "core/FileOperation.h"

#include <QElapsedTimer>
#include <QString>

class QTextStream;

namespace admin {

// Whether standard output is a terminal: progress is shown only there.
bool outputIsTerminal();
// Whether standard error is a terminal: a refused import's problems are cut short there.
bool errorsAreTerminal();

// One line of progress on a terminal ("Hashing passwords: 1200 of 5000"), rewritten in place. It
// appears only when the work has taken longer than a second, and never when `terminal` is false
// (output to a pipe or a file stays free of it).
class Progress : public core::Progress {
public:
    Progress(QTextStream& out, bool terminal);
    ~Progress() override;
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    // Exists for tests: the delay before the line appears (a second by default).
    void setDelay(qint64 milliseconds) { m_delay = milliseconds; }

private:
    void begun(const QString& label, qint64 total) override;
    void advanced(qint64 done) override;
    // Ends the step; a line that was shown is cleared.
    void finished() override;

    QTextStream& m_out;
    bool m_terminal;
    QElapsedTimer m_timer;
    QString m_label;
    qint64 m_total = 0;
    qint64 m_delay = 1000;
    qsizetype m_shownWidth = 0;
    qint64 m_lastShownAt = -1;
};

} // namespace admin
