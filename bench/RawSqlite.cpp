/*
 * Wraps SQLite connections and statements so that destructors release the handles and a failed
 * open, prepare, bind or step throws. A RawStatement borrows its connection and must be destroyed
 * before the RawDatabase, because sqlite3_close() refuses while a statement is unfinalized.
 */
#include "RawSqlite.h"

#include <stdexcept>

namespace bench {

namespace {

[[noreturn]] void fail(sqlite3* db, const char* what)
{
    throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(db));
}

} // namespace

RawStatement::RawStatement(sqlite3* db, const char* sql) : m_db(db)
{
    if (sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK)
        fail(db, sql);
}

RawStatement::~RawStatement()
{
    sqlite3_finalize(m_stmt);
}

bool RawStatement::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE)
        fail(m_db, sqlite3_sql(m_stmt));
    return false;
}

void RawStatement::reset()
{
    // Bindings stay in place; a failed step has already thrown by itself.
    sqlite3_reset(m_stmt);
}

void RawStatement::bind(int index, long long value)
{
    if (sqlite3_bind_int64(m_stmt, index, value) != SQLITE_OK)
        fail(m_db, "bind");
}

void RawStatement::bind(int index, const std::string& text)
{
    // SQLITE_TRANSIENT makes SQLite copy the text, so a temporary string may be passed.
    if (sqlite3_bind_text(m_stmt, index, text.data(), int(text.size()), SQLITE_TRANSIENT) != SQLITE_OK)
        fail(m_db, "bind");
}

RawDatabase::RawDatabase(const std::string& file)
{
    // Without the create flag a missing file is an error, not a new empty database.
    if (sqlite3_open_v2(file.c_str(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        const std::string message = m_db ? sqlite3_errmsg(m_db) : "out of memory";
        // A failed open can still leave a handle, and no destructor runs after a throwing
        // constructor; the message is copied first because closing invalidates it.
        sqlite3_close(m_db);
        throw std::runtime_error(file + ": " + message);
    }
    // The same patience as the program's own connection.
    sqlite3_busy_timeout(m_db, 10000);
}

RawDatabase::~RawDatabase()
{
    sqlite3_close(m_db);
}

void RawDatabase::exec(const char* sql)
{
    char* error = nullptr;
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = std::string(sql) + ": " + (error ? error : "error");
        sqlite3_free(error);
        throw std::runtime_error(message);
    }
}

long long RawDatabase::scalar(const char* sql)
{
    RawStatement s(m_db, sql);
    if (!s.step())
        throw std::runtime_error(std::string(sql) + ": no row");
    // Only the first row counts; a NULL there reads as 0.
    return sqlite3_column_int64(s.handle(), 0);
}

} // namespace bench
