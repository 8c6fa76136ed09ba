#include "SessionEndingProxy.h"

#include "TestEngine.h"

#include <QByteArray>
#include <QtEndian>
#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// A FATAL ErrorResponse as a backend sends it before it ends the session.
QByteArray fatal(const char* code, const char* text)
{
    QByteArray fields;
    const auto field = [&](char type, const char* value) {
        fields += type;
        fields += value;
        fields += '\0';
    };
    field('S', "FATAL");
    field('V', "FATAL");
    field('C', code);
    field('M', text);
    fields += '\0';
    QByteArray message(1, 'E');
    char length[4];
    qToBigEndian<quint32>(quint32(fields.size() + 4), length);
    message.append(length, 4);
    return message + fields;
}

// What a backend sends its session when the server shuts down.
QByteArray goodbye()
{
    return fatal("57P01", "terminating connection due to administrator command");
}

// What a server starting up answers a new session.
QByteArray startingUp()
{
    return fatal("57P03", "the database system is starting up");
}

// A connection to the test server: its Unix socket when GAI_TEST_PG names a folder, else TCP.
int connectToServer()
{
    const QMap<QString, QString> p = testengine::serverParams();
    const QString host = p.value(u"host"_s, u"/tmp"_s);
    const quint16 port = quint16(p.value(u"port"_s, u"5432"_s).toUInt());
    int fd = -1;
    if (host.startsWith(u'/')) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray path = (host + u"/.s.PGSQL.%1"_s.arg(port)).toLocal8Bit();
        if (size_t(path.size()) >= sizeof address.sun_path)
            qFatal("the server's socket path is too long: %s", path.constData());
        std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
        fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
            return fd;
    } else {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        if (::inet_pton(AF_INET, host.toLatin1().constData(), &address.sin_addr) != 1)
            qFatal("SessionEndingProxy takes a Unix socket folder or an IPv4 address, not %s", qPrintable(host));
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
            return fd;
    }
    if (fd >= 0)
        ::close(fd);
    return -1;
}

bool writeAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t written = ::send(fd, data, size, MSG_NOSIGNAL);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= size_t(written);
    }
    return true;
}

// Reads what `from` has and writes it to `to`; false when `from` is closed or either fails. With
// no `to`, what was read is dropped.
bool pass(int from, int to)
{
    char buffer[65536];
    const ssize_t got = ::recv(from, buffer, sizeof buffer, 0);
    if (got <= 0)
        return got < 0 && errno == EINTR;
    return to < 0 || writeAll(to, buffer, size_t(got));
}

struct Carried {
    int client = -1;
    int server = -1; // -1 once the session was ended
    std::chrono::steady_clock::time_point closeAt;
    bool endAtFirstStatement = false;
    bool refuseAtStartup = false;
    bool started = false; // the client's startup message has passed
    QByteArray startup;   // the client's untyped opening messages read so far
};

// Protocol 3.0's StartupMessage code; before it come untyped requests (SSL, GSS encryption) the
// server answers with one byte.
constexpr quint32 kStartupCode = 196608;

// Follows the client's untyped opening messages (a 4-byte length, then a 4-byte code) to the
// startup message, after which every message the client sends is typed.
void followStartup(Carried& c, const char* data, size_t size)
{
    c.startup.append(data, qsizetype(size));
    while (!c.started && c.startup.size() >= 8) {
        const quint32 length = qFromBigEndian<quint32>(c.startup.constData());
        if (length < 8 || quint32(c.startup.size()) < length)
            return;
        c.started = qFromBigEndian<quint32>(c.startup.constData() + 4) == kStartupCode;
        c.startup.remove(0, qsizetype(length));
    }
}

void closeBoth(Carried& c)
{
    if (c.client >= 0)
        ::close(c.client);
    if (c.server >= 0)
        ::close(c.server);
    c.client = c.server = -1;
}

// Ends a session as a server that shuts down does: the goodbye now, the close `closeDelay` later.
void endSession(Carried& c, const QByteArray& bye, std::chrono::milliseconds closeDelay)
{
    ::close(c.server);
    c.server = -1;
    writeAll(c.client, bye.constData(), size_t(bye.size()));
    c.closeAt = std::chrono::steady_clock::now() + closeDelay;
}

