#pragma once

#include <QtGlobal>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

// A stand-in for the test server on a TCP port of its own that passes every byte both ways, and
// on request ends the sessions it carries the way a server that shuts down ends them: the client
// gets the server's goodbye (FATAL, admin_shutdown) at once, and the connection is closed only
// `closeDelay` later, as by a backend that is still busy exiting. Connections made after that are
// passed on as before. New sessions may also be ended before they run anything, or refused. Server only: it reaches the
// server GAI_TEST_PG names.
class SessionEndingProxy {
public:
    explicit SessionEndingProxy(std::chrono::milliseconds closeDelay);
    ~SessionEndingProxy();
    SessionEndingProxy(const SessionEndingProxy&) = delete;
    SessionEndingProxy& operator=(const SessionEndingProxy&) = delete;

    quint16 port() const { return m_port; }

    // Sends every session open now its goodbye, and returns once they are sent; returns how many.
    int endSessions();

    // The next `count` sessions opened get their goodbye instead of their first statement: the
    // server took the connection and then shut down before it ran anything.
    void endNewSessionsAtFirstStatement(int count);
    // The next `count` sessions opened are refused as by a server starting up (FATAL,
    // cannot_connect_now) in answer to their startup message.
    void refuseNewSessions(int count);

private:
    void run();

    std::chrono::milliseconds m_closeDelay;
    int m_listener = -1;
    int m_wake[2] = {-1, -1};
    quint16 m_port = 0;
    std::thread m_thread;

    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_stop = false;
    int m_endsAsked = 0; // endSessions() calls so far
    int m_endsDone = 0;  // of those, the ones the proxy has carried out
    int m_lastEnded = 0; // sessions the last of them ended
    int m_endNew = 0;    // sessions still to be ended at their first statement
    int m_refuseNew = 0; // sessions still to be refused at their startup
};
