// gai-bench-bankfiles: a question bank of 100 000 questions through gai-admin's files, each next to
// its baseline, and the table of both figures (bench/run prints it).
//
//   import-questions of a CSV file  vs  the same rows written with one prepared INSERT in one
//                                       transaction
//   export-questions to a CSV file  vs  reading every row through the dataset (db::Query)
//
// Both sides run on the embedded engine in the same process, medians of 5 runs; the target is
// judged on the process's CPU time, wall clock is shown beside it. GAI_BENCH_BANK_ROWS changes the
// size for a quick look.
#include "AdminRun.h"
#include "FigureTable.h"
#include "RussianText.h"
#include "admin/AdminTool.h"
#include "db/Query.h"
#include "db/Session.h"
#include "db/SqlToolkit.h"
#include "formats/CsvFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr int kColumns = 7;
constexpr double kCeiling = 1.5;
const QString kQuestions = u"SELECT * FROM \":GAI:Questions.DB\""_s;

// The bank, its CSV file, and two program folders: one emptied before every import, one holding
// the imported bank for the exports.
struct Data {
    qint64 rows = 0;
    // Declared before the sessions, so it is destroyed after them: the folder outlives the
    // sessions that work in it.
    QTemporaryDir dir;
    QString csvFile;
    QString exportFile;
    QString importFolder;
    QString exportFolder;
    QList<bench::QuestionRow> bank;
    db::Session importSession;
    db::Session exportSession;
};
// Global because benchmark functions receive only their State; prepare() must set it before any of
// them runs.
Data* data = nullptr;

QSqlDatabase importDatabase()
{
    return data->importSession.connection(u"GAI"_s).database();
}

// Without this each import would add another full bank to the table. The callers run it with
// timing paused; a failure throws through the benchmark to main().
void emptyImportTable()
{
    QSqlQuery q(importDatabase());
    if (!q.exec(u"DELETE FROM \"Questions\""_s))
        throw std::runtime_error("cannot empty the table");
}

// Does the untimed setup: writes the CSV, opens both sessions and fills the export folder by
// running the import command once. The fixed seed gives the same bank in every run of a given
// size.
void prepare(qint64 rows)
{
    data = new Data;
    data->rows = rows;
    const QDir dir(data->dir.path());
    data->csvFile = dir.filePath(u"bank.csv"_s);
    data->exportFile = dir.filePath(u"export.csv"_s);
    data->importFolder = dir.filePath(u"import"_s);
    data->exportFolder = dir.filePath(u"export"_s);
    dir.mkpath(data->importFolder);
    dir.mkpath(data->exportFolder);

    bench::RussianText text(20261215);
    formats::csv::Writer writer(';');
    writer.writeRow({u"Question"_s, u"Answer1"_s, u"Answer2"_s, u"Answer3"_s, u"Answer4"_s, u"RightAnswer"_s});
    for (qint64 i = 0; i < rows; ++i) {
        bench::QuestionRow row = text.question();
        writer.writeRow(QStringList{row.question} + row.answers + QStringList{row.right});
        data->bank.append(std::move(row));
    }
    QFile file(data->csvFile);
    if (!file.open(QIODevice::WriteOnly) || file.write(writer.bytes()) != writer.bytes().size())
        throw std::runtime_error("cannot write the CSV file");
    file.close();

    // Both sessions use the alias GAI for different folders, so the choice of session decides
    // which database is reached.
    db::registerAlias(data->importSession, u"GAI"_s, data->importFolder, u"PARADOX"_s);
    db::registerAlias(data->exportSession, u"GAI"_s, data->exportFolder, u"PARADOX"_s);
    // Opens the connection now, so that the cost of the first opening falls outside the timings;
    // the returned handle is not needed.
    importDatabase();
    if (bench::runAdmin(data->exportFolder, {u"import-questions"_s, data->csvFile}) != admin::kOk)
        throw std::runtime_error("cannot fill the export folder");
    data->exportSession.connection(u"GAI"_s);
}

void Import_Command(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        emptyImportTable();
        state.ResumeTiming();
        if (bench::runAdmin(data->importFolder, {u"import-questions"_s, data->csvFile}) != admin::kOk) {
            // The return is needed: SkipWithError only marks the run as failed and does not leave
            // the function.
            state.SkipWithError("import-questions failed");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * data->rows);
}

