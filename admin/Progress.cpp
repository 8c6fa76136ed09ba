/*
 * Draws one progress line by returning to the start of the line and writing over it. begun()
 * starts the clock for a step, advanced() redraws if enough time has passed, and finished() blanks
 * the line and stops the clock.
 */
#include "admin/Progress.h"

#include "admin/Command.h"

#include <QTextStream>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace admin {

namespace {

// Rewriting the line more often than this only costs time.
constexpr qint64 kRedrawMs = 100;

} // namespace

bool outputIsTerminal()
{
#ifdef Q_OS_WIN
    return _isatty(_fileno(stdout)) != 0;
#else
    return isatty(STDOUT_FILENO) != 0;
#endif
}

bool errorsAreTerminal()
{
#ifdef Q_OS_WIN
    return _isatty(_fileno(stderr)) != 0;
#else
    return isatty(STDERR_FILENO) != 0;
#endif
}

Progress::Progress(QTextStream& out, bool terminal) : m_out(out), m_terminal(terminal) {}

Progress::~Progress()
{
    finished();
}

void Progress::begun(const QString& label, qint64 total)
{
    finished();
    m_label = label;
    m_total = total;
    m_lastShownAt = -1;
    m_timer.start();
}

void Progress::advanced(qint64 done)
{
    if (!m_terminal || !m_timer.isValid())
        return;
    const qint64 now = m_timer.elapsed();
    // With the delay of 1000 ms and a draw at 1000, a call at 1050 is skipped unless done has
    // reached the total; one at 1100 draws.
    if (now < m_delay || (m_lastShownAt >= 0 && now - m_lastShownAt < kRedrawMs && done < m_total))
        return;
    m_lastShownAt = now;
    const QString line = Tr::tr("%1: %2 of %3").arg(m_label).arg(done).arg(m_total);
    // Padding to the previous width covers the tail of a longer line.
    m_out << u'\r' << line.leftJustified(m_shownWidth);
    m_out.flush();
    m_shownWidth = line.size();
}

void Progress::finished()
{
    if (m_shownWidth > 0) {
        m_out << u'\r' << QString(m_shownWidth, u' ') << u'\r';
        m_out.flush();
    }
    m_shownWidth = 0;
    // Until the next begun(), advanced() does nothing.
    m_timer.invalidate();
}

} // namespace admin
