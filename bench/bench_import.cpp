// gai-bench-import: taking over the old program's table files.
//
// Importing 100 000 questions from a Questions.DB (gai-admin import-tables, the whole command:
// reading the file, the text forms, one transaction) against writing the same rows with one
// prepared INSERT in one transaction through the same engine; target within 1.5 times. Apart
// from it, hashing passwords at the program's strength on one thread and on every core. The
// table file is written once with the tests' own writer (pxlib) into a temporary folder.
//
// Prints Google Benchmark's lines, then the rows bench/run shows.
#include "ParadoxWriter.h"
#include "admin/AdminTool.h"
#include "core/PasswordHashing.h"
#include "db/Passwords.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

constexpr int kQuestions = 100'000;
constexpr int kPasswords = 8;

QList<QVariantList> questionRows()
{
    QList<QVariantList> rows;
    rows.reserve(kQuestions);
    for (int i = 0; i < kQuestions; ++i)
        rows.append({i + 1, u"Вопрос %1: что означает этот дорожный знак на перекрёстке?"_s.arg(i + 1),
                     u"Движение запрещено"_s, u"Уступите дорогу"_s, u"Главная дорога"_s, u"Стоянка запрещена"_s,
                     QString::number(i % 4 + 1)});
    return rows;
}

// The old table file: kept under $GAI_BENCH_DATA (bench/run sets it) once written, since pxlib
// takes minutes to write it; otherwise written into a temporary folder.
struct Source {
    QTemporaryDir temporary;
    QString folder;
    QList<QVariantList> rows = questionRows();
    Source()
    {
        const QString data = qEnvironmentVariable("GAI_BENCH_DATA");
        folder = data.isEmpty() ? temporary.path() : QDir(data).filePath(u"old-tables-%1"_s.arg(kQuestions));
        QDir().mkpath(folder);
        const QString file = QDir(folder).filePath(u"Questions.DB"_s);
        const QString done = QDir(folder).filePath(u"complete"_s);
        if (QFile::exists(done))
            return;
        paradoxwriter::write(file, paradoxwriter::questionsColumns(), rows, 1251);
        QFile mark(done);
        if (!mark.open(QIODevice::WriteOnly))
            throw std::runtime_error("cannot mark the table file complete");
    }
};

Source& source()
{
    static Source s;
    return s;
}

// A fresh program folder with empty tables, made by gai-admin itself.
std::unique_ptr<QTemporaryDir> emptyTarget()
{
    auto dir = std::make_unique<QTemporaryDir>();
    QString out, err;
    QTextStream o(&out), e(&err);
    admin::AdminTool tool(o, e, {}, dir->path());
    if (tool.run({u"create-tables"_s}) != admin::kOk)
        throw std::runtime_error(err.toStdString());
    return dir;
}

void ImportTables_Questions(benchmark::State& state)
{
    Source& s = source();
    for (auto _ : state) {
        state.PauseTiming();
        const auto target = emptyTarget();
        state.ResumeTiming();
        QString out, err;
        QTextStream o(&out), e(&err);
        admin::AdminTool tool(o, e, {}, target->path());
        if (tool.run({u"import-tables"_s, s.folder}) != admin::kOk)
            state.SkipWithError(qPrintable(err));
    }
    state.SetItemsProcessed(state.iterations() * kQuestions);
}
BENCHMARK(ImportTables_Questions)->Unit(benchmark::kMillisecond)->Iterations(3);

