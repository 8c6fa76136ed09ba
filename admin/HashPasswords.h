#pragma once

#include <QStringList>
#include <functional>

namespace admin {

// Hashes every password at the program's strength (db::passwords), on every core: hashing is slow
// on purpose, and libsodium is safe to call from several threads. The result is in the order of
// `passwords`. `progress` is called on the calling thread with the number hashed so far, at least
// once at the end. A failure of any hash is raised (as db::Error) after the other threads stopped.
QStringList hashPasswords(const QStringList& passwords, const std::function<void(qsizetype done)>& progress = {},
                          int threads = 0);

} // namespace admin