// Passes on what the client sent, following its startup; a session to be ended at its first
// statement gets its goodbye instead of that statement, one to be refused the server's "starting
// up" instead of its startup. False when the client closed or a write failed.
bool passFromClient(Carried& c, const QByteArray& bye, std::chrono::milliseconds closeDelay)
{
    char buffer[65536];
    const ssize_t got = ::recv(c.client, buffer, sizeof buffer, 0);
    if (got <= 0)
        return got < 0 && errno == EINTR;
    if (c.started && c.endAtFirstStatement && buffer[0] != 'p') { // 'p': a password, still signing in
        endSession(c, bye, closeDelay);
        return true;
    }
    if (!c.started) {
        followStartup(c, buffer, size_t(got));
        if (c.started && c.refuseAtStartup) {
            endSession(c, startingUp(), std::chrono::milliseconds(0));
            return true;
        }
    }
    return writeAll(c.server, buffer, size_t(got));
}

} // namespace

SessionEndingProxy::SessionEndingProxy(std::chrono::milliseconds closeDelay) : m_closeDelay(closeDelay)
{
    m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(m_listener, 16) != 0 ||
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0 || ::pipe(m_wake) != 0)
        qFatal("SessionEndingProxy: %s", std::strerror(errno));
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { run(); });
}

SessionEndingProxy::~SessionEndingProxy()
{
    {
        const std::lock_guard lock(m_lock);
        m_stop = true;
    }
    (void)::write(m_wake[1], "x", 1);
    m_thread.join();
    ::close(m_listener);
    ::close(m_wake[0]);
    ::close(m_wake[1]);
}

void SessionEndingProxy::endNewSessionsAtFirstStatement(int count)
{
    const std::lock_guard lock(m_lock);
    m_endNew = count;
}

void SessionEndingProxy::refuseNewSessions(int count)
{
    const std::lock_guard lock(m_lock);
    m_refuseNew = count;
}

int SessionEndingProxy::endSessions()
{
    std::unique_lock lock(m_lock);
    const int asked = ++m_endsAsked;
    (void)::write(m_wake[1], "x", 1);
    m_changed.wait(lock, [&] { return m_endsDone >= asked; });
    return m_lastEnded;
}

void SessionEndingProxy::run()
{
    std::vector<Carried> carried;
    const QByteArray bye = goodbye();
    for (;;) {
        {
            const std::lock_guard lock(m_lock);
            if (m_stop)
                break;
            if (m_endsDone < m_endsAsked) {
                int ended = 0;
                for (Carried& c : carried) {
                    if (c.server < 0)
                        continue;
                    endSession(c, bye, m_closeDelay);
                    ++ended;
                }
                m_endsDone = m_endsAsked;
                m_lastEnded = ended;
                m_changed.notify_all();
            }
        }

        std::vector<pollfd> polled{{m_listener, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        for (const Carried& c : carried) {
            polled.push_back({c.client, POLLIN, 0});
            polled.push_back({c.server, POLLIN, 0}); // a negative descriptor is left out
        }
        if (::poll(polled.data(), nfds_t(polled.size()), 20) < 0 && errno != EINTR)
            qFatal("SessionEndingProxy: poll: %s", std::strerror(errno));

        if (polled[1].revents & POLLIN) {
            char drained[64];
            (void)::read(m_wake[0], drained, sizeof drained);
        }
        for (size_t i = 0; i < carried.size(); ++i) {
            Carried& c = carried[i];
            const short fromClient = polled[2 + 2 * i].revents;
            const short fromServer = polled[3 + 2 * i].revents;
            if (c.server < 0) {
                // Ended: what the client still sends goes nowhere, and the close comes late.
                if ((fromClient && !pass(c.client, -1)) || std::chrono::steady_clock::now() >= c.closeAt)
                    closeBoth(c);
                continue;
            }
            if (fromClient && !passFromClient(c, bye, m_closeDelay))
                closeBoth(c);
            else if (fromServer && c.server >= 0 && !pass(c.server, c.client))
                closeBoth(c);
        }
        std::erase_if(carried, [](const Carried& c) { return c.client < 0; });

        if (polled[0].revents & POLLIN) {
            const int client = ::accept(m_listener, nullptr, nullptr);
            if (client >= 0) {
                const int server = connectToServer();
                if (server < 0) {
                    ::close(client);
                } else {
                    const std::lock_guard lock(m_lock);
                    carried.push_back({client, server, {}, m_endNew > 0, m_refuseNew > 0, false, {}});
                    m_endNew = std::max(m_endNew - 1, 0);
                    m_refuseNew = std::max(m_refuseNew - 1, 0);
                }
            }
        }
    }
    for (Carried& c : carried)
        closeBoth(c);
}