// The baseline: the same rows, already in memory as text, with one prepared INSERT in one
// transaction on the same engine and the same tables.
void PreparedInsert_Questions(benchmark::State& state)
{
    Source& s = source();
    for (auto _ : state) {
        state.PauseTiming();
        const auto target = emptyTarget();
        state.ResumeTiming();
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"baseline"_s);
            db.setDatabaseName(target->filePath(u"gai.sqlite"_s));
            if (!db.open())
                throw std::runtime_error("cannot open the baseline database");
            db.transaction();
            QSqlQuery q(db);
            q.prepare(u"INSERT INTO \"Questions\" (\"ID\", \"Question\", \"Answer1\", \"Answer2\", \"Answer3\", "
                      "\"Answer4\", \"RightAnswer\") VALUES (?, ?, ?, ?, ?, ?, ?)"_s);
            for (const QVariantList& row : s.rows) {
                for (int c = 0; c < 7; ++c)
                    q.bindValue(c, row.at(c));
                if (!q.exec())
                    state.SkipWithError(qPrintable(q.lastError().text()));
            }
            db.commit();
            q.finish();
            db.close();
        }
        QSqlDatabase::removeDatabase(u"baseline"_s);
    }
    state.SetItemsProcessed(state.iterations() * kQuestions);
}
BENCHMARK(PreparedInsert_Questions)->Unit(benchmark::kMillisecond)->Iterations(3);

// Argon2id at the program's strength for kPasswords passwords, on 1 thread and on every core.
void HashPasswords_Threads(benchmark::State& state)
{
    db::passwords::setStrength(db::passwords::Strength::Interactive);
    QStringList passwords;
    for (int i = 0; i < kPasswords; ++i)
        passwords.append(u"пароль %1"_s.arg(i));
    for (auto _ : state) {
        const QStringList hashes = core::hashPasswords(passwords, core::noProgress(), int(state.range(0)));
        benchmark::DoNotOptimize(hashes.size());
    }
}
BENCHMARK(HashPasswords_Threads)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// Keeps each benchmark's time per iteration (the median when repeated) for the rows: the CPU time
// of the measuring thread, which does all the work of an import (the machine's other load stays
// out of it), and the wall clock for hashing, which works on other threads.
class Collector : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred)
                failed = true;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median")
                continue;
            cpuSeconds[run.run_name.str()] = run.GetAdjustedCPUTime() / 1e3; // from milliseconds
            wallSeconds[run.run_name.str()] = run.GetAdjustedRealTime() / 1e3;
        }
    }
    std::map<std::string, double> cpuSeconds;
    std::map<std::string, double> wallSeconds;
    bool failed = false;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    Collector collector;
    try {
        benchmark::RunSpecifiedBenchmarks(&collector);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "benchmark failed: %s\n", e.what());
        return 1;
    }
    benchmark::Shutdown();
    const auto value = [](const std::map<std::string, double>& seconds, const std::string& name) {
        const auto found = seconds.find(name);
        return found == seconds.end() ? -1.0 : found->second;
    };
    const double import = value(collector.cpuSeconds, "ImportTables_Questions/iterations:3");
    const double insert = value(collector.cpuSeconds, "PreparedInsert_Questions/iterations:3");
    const double one = value(collector.wallSeconds, "HashPasswords_Threads/1/iterations:2/real_time");
    const double every = value(collector.wallSeconds, "HashPasswords_Threads/0/iterations:2/real_time");
    if (collector.failed || import <= 0 || insert <= 0 || one <= 0 || every <= 0) {
        std::fprintf(stderr, "gai-bench-import: a figure is missing\n");
        return 1;
    }
    const double ratio = import / insert;
    std::printf("\n%-44s %10s %10s %7s %7s %s\n", "figure", "value", "baseline", "ratio", "target", "result");
    std::printf("%-44s %8.2f s %8.2f s %6.2fx %7s %s\n", "import-tables, 100 000 questions (CPU)", import, insert,
                ratio, "<=1.5x", ratio <= 1.5 ? "met" : "MISSED");
    std::printf(
        "%-44s %8.2f s %8.2f s %6.2fx %7s %s\n",
        qPrintable(u"hash %1 passwords, %2 cores vs 1 (wall)"_s.arg(kPasswords).arg(QThread::idealThreadCount())),
        every, one, one / every, "-", "speed-up shown");
    return 0;
}
