// The page cache alone, over a fake reader that answers each kind of read from a list of rows and
// records what it was asked: which read a jump makes, how many pages stay held, and what a page
// that came back short (rows removed elsewhere) gives.
#include "db/Errors.h"
#include "db/RowPages.h"

#include <QTest>

using namespace Qt::StringLiterals;
using db::RowPages;
using db::rowsql::PageRead;

Q_DECLARE_METATYPE(db::rowsql::PageRead)

namespace {

constexpr int kPage = 4;

// Rows (key, text) with keys 10, 20, 30, ... so that a key is never mistaken for a position.
class FakeReader : public RowPages::Reader {
public:
    explicit FakeReader(int rows)
    {
        for (int i = 0; i < rows; ++i)
            keys.append(10 * (i + 1));
    }

    void read(const RowPages::Request& r, QList<RowPages::Row>& rows) override
    {
        requests.append(r);
        rows.clear(); // rows of a page given up are not reused here
        if (failNext) {
            failNext = false;
            throw db::DatabaseError(u"disk gone"_s);
        }
        QList<qint64> picked;
        switch (r.kind) {
        case PageRead::AscendingFrom:
            picked = keys.mid(r.offset, r.limit);
            break;
        case PageRead::DescendingFrom:
            for (qsizetype i = keys.size() - 1 - r.offset; i >= 0 && picked.size() < r.limit; --i)
                picked.append(keys.at(i));
            break;
        case PageRead::AfterKey:
            for (qint64 k : keys)
                if (k > r.key.toLongLong() && picked.size() < r.limit)
                    picked.append(k);
            break;
        case PageRead::BeforeKey:
            for (qsizetype i = keys.size() - 1; i >= 0 && picked.size() < r.limit; --i)
                if (keys.at(i) < r.key.toLongLong())
                    picked.append(keys.at(i));
            break;
        }
        for (qint64 k : picked)
            rows.append({k, u"row %1"_s.arg(k)});
    }

    QList<qint64> keys;
    QList<RowPages::Request> requests;
    bool failNext = false;
};

struct Cache {
    explicit Cache(int rows, size_t maxPages = 8) : pages(kPage, maxPages)
    {
        auto owned = std::make_unique<FakeReader>(rows);
        reader = owned.get();
        pages.setReader(std::move(owned));
        pages.reset(rows);
    }
    qint64 keyAt(int index)
    {
        const RowPages::Row* row = pages.row(index);
        return row ? row->at(0).toLongLong() : -1;
    }
    RowPages pages;
    FakeReader* reader = nullptr;
};

} // namespace

class TestRowPages : public QObject {
    Q_OBJECT

private slots:
    // A jump into a result with nothing held reads from the nearer end; the rows come back in
    // key order either way.
    void jumpReadsFromTheNearerEnd_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("index");
        QTest::addColumn<PageRead>("kind");
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("limit");

