#pragma once

#include "db/Settings.h"
#include "db/Text.h"

#include <QList>
#include <QString>
#include <QStringList>

// Where an alias's tables live. Without a file gai.conf (Settings.h) in the alias folder the alias
// is the embedded database in that folder. Several workstations share one PostgreSQL server
// instead when gai.conf holds a section named after the alias, for example:
//
//   [GAI]
//   DRIVER=POSTGRESQL
//   SERVICE=gai                 ; a service of the user's pg_service file, or:
//   HOST=db.office.local       ; or several servers, primary and standbys: db1.office,db2.office
//   PORT=5432                  ; one port for all of them, or one for each: 5432,5433
//   DATABASE=gai
//   USER=exam
//   LOCK_TIMEOUT=5             ; seconds a statement waits for a row another workstation holds
//   STATEMENT_TIMEOUT=30       ; seconds one statement of the program may run on the server
//
// A statement that waits longer for a lock, or runs longer, fails with a message saying that the
// record is being changed elsewhere, instead of freezing the window. LOCK_TIMEOUT also sets how
// long the embedded engine waits for another program writing the same file (a section with
// DRIVER=PARADOX may hold it); the other settings are the server's.
//
// With several servers the workstations connect to the one that accepts writes (libpq's multi-host
// form with target_session_attrs=read-write): after a failover the next operation finds the
// promoted standby.
//
// Passwords never stand in gai.conf: libpq reads them from its own password file (.pgpass)
// or the service file.
namespace db {

struct EngineConfig {
    enum class Driver { Embedded, Postgres };

    Driver driver = Driver::Embedded;
    QString file; // the gai.conf that chose the engine; empty when there is none
    QString service;
    QString host;     // one server, or several separated by commas
    int port = 0;     // the port of every server; 0: libpq's default, or one port per server below
    QList<int> ports; // one per server of `host`, when PORT lists several
    QString database;
    QString user;
    int lockTimeoutSeconds = 5;
    int statementTimeoutSeconds = 30;

    // The servers `host` lists; one entry for one server.
    QStringList hosts() const;
    // The port as libpq takes it: one number, or one per server separated by commas; empty for
    // the default.
    QString portText() const;

    // Where the connection points, for messages: "PostgreSQL database gai on db.office.local:5432".
    Text description() const;
};

// The engine of an alias, from the section of the settings file named after it; the embedded
// database in the folder when there is none. The section given twice, an unknown key or driver, a
// key given twice or without a value, a bad port or timeout, connection settings for the embedded
// engine or a password is a DatabaseError naming the file and the line.
EngineConfig engineConfig(const SettingsFile& file, const QString& alias);

// The engine of an alias from gai.conf in its folder (readSettings: read once; a damaged file is
// reported at every call).
EngineConfig readEngineConfig(const QString& folder, const QString& alias);

} // namespace db
