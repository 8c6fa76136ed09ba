/*
 * Looks up three libpq functions at run time and forwards each wrapper's call through the pointer
 * found. The wrappers reach the pointers through calls(), which fills one shared table under a
 * mutex; a failed load or lookup throws and leaves the table empty, so the next call tries again.
 */
#include "db/LibPq.h"

#include "db/Errors.h"

#include <QLibrary>
#include <QMutex>

using namespace Qt::StringLiterals;

namespace db::libpq {

namespace {

struct Calls {
    ConnStatusType (*status)(const PGconn*) = nullptr;
    int (*consumeInput)(PGconn*) = nullptr;
    PGPing (*ping)(const char*) = nullptr;
};

template <typename Function> void take(QLibrary& library, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(library.resolve(name));
    if (!function)
        throw DatabaseError(Text(QT_TRANSLATE_NOOP("db", "The PostgreSQL client library has no %1: %2"),
                                 {QString::fromLatin1(name), library.errorString()}));
}

// Resolved once per process, by whichever thread asks first.
const Calls& calls()
{
    static QMutex mutex;
    static Calls resolved;
    const QMutexLocker lock(&mutex);
    // The table is assigned whole, so a set ping means the other two are set as well.
    if (resolved.ping)
        return resolved;
    // libpq.so.5 on Linux, libpq.dll on Windows, libpq.5.dylib on macOS.
    QLibrary library(u"pq"_s, 5);
    // QLibrary's destructor does not unload the library, so the pointers outlive this local
    // object.
    if (!library.load()) {
        library.setFileName(u"libpq"_s);
        if (!library.load())
            throw DatabaseError(
                Text(QT_TRANSLATE_NOOP("db", "The PostgreSQL client library (libpq) cannot be loaded: %1"),
                     {library.errorString()}));
    }
    // Filled aside first: a throw from take() must not leave half a table behind.
    Calls found;
    take(library, "PQstatus", found.status);
    take(library, "PQconsumeInput", found.consumeInput);
    take(library, "PQping", found.ping);
    resolved = found;
    return resolved;
}

} // namespace

ConnStatusType status(const PGconn* connection)
{
    return calls().status(connection);
}

int consumeInput(PGconn* connection)
{
    return calls().consumeInput(connection);
}

PGPing ping(const char* conninfo)
{
    return calls().ping(conninfo);
}

} // namespace db::libpq
