#pragma once

#include <sqlite3.h>
#include <string>

// Thin owners of SQLite's own handles, for the baselines that measure the engine without Qt and
// for loading fixtures quickly. Any failure throws std::runtime_error with the engine's message.
namespace bench {

class RawStatement {
public:
    RawStatement(sqlite3* db, const char* sql);
    ~RawStatement();
    RawStatement(const RawStatement&) = delete;
    RawStatement& operator=(const RawStatement&) = delete;

    // True while a row is there; false at the end.
    bool step();
    void reset();
    void bind(int index, long long value);
    void bind(int index, const std::string& text);
    sqlite3_stmt* handle() const { return m_stmt; }

private:
    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
};

class RawDatabase {
public:
    explicit RawDatabase(const std::string& file);
    ~RawDatabase();
    RawDatabase(const RawDatabase&) = delete;
    RawDatabase& operator=(const RawDatabase&) = delete;

    void exec(const char* sql);
    long long scalar(const char* sql);
    sqlite3* handle() const { return m_db; }

private:
    sqlite3* m_db = nullptr;
};

} // namespace bench
