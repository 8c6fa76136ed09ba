// gai-bench-office: what the examiner's desk reads from the exam records, over a table of
// 1 000 000 attempts (20 000 000 answers) against the same over a table of 1 000, in the same run,
// on the embedded engine. Both tables hold the same month of 1 000 exams (bench/RecordsFixture.h),
// so a figure of the month, or of the journal's top, reads the same rows in each: its ratio shows
// what the rest of the table costs. The journal's count grows with the rows it counts by nature;
// it is held against the same COUNT(*) run through SQLite's own calls. The figures over the whole
// table are shown beside a plain scan of it. GAI_BENCH_OFFICE_ATTEMPTS changes the larger size for
// a quick look.
#include "Fixture.h"
#include "RawSqlite.h"
#include "RecordsFixture.h"
#include "core/Journal.h"
#include "core/Reports.h"
#include "db/Session.h"
#include "db/SqlToolkit.h"

#include <QCoreApplication>
#include <QDir>
#include <QMap>
#include <QSqlQuery>
#include <QTextStream>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

using namespace Qt::StringLiterals;
using core::journal::Filter;

namespace {

constexpr double kCeiling = 2.0;
qint64 g_large = 1'000'000;
constexpr qint64 kSmall = bench::records::kMonthAttempts;

// One session per fixture, connected once.
class Records {
public:
    explicit Records(qint64 attempts)
    {
        db::registerAlias(m_session, u"GAI"_s, bench::records::folder(attempts), u"PARADOX"_s);
        m_session.connection(u"GAI"_s);
    }
    const db::Connection& connection() { return m_session.connection(u"GAI"_s); }

private:
    db::Session m_session;
};

QMap<qint64, Records*> g_records;

const db::Connection& connectionFor(const benchmark::State& state)
{
    return g_records.value(state.range(0))->connection();
}

// The journal's filters of the figures, each with the count the engine makes of it written out by
// hand, for the baseline that runs it through SQLite's own calls.
struct Case {
    const char* name;
    Filter filter;
    std::string count;
};

const QList<Case>& cases()
{
    static const QList<Case> list{
        {"all", Filter{}, "SELECT COUNT(*) FROM Attempts"},
        {"login", Filter{.login = bench::records::sampleLogin()},
         "SELECT COUNT(*) FROM Attempts WHERE NameU = '" + bench::records::sampleLogin().toStdString() + "'"},
        {"workstation", Filter{.workstation = bench::records::sampleWorkstation()},
         "SELECT COUNT(*) FROM Attempts WHERE Workstation = '" + bench::records::sampleWorkstation().toStdString() +
             "'"},
        {"failed tickets", Filter{.mode = core::journal::Mode::Tickets, .verdict = core::journal::Verdict::Failed},
         "SELECT COUNT(*) FROM Attempts WHERE Mode = 'TICKETS' AND Passed = 0"},
    };
    return list;
}

// The journal's first screen: the first 100 rows of the filter, read by key.
void JournalFirstPage(benchmark::State& state)
{
    const db::Connection& connection = connectionFor(state);
    const Filter filter = cases().at(state.range(1)).filter;
    for (auto _ : state) {
        core::journal::Pages pages(connection, filter);
        benchmark::DoNotOptimize(pages.next(100));
    }
}

// The count the journal shows beside it.
void JournalCount(benchmark::State& state)
{
    const db::Connection& connection = connectionFor(state);
    const Filter filter = cases().at(state.range(1)).filter;
    for (auto _ : state)
        benchmark::DoNotOptimize(core::journal::Pages(connection, filter).count());
}

// The same count through SQLite's own calls on a connection of its own: the engine's floor.
void JournalCountRawSqlite(benchmark::State& state)
{
    bench::RawDatabase raw(
        QDir(bench::records::folder(state.range(0))).filePath(db::Session::embeddedFileName()).toStdString());
    bench::RawStatement count(raw.handle(), cases().at(state.range(1)).count.c_str());
    for (auto _ : state) {
        count.step();
        benchmark::DoNotOptimize(sqlite3_column_int64(count.handle(), 0));
        count.reset();
    }
}

// The page after the one shown, halfway down the journal: the grid scrolled that far.
void JournalNextPageHalfway(benchmark::State& state)
{
    core::journal::Pages pages(connectionFor(state), Filter{});
    const qint64 half = state.range(0) / 2;
    for (qint64 read = 0; read < half && !pages.atEnd();)
        read += pages.next(int(std::min<qint64>(5000, half - read))).size();
    for (auto _ : state) {
        core::journal::Pages here = pages;
        benchmark::DoNotOptimize(here.next(100));
    }
}

void ReportMonthByDay(benchmark::State& state)
{
    const db::Connection& connection = connectionFor(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(core::reports::examsByPeriod(connection, bench::records::kMonthFirst,
                                                              bench::records::kMonthLast, core::reports::Step::Day));
}

void MissedMonth(benchmark::State& state)
{
    const db::Connection& connection = connectionFor(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            core::reports::mostMissed(connection, bench::records::kMonthFirst, bench::records::kMonthLast, 50));
}

void ReportAllByMonth(benchmark::State& state)
{
    const db::Connection& connection = connectionFor(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(core::reports::examsByPeriod(connection, bench::records::kRecordsFirst,
                                                              bench::records::kMonthLast, core::reports::Step::Month));
}

void MissedAll(benchmark::State& state)
{
    const db::Connection& connection = connectionFor(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            core::reports::mostMissed(connection, bench::records::kRecordsFirst, bench::records::kMonthLast, 50));
}

// The engine's own floor for a report over every row: one pass summing a column.
void scan(benchmark::State& state, const QString& sql)
{
    const QSqlDatabase database = connectionFor(state).database();
    for (auto _ : state) {
        QSqlQuery q = db::sql::exec(database, sql);
        q.next();
        benchmark::DoNotOptimize(q.value(0));
    }
}

void ScanAttempts(benchmark::State& state)
{
    scan(state, u"SELECT SUM(\"RightAnswers\") FROM \"Attempts\""_s);
}

void ScanAnswers(benchmark::State& state)
{
    scan(state, u"SELECT SUM(\"Correct\") FROM \"AttemptAnswers\""_s);
}

void registerAll()
{
    auto quick = [](benchmark::internal::Benchmark* b) {
        return b->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
    };
    for (int c = 0; c < cases().size(); ++c) {
        quick(benchmark::RegisterBenchmark("JournalFirstPage", JournalFirstPage))
            ->Args({kSmall, c})
            ->Args({g_large, c});
        quick(benchmark::RegisterBenchmark("JournalCount", JournalCount))->Args({g_large, c});
        quick(benchmark::RegisterBenchmark("JournalCountRawSqlite", JournalCountRawSqlite))->Args({g_large, c});
    }
    for (auto* b : {benchmark::RegisterBenchmark("JournalNextPageHalfway", JournalNextPageHalfway),
                    benchmark::RegisterBenchmark("ReportMonthByDay", ReportMonthByDay),
                    benchmark::RegisterBenchmark("MissedMonth", MissedMonth)})
        quick(b)->Arg(kSmall)->Arg(g_large);
    // Over every row: slow on the large table by nature, so fewer runs.
    for (auto* b : {benchmark::RegisterBenchmark("ReportAllByMonth", ReportAllByMonth),
                    benchmark::RegisterBenchmark("ScanAttempts", ScanAttempts),
                    benchmark::RegisterBenchmark("MissedAll", MissedAll),
                    benchmark::RegisterBenchmark("ScanAnswers", ScanAnswers)})
        b->Arg(g_large)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);
}

class Collector : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (!run.error_occurred && run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                cpu[QString::fromStdString(run.run_name.function_name + "/" + run.run_name.args)] =
                    run.GetAdjustedCPUTime() * unitToMs(run.time_unit);
        }
        ConsoleReporter::ReportRuns(runs);
    }
    static double unitToMs(benchmark::TimeUnit unit)
    {
        switch (unit) {
        case benchmark::kNanosecond:
            return 1e-6;
        case benchmark::kMicrosecond:
            return 1e-3;
        case benchmark::kMillisecond:
            return 1;
        case benchmark::kSecond:
            return 1e3;
        }
        return 1;
    }
    QMap<QString, double> cpu; // milliseconds, by "name/size"
};

