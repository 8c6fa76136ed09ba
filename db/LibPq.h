#pragma once

#include <libpq-fe.h>

// The few libpq calls the session makes itself, next to Qt's PostgreSQL driver. They are taken
// from the library at their first use, which comes only with a server: a program on the embedded
// engine never loads libpq, nor the TLS, Kerberos and LDAP libraries it brings, which would cost
// every start tens of milliseconds before the first window. By then the driver has loaded the
// library already. A library that cannot be found is a DatabaseError saying so.
namespace db::libpq {

ConnStatusType status(const PGconn* connection);
int consumeInput(PGconn* connection);
PGPing ping(const char* conninfo);

} // namespace db::libpq