// Times the prepare, the binds and the commit, with the rows ready in memory. One transaction
// covers them all; otherwise SQLite would commit after each INSERT.
void Import_PreparedInsert(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        emptyImportTable();
        state.ResumeTiming();
        const QSqlDatabase database = importDatabase();
        db::sql::Transaction transaction(database);
        QSqlQuery insert(database);
        insert.prepare(u"INSERT INTO \"Questions\" (\"Question\", \"Answer1\", \"Answer2\", \"Answer3\", \"Answer4\", "
                       "\"RightAnswer\") VALUES (?, ?, ?, ?, ?, ?)"_s);
        // Placeholders count from 0: the question, answers at 1 to 4, then the right answer at 5.
        // std::as_const keeps the loop from detaching the list.
        for (const bench::QuestionRow& row : std::as_const(data->bank)) {
            insert.bindValue(0, row.question);
            for (int a = 0; a < 4; ++a)
                insert.bindValue(1 + a, row.answers.at(a));
            insert.bindValue(5, row.right);
            if (!insert.exec()) {
                state.SkipWithError("INSERT failed");
                return;
            }
        }
        transaction.commit();
    }
    state.SetItemsProcessed(state.iterations() * data->rows);
}

void Export_Command(benchmark::State& state)
{
    for (auto _ : state) {
        if (bench::runAdmin(data->exportFolder, {u"export-questions"_s, data->exportFile}) != admin::kOk) {
            state.SkipWithError("export-questions failed");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * data->rows);
}

// One Query object serves all iterations but is reopened in each, so the timing includes the
// opening. clearSql() comes before addSql() so that the statement is replaced and not extended.
void Export_ReadDataset(benchmark::State& state)
{
    db::Query q;
    q.setObjectName(u"Query1"_s);
    q.setSession(&data->exportSession);
    for (auto _ : state) {
        q.close();
        q.clearSql();
        q.addSql(kQuestions);
        q.open();
        for (q.first(); !q.eof(); q.next()) {
            for (int c = 0; c < kColumns; ++c) {
                QString text = q.fieldText(c);
                benchmark::DoNotOptimize(text);
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * data->rows);
}

// The middle strings repeat the names of the benchmark functions registered below, command first
// and baseline second; rename both together.
const QList<bench::Figure> figures(qint64 rows)
{
    return {
        {u"import-questions, %1 questions from CSV"_s.arg(rows), u"Import_Command"_s, u"Import_PreparedInsert"_s,
         u"one prepared INSERT, one transaction"_s},
        {u"export-questions, %1 questions to CSV"_s.arg(rows), u"Export_Command"_s, u"Export_ReadDataset"_s,
         u"reading them through the dataset"_s},
    };
}

} // namespace

// Registration happens before main(), but nothing runs until RunSpecifiedBenchmarks. The shared
// settings keep each pair comparable.
BENCHMARK(Import_Command)->Apply(bench::timedAsFileFigure);
BENCHMARK(Import_PreparedInsert)->Apply(bench::timedAsFileFigure);
BENCHMARK(Export_Command)->Apply(bench::timedAsFileFigure);
BENCHMARK(Export_ReadDataset)->Apply(bench::timedAsFileFigure);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Takes the library's own flags out of argv, so what remains is unknown and ends the program
    // with 2.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    bool ok = false;
    // An unset or non-numeric variable leaves ok false; zero and negative sizes are refused as
    // well, and the default of 100 000 applies.
    qint64 rows = qEnvironmentVariable("GAI_BENCH_BANK_ROWS").toLongLong(&ok);
    if (!ok || rows <= 0)
        rows = 100'000;
    bench::MedianCollector collector;
    try {
        prepare(rows);
        benchmark::RunSpecifiedBenchmarks(&collector);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "benchmark failed: %s\n", e.what());
        return 1;
    }
    benchmark::Shutdown();
    std::fflush(stdout);
    std::fflush(stderr);
    std::printf("\n");
    std::fflush(stdout);
    const bool measured = bench::printFigures(collector, figures(rows), kCeiling);
    // Deleted here, while app is still alive, so the sessions are destroyed before Qt's
    // application object goes.
    delete data;
    return measured ? 0 : 1;
}