        QTest::newRow("first row") << 100 << 0 << PageRead::AscendingFrom << 0 << kPage;
        QTest::newRow("first half") << 100 << 45 << PageRead::AscendingFrom << 44 << kPage;
        QTest::newRow("page starting at the middle") << 100 << 50 << PageRead::AscendingFrom << 48 << kPage;
        QTest::newRow("second half") << 100 << 53 << PageRead::DescendingFrom << 44 << kPage;
        QTest::newRow("last row, last page full") << 100 << 99 << PageRead::DescendingFrom << 0 << kPage;
        QTest::newRow("last row, last page short") << 102 << 101 << PageRead::DescendingFrom << 0 << 2;
        QTest::newRow("one row") << 1 << 0 << PageRead::AscendingFrom << 0 << 1;
    }
    void jumpReadsFromTheNearerEnd()
    {
        QFETCH(int, rows);
        QFETCH(int, index);
        QFETCH(PageRead, kind);
        QFETCH(int, offset);
        QFETCH(int, limit);
        Cache c(rows);
        QCOMPARE(c.keyAt(index), 10 * (index + 1));
        QCOMPARE(c.reader->requests.size(), 1);
        QCOMPARE(c.reader->requests.at(0).kind, kind);
        QCOMPARE(c.reader->requests.at(0).offset, offset);
        QCOMPARE(c.reader->requests.at(0).limit, limit);
        // The whole page is in order, not only the row asked for.
        const int first = index / kPage * kPage;
        for (int i = first; i < std::min(rows, first + kPage); ++i)
            QCOMPARE(c.keyAt(i), 10 * (i + 1));
        QCOMPARE(c.reader->requests.size(), 1);
        QCOMPARE(c.pages.fetched(), qint64(limit));
    }

    // Next to a held page, a page is read by key, which costs the same anywhere in the table.
    void neighboursAreReadByKey()
    {
        Cache c(100);
        QCOMPARE(c.keyAt(60), 610); // page 15, from the end
        QCOMPARE(c.keyAt(64), 650); // page 16 follows it
        QCOMPARE(c.reader->requests.at(1).kind, PageRead::AfterKey);
        QCOMPARE(c.reader->requests.at(1).key.toLongLong(), 640);
        QCOMPARE(c.keyAt(59), 600); // page 14 precedes page 15
        QCOMPARE(c.reader->requests.at(2).kind, PageRead::BeforeKey);
        QCOMPARE(c.reader->requests.at(2).key.toLongLong(), 610);
        for (int i = 56; i < 60; ++i)
            QCOMPARE(c.keyAt(i), 10 * (i + 1));
        QCOMPARE(c.reader->requests.size(), 3);
    }

    // Only the most recently used pages stay; the least recently used is read again.
    void leastRecentlyUsedPageIsDropped()
    {
        Cache c(100, 3);
        c.keyAt(0);
        c.keyAt(4);
        c.keyAt(8);  // pages 0, 1, 2 held
        c.keyAt(1);  // page 0 used again
        c.keyAt(12); // page 3 drops page 1
        QCOMPARE(c.pages.pagesHeld(), size_t(3));
        QCOMPARE(c.reader->requests.size(), 4);
        c.keyAt(2);
        c.keyAt(9);
        c.keyAt(13);
        QCOMPARE(c.reader->requests.size(), 4);
        QCOMPARE(c.keyAt(5), 60); // page 1 again
        QCOMPARE(c.reader->requests.size(), 5);
        QCOMPARE(c.pages.pagesHeld(), size_t(3));
        QCOMPARE(c.pages.fetched(), qint64(5 * kPage));
    }

    // Rows removed elsewhere since the count was taken: a page comes back short, its missing
    // rows read as none, and a page after it is not taken to start where the short one ends.
    void shortPageReadsAsMissingRows()
    {
        Cache c(12, 2);
        c.reader->keys.removeAt(2); // key 30 gone
        QCOMPARE(c.keyAt(8), 90);   // page 2 from the end
        QCOMPARE(c.keyAt(4), 50);   // page 1 before it
        QCOMPARE(c.keyAt(0), 10);   // page 0 before that: 10, 20, 40 (page 2 dropped)
        QCOMPARE(c.keyAt(2), 40);
        QCOMPARE(c.keyAt(3), -1);
        QCOMPARE(c.reader->requests.size(), 3);
        QCOMPARE(c.reader->requests.at(2).kind, PageRead::BeforeKey);
        QCOMPARE(c.keyAt(11), 120); // page 2 again, after the full page 1 (page 1 dropped)
        QCOMPARE(c.reader->requests.at(3).kind, PageRead::AfterKey);
        QCOMPARE(c.keyAt(4), 50); // page 1 again: not after the short page 0, before page 2
        QCOMPARE(c.reader->requests.at(4).kind, PageRead::BeforeKey);
        QCOMPARE(c.reader->requests.at(4).key.toLongLong(), 90);
        QCOMPARE(c.keyAt(-1), -1);
        QCOMPARE(c.keyAt(12), -1);
        QCOMPARE(c.reader->requests.size(), 5);
    }

    void replaceChangesOnlyAHeldRow()
    {
        Cache c(20);
        c.keyAt(5);
        c.pages.replace(5, {60, u"fresh"_s});
        c.pages.replace(17, {180, u"fresh"_s}); // page 4 not held: nothing read, nothing kept
        QCOMPARE(c.pages.row(5)->at(1).toString(), u"fresh"_s);
        QCOMPARE(c.reader->requests.size(), 1);
        QCOMPARE(c.pages.row(17)->at(1).toString(), u"row 180"_s);
    }

    // A failed read leaves nothing held, so the next look reads again; reset forgets every page.
    void failedReadAndResetKeepNothing()
    {
        Cache c(20);
        c.reader->failNext = true;
        QVERIFY_THROWS_EXCEPTION(db::DatabaseError, c.pages.row(0));
        QCOMPARE(c.pages.pagesHeld(), size_t(0));
        QCOMPARE(c.keyAt(0), 10);
        c.pages.reset(20);
        QCOMPARE(c.pages.pagesHeld(), size_t(0));
        QCOMPARE(c.keyAt(0), 10);
        QCOMPARE(c.reader->requests.size(), 3);
        c.pages.reset(0);
        QCOMPARE(c.keyAt(0), -1);
        QCOMPARE(c.reader->requests.size(), 3);
    }
};

QTEST_APPLESS_MAIN(TestRowPages)
#include "tst_rowpages.moc"
