// gai-bench-mapwait TITLE PROGRAM [ARGS...]
//
// Starts PROGRAM and prints the milliseconds until the X server maps a top-level window titled
// exactly TITLE, then ends the program. The server reports the map as an event the moment it
// happens; `xdotool search --sync` instead looks again every half second, which would hide
// every difference below that.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Tries the UTF-8 _NET_WM_NAME first and falls back to WM_NAME, whatever type that is stored as.
// Gives an empty string when neither holds text.
std::string titleOf(Display* display, Window window)
{
    const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    for (const auto& [property, type] :
         {std::pair{netName, utf8}, std::pair{Atom(XA_WM_NAME), Atom(AnyPropertyType)}}) {
        Atom actualType = None;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        // The length counts 32-bit units, so at most 4096 bytes of a title are read.
        if (XGetWindowProperty(display, window, property, 0, 1024, False, type, &actualType, &format, &items, &after,
                               &data) == Success &&
            data) {
            std::string title(reinterpret_cast<char*>(data), items);
            XFree(data);
            if (!title.empty())
                return title;
        }
    }
    return {};
}

// Waits after the signal until the child is gone, which also reaps it, so the program is no longer
// running when this one exits.
void end(pid_t child)
{
    kill(child, SIGTERM);
    int status = 0;
    waitpid(child, &status, 0);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: gai-bench-mapwait TITLE PROGRAM [ARGS...]\n");
        return 2;
    }
    const std::string title = argv[1];
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "gai-bench-mapwait: no X display\n");
        return 2;
    }
    const Window root = DefaultRootWindow(display);
    // Must come before the fork, with the XSync: once the server has handled the request, even a
    // very quick program cannot map its window unnoticed.
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);

    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        // The clock is already running, so the fork and the exec are part of the figure.
        execvp(argv[2], argv + 2);
        std::perror(argv[2]);
        // Leaves the child without running the exit handlers it copied from the parent, which
        // still uses the X connection.
        _exit(127);
    }

    // Windows created but not yet mapped are watched for their title too: it may come later.
    const int fd = ConnectionNumber(display);
    for (;;) {
        // Empties Xlib's own queue before the poll below: events already read from the socket
        // would not wake it. XPending also sends the XSelectInput requests made in this loop.
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            Window window = None;
            if (event.type == CreateNotify) {
                XSelectInput(display, event.xcreatewindow.window, PropertyChangeMask);
            } else if (event.type == MapNotify) {
                window = event.xmap.window;
            } else if (event.type == PropertyNotify) {
                // A title set after mapping arrives here. The window counts only once it is
                // viewable; one that is still unmapped is checked again at its MapNotify.
                XWindowAttributes attributes;
                if (XGetWindowAttributes(display, event.xproperty.window, &attributes) &&
                    attributes.map_state == IsViewable)
                    window = event.xproperty.window;
            }
            if (window != None && titleOf(display, window) == title) {
                const auto elapsed = std::chrono::steady_clock::now() - start;
                std::printf("%.2f\n", std::chrono::duration<double, std::milli>(elapsed).count());
                end(child);
                XCloseDisplay(display);
                return 0;
            }
        }
        if (std::chrono::steady_clock::now() - start > std::chrono::seconds(30)) {
            std::fprintf(stderr, "gai-bench-mapwait: no window \"%s\" within 30 s\n", title.c_str());
            end(child);
            XCloseDisplay(display);
            return 1;
        }
        int status = 0;
        // Checked after the events are drained, so a window shown just before the exit still
        // counts. This waitpid has reaped the child, hence no call to end().
        if (waitpid(child, &status, WNOHANG) == child) {
            std::fprintf(stderr, "gai-bench-mapwait: %s ended before showing \"%s\"\n", argv[2], title.c_str());
            XCloseDisplay(display);
            return 1;
        }
        // An event ends the wait at once; the 100 ms only bound how late the child's exit or the
        // time limit is noticed.
        pollfd p{fd, POLLIN, 0};
        poll(&p, 1, 100);
    }
}
