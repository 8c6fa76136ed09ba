/*
 * Turns a row position into a row by way of a bounded set of pages. row() splits the index into
 * page and offset, page() finds the page or has read() fetch it, and read() picks the request and
 * reverses rows that arrive last first. m_pages, m_lru and m_last describe the same pages and must
 * change together. Setting a reader leaves the count at 0, so reset() with the real count has to
 * follow before row() returns anything.
 */
#include "db/RowPages.h"

#include <algorithm>

namespace db {

using rowsql::PageRead;

RowPages::RowPages(int pageSize, size_t maxPages) : m_pageSize(pageSize), m_maxPages(std::max<size_t>(1, maxPages)) {}

void RowPages::setReader(std::unique_ptr<Reader> reader)
{
    reset(0);
    m_reader = std::move(reader);
}

void RowPages::reset(int count)
{
    m_pages.clear();
    m_lru.clear();
    m_lastIndex = -1;
    m_last = nullptr;
    m_count = count;
}

// The pointer leads into a held page, which a later call for another page may give up, so it must
// not be kept. With 40 rows a page, index 85 is offset 5 of page 2.
const RowPages::Row* RowPages::row(int index)
{
    if (index < 0 || index >= m_count)
        return nullptr;
    const Page& p = page(index / m_pageSize);
    const int offset = index % m_pageSize;
    return offset < p.rows.size() ? &p.rows.at(offset) : nullptr;
}

void RowPages::replace(int index, const Row& row)
{
    const auto p = m_pages.find(index / m_pageSize);
    if (p != m_pages.end() && index % m_pageSize < p->second.rows.size())
        p->second.rows[index % m_pageSize] = row;
}

const RowPages::Page& RowPages::page(int pageIndex)
{
    // Leaving m_lru alone is right here, as the page used last is already at its front.
    if (pageIndex == m_lastIndex)
        return *m_last;
    auto found = m_pages.find(pageIndex);
    if (found != m_pages.end()) {
        if (m_lru.front() != pageIndex) {
            m_lru.remove(pageIndex);
            m_lru.push_front(pageIndex);
        }
    } else {
        Page fresh;
        // Filled before it is inserted, so a reader that throws leaves no half-read page behind.
        read(pageIndex, fresh);
        m_lru.push_front(pageIndex);
        found = m_pages.emplace(pageIndex, std::move(fresh)).first;
        while (m_lru.size() > m_maxPages) {
            m_pages.erase(m_lru.back());
            m_lru.pop_back();
        }
    }
    m_lastIndex = pageIndex;
    m_last = &found->second;
    return found->second;
}

void RowPages::read(int pageIndex, Page& page)
{
    const int from = pageIndex * m_pageSize;
    const int to = std::min(m_count, from + m_pageSize);
    const int wanted = to - from;
    if (wanted <= 0 || !m_reader)
        return;

    const auto before = m_pages.find(pageIndex - 1);
    const auto after = m_pages.find(pageIndex + 1);
    Request request;
    request.limit = wanted;
    // A page that came back short does not end where the next one starts.
    if (before != m_pages.end() && before->second.rows.size() == m_pageSize) {
        request.kind = PageRead::AfterKey;
        request.key = before->second.rows.constLast().at(schema::kKeyColumn);
    } else if (after != m_pages.end() && !after->second.rows.isEmpty()) {
        request.kind = PageRead::BeforeKey;
        request.key = after->second.rows.constFirst().at(schema::kKeyColumn);
    } else if (from <= m_count / 2) {
        request.kind = PageRead::AscendingFrom;
        request.offset = from;
    } else {
        request.kind = PageRead::DescendingFrom;
        // Of 200 rows, page 3 covers 120 to 159, so a read from the end skips the 40 rows after
        // it.
        request.offset = m_count - to;
    }
    // The least recently used page makes room now, and its rows are handed to the reader to be
    // filled again, so their text keeps its memory instead of being freed and allocated anew.
    if (m_pages.size() >= m_maxPages) {
        // The request's key was copied above because the page dropped here may be the neighbour it
        // came from.
        const int dropped = m_lru.back();
        const auto d = m_pages.find(dropped);
        page.rows = std::move(d->second.rows);
        m_pages.erase(d);
        m_lru.pop_back();
        if (dropped == m_lastIndex) {
            m_lastIndex = -1;
            m_last = nullptr;
        }
    }
    page.rows.reserve(wanted);
    m_reader->read(request, page.rows);
    m_fetched += page.rows.size();
    if (request.kind == PageRead::DescendingFrom || request.kind == PageRead::BeforeKey)
        std::reverse(page.rows.begin(), page.rows.end());
}

} // namespace db
