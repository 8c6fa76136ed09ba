#pragma once

class QWidget;

namespace forms {

// The frame as a window outside the six sees it: a place to show itself as a work window. The
// main window is the one host; a window given it needs no global to reach the frame.
class WorkWindowHost {
public:
    // Makes the window a maximized child of the frame, the active one. The frame keeps it from
    // then on: its close button minimizes it, as it does the work windows'.
    virtual void showWorkWindow(QWidget* window) = 0;

protected:
    ~WorkWindowHost() = default;
};

} // namespace forms
