#pragma once

namespace db {

// The engine a connection speaks to: the embedded file or a PostgreSQL server.
enum class Dialect { Sqlite, Postgres };

} // namespace db
