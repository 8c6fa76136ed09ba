// Figures 1, 2 and 6: opening a work window's result set, reading every row, and a post; each
// next to the same reads or write done through SQLite's own C API.
#include "Fixture.h"
#include "RawSqlite.h"
#include "db/Query.h"

#include <QSqlQuery>
#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

// Rows a maximized work window shows at once.
constexpr int kScreenRows = 40;
constexpr int kColumns = 7;
const QString kQuestions = u"SELECT * FROM \":GAI:Questions.DB\""_s;
constexpr const char* kQuestionColumns =
    "SELECT \"ID\",\"Question\",\"Answer1\",\"Answer2\",\"Answer3\",\"Answer4\",\"RightAnswer\" FROM \"Questions\"";

void reopen(db::Query& q, const QString& statement)
{
    q.close();
    q.clearSql();
    q.addSql(statement);
    q.open();
}

// Reads every column of the current row as text, the way a bound control or the exam does.
void touchRow(const db::Query& q)
{
    for (int c = 0; c < kColumns; ++c) {
        QString text = q.fieldText(c);
        benchmark::DoNotOptimize(text);
    }
}

void touchRow(sqlite3_stmt* s)
{
    for (int c = 0; c < kColumns; ++c) {
        const unsigned char* text = sqlite3_column_text(s, c);
        int bytes = sqlite3_column_bytes(s, c);
        benchmark::DoNotOptimize(text);
        benchmark::DoNotOptimize(bytes);
    }
}

// --- 1. open a work window's result set: statement, open, row count, first screen ------------

