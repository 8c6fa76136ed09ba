#pragma once

#include "core/FileOperation.h"

#include <QStringList>

namespace core {

// Hashes every password at the program's strength (db::passwords) on every core, or on `threads`
// of them: hashing is slow on purpose, and libsodium is safe to call from several threads. The
// result is in the order of `passwords`. Progress is one step, "Hashing passwords", told on the
// calling thread. A failure of any hash is raised (as db::Error) once the others have stopped; so
// is Cancelled, when a stop is asked for.
QStringList hashPasswords(const QStringList& passwords, Progress& progress, int threads = 0);

} // namespace core
