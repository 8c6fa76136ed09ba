#pragma once

#include "db/RowStatements.h"

#include <QList>
#include <QVariant>
#include <list>
#include <memory>
#include <unordered_map>

namespace db {

// The rows of one open result, held as pages of consecutive rows by position and read on demand,
// so a large result costs only the pages that are looked at. The most recently used pages are
// kept; older ones are read again when needed. A page is read by key from a neighbouring page
// where one is held, which costs the same anywhere in the table, and otherwise from whichever end
// of the result is nearer.
class RowPages {
public:
    using Row = QVariantList;

    // One read of a page: the rows ordered by key, after the condition's values (see
    // rowsql::PageRead for what each kind binds).
    struct Request {
        rowsql::PageRead kind = rowsql::PageRead::AscendingFrom;
        QVariant key; // AfterKey, BeforeKey
        int limit = 0;
        int offset = 0; // AscendingFrom, DescendingFrom
    };

    // Reads pages for the cache from the engine. `rows` arrives holding the rows of a page given
    // up (or none), which the reader may fill again; it leaves in `rows` exactly the rows read, in
    // the order the read gives them: for DescendingFrom and BeforeKey the last row first. Engine
    // errors are thrown.
    class Reader {
    public:
        virtual ~Reader() = default;
        virtual void read(const Request& request, QList<Row>& rows) = 0;
    };

    // About the rows a maximized work window shows: the first screen costs one read of the rows
    // it shows, and reading a whole result costs one statement per screen.
    static constexpr int kPageSize = 40;
    // Several screens around the places looked at last. Few enough that the rows held stay in
    // the processor's cache while a result is read through; a page given up is read again by key
    // from its neighbour at the cost of one statement.
    static constexpr size_t kMaxPages = 16;

    explicit RowPages(int pageSize = kPageSize, size_t maxPages = kMaxPages);

    // The reader of the open result; none when closed.
    void setReader(std::unique_ptr<Reader> reader);
    // Forgets every page held; the result now holds `count` rows.
    void reset(int count);
    int count() const { return m_count; }

    // The row at `index`, or nullptr outside the result or where its page came back short of it
    // (rows removed elsewhere since the count was taken).
    const Row* row(int index);
    // Puts a row read afresh in place of the one held at `index`; nothing when its page is not held.
    void replace(int index, const Row& row);

    // Rows read from the reader since clearFetched().
    qint64 fetched() const { return m_fetched; }
    void clearFetched() { m_fetched = 0; }
    size_t pagesHeld() const { return m_pages.size(); }

private:
    struct Page {
        QList<Row> rows;
    };

    const Page& page(int pageIndex);
    void read(int pageIndex, Page& page);

    int m_pageSize;
    size_t m_maxPages;
    int m_count = 0;
    qint64 m_fetched = 0;
    std::unique_ptr<Reader> m_reader;
    std::unordered_map<int, Page> m_pages;
    std::list<int> m_lru; // most recently used first
    // The page used last: rows are mostly read one after another from the same page.
    int m_lastIndex = -1;
    const Page* m_last = nullptr;
};

} // namespace db
