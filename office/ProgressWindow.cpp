#include "office/ProgressWindow.h"

#include <QCoreApplication>
#include <QProgressDialog>

using namespace Qt::StringLiterals;

namespace office {

namespace {

int g_shownAfter = 500;

} // namespace

void ProgressWindow::setShownAfter(int milliseconds)
{
    g_shownAfter = milliseconds;
}

ProgressWindow::ProgressWindow(QWidget* parent, const QString& text)
    : m_dialog(std::make_unique<QProgressDialog>(text, u"Отмена"_s, 0, 0, parent))
{
    m_dialog->setObjectName(u"progressWindow"_s);
    m_dialog->setAccessibleName(text);
    m_dialog->setWindowTitle(text);
    m_dialog->setWindowModality(Qt::WindowModal);
    m_dialog->setMinimumDuration(g_shownAfter);
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
}

ProgressWindow::~ProgressWindow() = default;

void ProgressWindow::begun(const QString& step, qint64 total)
{
    // The bar's own words for what it counts, in the operation's terms ("Writing questions").
    m_dialog->setAccessibleDescription(step);
    // The bar counts in int: a total beyond it is shown scaled.
    m_scale = total > 1'000'000 ? double(total) / 1'000'000 : 1;
    m_dialog->setRange(0, int(double(total) / m_scale));
    m_dialog->setValue(0);
}

void ProgressWindow::advanced(qint64 done)
{
    // setValue lets the dialog's own events through while it is shown (the "Отмена" button).
    m_dialog->setValue(int(double(done) / m_scale));
}

void ProgressWindow::finished()
{
    m_dialog->reset();
}

bool ProgressWindow::stopRequested() const
{
    return m_dialog->wasCanceled();
}

} // namespace office
