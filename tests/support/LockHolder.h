#pragma once

#include "TempDatabase.h"

#include <QString>

// Another workstation that holds what a test's workstation wants to write, in a transaction left
// open until release() (or the end of the holder): on the server a row lock (SELECT ... FOR
// UPDATE) or a lock on the whole table, as an administrative statement takes it; on the embedded
// engine the file's write lock (BEGIN IMMEDIATE), which every write waits for.
class LockHolder {
public:
    enum class Hold {
        Row,        // the user row with this login
        TableWrite, // the user table against writes; reading it still works
        TableAll,   // the user table against reads as well (server only)
        Questions,  // the question table against writes; reading it still works
    };

    LockHolder(const TempDatabase& database, Hold hold, const QString& login = {});
    ~LockHolder();
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

    void release();

private:
    QString m_name;
    bool m_open = false;
};

// Lets every workstation registered on the database's folder from now on give up waiting for a
// lock after `seconds` (LOCK_TIMEOUT in gai.conf), plus any further settings in `more`: keeps a
// test of a locked row quick.
void setLockTimeout(const TempDatabase& database, int seconds, const QString& more = {});