QString ms(double value)
{
    return value < 1 ? u"%1 µs"_s.arg(value * 1000, 0, 'f', 0) : u"%1 ms"_s.arg(value, 0, 'f', value < 10 ? 2 : 1);
}

bool printTable(const Collector& c)
{
    QTextStream out(stdout);
    auto line = [&](const QString& figure, const QString& value, const QString& baseline, const QString& ratio,
                    const QString& target, const QString& result) {
        out << figure.leftJustified(62) << value.leftJustified(11) << baseline.leftJustified(40)
            << ratio.leftJustified(9) << target.leftJustified(8) << result << u'\n';
    };
    line(u"figure (median, CPU time)"_s, u"value"_s, u"baseline"_s, u"ratio"_s, u"target"_s, u"result"_s);
    bool measured = true;
    auto figure = [&](const QString& name, const QString& value, const QString& baseline, const QString& baselineName,
                      bool judged) {
        if (!c.cpu.contains(value) || !c.cpu.contains(baseline)) {
            line(name, u"-"_s, u"-"_s, u"-"_s, {}, u"NOT MEASURED"_s);
            measured = false;
            return;
        }
        const double v = c.cpu.value(value);
        const double b = c.cpu.value(baseline);
        const double r = v / b;
        line(name, ms(v), ms(b) + u' ' + baselineName, u"%1×"_s.arg(r, 0, 'f', 2),
             judged ? u"≤ %1×"_s.arg(kCeiling, 0, 'f', 1) : QString(),
             judged ? (r <= kCeiling ? u"met"_s : u"MISSED"_s) : u"(shown)"_s);
    };
    const QString large = QString::number(g_large);
    const QString small = QString::number(kSmall);
    const QString at = u"at %1 attempts"_s.arg(small);
    for (int c = 0; c < cases().size(); ++c) {
        const QString name = QString::fromLatin1(cases().at(c).name);
        const QString args = u"/%1"_s.arg(c);
        figure(u"journal's first 100 rows (%1), %2 attempts"_s.arg(name, large), u"JournalFirstPage/"_s + large + args,
               u"JournalFirstPage/"_s + small + args, at, true);
        figure(u"journal's count (%1), %2 attempts"_s.arg(name, large), u"JournalCount/"_s + large + args,
               u"JournalCountRawSqlite/"_s + large + args, u"the same COUNT(*), raw SQLite"_s, true);
    }
    const QList<std::pair<QString, QString>> paired{
        {u"journal, next 100 rows halfway down"_s, u"JournalNextPageHalfway"_s},
        {u"report of a month by day"_s, u"ReportMonthByDay"_s},
        {u"questions most often wrong in a month"_s, u"MissedMonth"_s},
    };
    for (const auto& [name, bench] : paired)
        figure(u"%1, %2 attempts"_s.arg(name, large), bench + u'/' + large, bench + u'/' + small, at, true);
    figure(u"report of all %1 attempts by month"_s.arg(large), u"ReportAllByMonth/"_s + large,
           u"ScanAttempts/"_s + large, u"one pass over the attempts"_s, false);
    figure(u"questions most often wrong over all %1 attempts"_s.arg(large), u"MissedAll/"_s + large,
           u"ScanAnswers/"_s + large, u"one pass over the answers"_s, false);
    return measured;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    bool ok = false;
    const qint64 large = qEnvironmentVariable("GAI_BENCH_OFFICE_ATTEMPTS").toLongLong(&ok);
    if (ok && large > kSmall)
        g_large = large;
    Collector collector;
    try {
        for (const qint64 size : {kSmall, g_large}) {
            if (bench::records::ensure(size))
                std::fprintf(stderr, "made the records fixture of %lld attempts\n", static_cast<long long>(size));
            g_records.insert(size, new Records(size));
        }
        registerAll();
        benchmark::RunSpecifiedBenchmarks(&collector);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "benchmark failed: %s\n", e.what());
        return 1;
    }
    benchmark::Shutdown();
    std::fflush(stdout);
    std::printf("\n");
    std::fflush(stdout);
    const bool measured = printTable(collector);
    qDeleteAll(g_records);
    return measured ? 0 : 1;
}