void OpenScreen_Dataset(benchmark::State& state)
{
    bench::FixtureSession fixture(state.range(0));
    db::Query q;
    q.setObjectName(u"Query1"_s);
    q.setSession(&fixture.session());
    q.setRequestLive(true);
    for (auto _ : state) {
        reopen(q, kQuestions);
        int count = q.recordCount();
        benchmark::DoNotOptimize(count);
        for (int row = 0; row < kScreenRows; ++row) {
            for (int c = 0; c < kColumns; ++c) {
                QString text = q.displayText(row, c);
                benchmark::DoNotOptimize(text);
            }
        }
    }
}
BENCHMARK(OpenScreen_Dataset)->Arg(1'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMicrosecond);

// The engine alone doing the same reads: the row count as the dataset takes it (the count the
// triggers keep) and the first screen's rows, each statement prepared afresh as a reopened result
// set does.
void OpenScreen_RawSqlite(benchmark::State& state)
{
    const bench::FixtureSession fixture(state.range(0));
    bench::RawDatabase db(fixture.file().toStdString());
    const std::string screen = std::string(kQuestionColumns) + " ORDER BY \"ID\" LIMIT " + std::to_string(kScreenRows);
    for (auto _ : state) {
        {
            bench::RawStatement count(db.handle(),
                                      "SELECT \"rows\" FROM \"gai_row_counts\" WHERE \"name\" = 'Questions'");
            if (!count.step())
                state.SkipWithError("the fixture has no kept row count");
            long long rows = sqlite3_column_int64(count.handle(), 0);
            benchmark::DoNotOptimize(rows);
        }
        bench::RawStatement s(db.handle(), screen.c_str());
        while (s.step())
            touchRow(s.handle());
    }
}
BENCHMARK(OpenScreen_RawSqlite)->Arg(1'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMicrosecond);

// The same with the count taken the plain way, by reading the table: what opening cost before
// the counts were kept. Shown for comparison.
void OpenScreen_RawSqliteCountAll(benchmark::State& state)
{
    const bench::FixtureSession fixture(state.range(0));
    bench::RawDatabase db(fixture.file().toStdString());
    const std::string screen = std::string(kQuestionColumns) + " ORDER BY \"ID\" LIMIT " + std::to_string(kScreenRows);
    for (auto _ : state) {
        {
            bench::RawStatement count(db.handle(), "SELECT COUNT(*) FROM \"Questions\"");
            count.step();
            long long rows = sqlite3_column_int64(count.handle(), 0);
            benchmark::DoNotOptimize(rows);
        }
        bench::RawStatement s(db.handle(), screen.c_str());
        while (s.step())
            touchRow(s.handle());
    }
}
BENCHMARK(OpenScreen_RawSqliteCountAll)->Arg(1'000)->Arg(1'000'000)->Unit(benchmark::kMicrosecond);

// The same reads with each field's text made into the program's string type: the least a Qt
// program showing the screen pays. Shown for comparison.
void OpenScreen_RawSqliteQString(benchmark::State& state)
{
    const bench::FixtureSession fixture(state.range(0));
    bench::RawDatabase db(fixture.file().toStdString());
    const std::string screen = std::string(kQuestionColumns) + " ORDER BY \"ID\" LIMIT " + std::to_string(kScreenRows);
    for (auto _ : state) {
        {
            bench::RawStatement count(db.handle(),
                                      "SELECT \"rows\" FROM \"gai_row_counts\" WHERE \"name\" = 'Questions'");
            count.step();
            long long rows = sqlite3_column_int64(count.handle(), 0);
            benchmark::DoNotOptimize(rows);
        }
        bench::RawStatement s(db.handle(), screen.c_str());
        while (s.step()) {
            for (int c = 0; c < kColumns; ++c) {
                QString text = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s.handle(), c)),
                                                 sqlite3_column_bytes(s.handle(), c));
                benchmark::DoNotOptimize(text);
            }
        }
    }
}
BENCHMARK(OpenScreen_RawSqliteQString)->Arg(1'000)->Unit(benchmark::kMicrosecond);

// The same reads through Qt's own forward-only query: what the engine's Qt driver costs before
// the dataset adds anything. Shown for comparison.
void OpenScreen_QSqlQuery(benchmark::State& state)
{
    bench::FixtureSession fixture(state.range(0));
    const QSqlDatabase database = fixture.session().connection(u"GAI"_s).database();
    const QString screen = QString::fromUtf8(kQuestionColumns) + u" ORDER BY \"ID\" LIMIT %1"_s.arg(kScreenRows);
    for (auto _ : state) {
        {
            QSqlQuery count(database);
            count.setForwardOnly(true);
            if (!count.exec(u"SELECT \"rows\" FROM \"gai_row_counts\" WHERE \"name\" = 'Questions'"_s) || !count.next())
                state.SkipWithError("QSqlQuery failed");
            qlonglong rows = count.value(0).toLongLong();
            benchmark::DoNotOptimize(rows);
        }
        QSqlQuery q(database);
        q.setForwardOnly(true);
        if (!q.exec(screen))
            state.SkipWithError("QSqlQuery failed");
        while (q.next()) {
            for (int c = 0; c < kColumns; ++c) {
                QString text = q.value(c).toString();
                benchmark::DoNotOptimize(text);
            }
        }
    }
}
BENCHMARK(OpenScreen_QSqlQuery)->Arg(1'000)->Unit(benchmark::kMicrosecond);

// --- 2. read every row -----------------------------------------------------------------------

void ReadAll_Dataset(benchmark::State& state)
{
    bench::FixtureSession fixture(state.range(0));
    db::Query q;
    q.setObjectName(u"Query1"_s);
    q.setSession(&fixture.session());
    for (auto _ : state) {
        reopen(q, kQuestions);
        for (q.first(); !q.eof(); q.next())
            touchRow(q);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(ReadAll_Dataset)->Arg(100'000)->Unit(benchmark::kMillisecond);

void ReadAll_RawSqlite(benchmark::State& state)
{
    const bench::FixtureSession fixture(state.range(0));
    bench::RawDatabase db(fixture.file().toStdString());
    const std::string all = std::string(kQuestionColumns) + " ORDER BY \"ID\"";
    for (auto _ : state) {
        bench::RawStatement s(db.handle(), all.c_str());
        while (s.step())
            touchRow(s.handle());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(ReadAll_RawSqlite)->Arg(100'000)->Unit(benchmark::kMillisecond);

// The engine alone, each field's text made into the program's string type: the least any Qt
// program pays per row. Shown for comparison; the target is against the engine alone.
void ReadAll_RawSqliteQString(benchmark::State& state)
{
    const bench::FixtureSession fixture(state.range(0));
    bench::RawDatabase db(fixture.file().toStdString());
    const std::string all = std::string(kQuestionColumns) + " ORDER BY \"ID\"";
    for (auto _ : state) {
        bench::RawStatement s(db.handle(), all.c_str());
        while (s.step()) {
            for (int c = 0; c < kColumns; ++c) {
                QString text = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s.handle(), c)),
                                                 sqlite3_column_bytes(s.handle(), c));
                benchmark::DoNotOptimize(text);
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(ReadAll_RawSqliteQString)->Arg(100'000)->Unit(benchmark::kMillisecond);

void ReadAll_QSqlQuery(benchmark::State& state)
{
    bench::FixtureSession fixture(state.range(0));
    const QString all = QString::fromUtf8(kQuestionColumns) + u" ORDER BY \"ID\""_s;
    for (auto _ : state) {
        QSqlQuery q(fixture.session().connection(u"GAI"_s).database());
        q.setForwardOnly(true);
        if (!q.exec(all))
            state.SkipWithError("QSqlQuery failed");
        while (q.next()) {
            for (int c = 0; c < kColumns; ++c) {
                QString text = q.value(c).toString();
                benchmark::DoNotOptimize(text);
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(ReadAll_QSqlQuery)->Arg(100'000)->Unit(benchmark::kMillisecond);

// --- 6. a post: one row changed, on disk when it returns -------------------------------------

// The row the exam writes at its end: the signed-in user's, read by the sign-in's statement from
// a table of a million users.
constexpr qint64 kPostRows = 1'000'000;
constexpr qint64 kPostId = 500'000;

void Post_Dataset(benchmark::State& state)
{
    bench::FixtureSession fixture(kPostRows);
    db::Query q;
    q.setObjectName(u"Query1"_s);
    q.setSession(&fixture.session());
    q.setRequestLive(true);
    q.addSql(u"SELECT * FROM \":GAI:UsersU.DB\" WHERE NameU = :login"_s);
    q.setParam(u"login"_s, bench::loginOf(fixture, kPostId));
    q.open();
    if (q.recordCount() != 1)
        throw std::runtime_error("the fixture login should match one row");
    int tries = 0;
    for (auto _ : state) {
        q.edit();
        q.setFieldText(u"TriesU"_s, QString::number(++tries % 1000));
        q.post();
    }
}
BENCHMARK(Post_Dataset)->Unit(benchmark::kMicrosecond);

void Post_RawSqlite(benchmark::State& state)
{
    const bench::FixtureSession fixture(kPostRows);
    bench::RawDatabase db(fixture.file().toStdString());
    // The settings the program's connection uses.
    db.exec("PRAGMA journal_mode=WAL");
    db.exec("PRAGMA synchronous=FULL");
    bench::RawStatement update(db.handle(), "UPDATE \"UsersU\" SET \"TriesU\" = ? WHERE \"ID\" = ?");
    int tries = 0;
    for (auto _ : state) {
        update.bind(1, std::to_string(++tries % 1000));
        update.bind(2, kPostId);
        update.step();
        update.reset();
    }
}
BENCHMARK(Post_RawSqlite)->Unit(benchmark::kMicrosecond);

} // namespace
