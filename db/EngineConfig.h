#pragma once

#include <QString>

// Where an alias's tables live. Without a file gai.conf in the alias folder the alias is the
// embedded database in that folder. Several workstations share one PostgreSQL server instead
// when gai.conf holds a section named after the alias, for example:
//
//   [GAI]
//   DRIVER=POSTGRESQL
//   SERVICE=gai                 ; a service of the user's pg_service file, or:
//   HOST=db.office.local
//   PORT=5432
//   DATABASE=gai
//   USER=exam
//
// Passwords never stand in gai.conf: libpq reads them from its own password file (.pgpass)
// or the service file.
namespace db {

struct EngineConfig {
    enum class Driver { Embedded, Postgres };

    Driver driver = Driver::Embedded;
    QString file; // the gai.conf that chose the engine; empty when there is none
    QString service;
    QString host;
    int port = 0; // 0: libpq's default
    QString database;
    QString user;

    // Where the connection points, for messages: "PostgreSQL database gai on db.office.local:5432".
    QString description() const;
};

QString engineConfigFileName();

// Reads the engine of an alias from gai.conf in its folder. A file that cannot be read or
// decoded, a line that is neither a [section], a comment (";" or "#") nor KEY=VALUE, an unknown
// key or driver, a bad port or a password is a DatabaseError naming the file and the line.
EngineConfig readEngineConfig(const QString& folder, const QString& alias);

} // namespace db
