#pragma once

#include "core/FileOperation.h"

#include <QString>
#include <memory>

class QProgressDialog;
class QWidget;

namespace office {

// A long operation's progress in a window: a bar with the desk's own words for the work and a
// "Отмена" button that stops it (the operation then throws core::Cancelled). Shown only once the
// work takes longer than a moment.
class ProgressWindow : public core::Progress {
public:
    ProgressWindow(QWidget* parent, const QString& text);
    ~ProgressWindow() override;

    // Exists for tests: how long the work runs before the window shows (half a second). Shown at
    // once, it lets its events through from the first step on, so a test can press "Отмена" in
    // the middle of the work.
    static void setShownAfter(int milliseconds);

protected:
    void begun(const QString& step, qint64 total) override;
    void advanced(qint64 done) override;
    void finished() override;
    bool stopRequested() const override;

private:
    std::unique_ptr<QProgressDialog> m_dialog;
    double m_scale = 1;
};

} // namespace office
