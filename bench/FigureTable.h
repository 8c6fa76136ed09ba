#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <benchmark/benchmark.h>
#include <vector>

// The table a file benchmark ends with: each figure beside its baseline from the same run, on the
// process's CPU time (which other work on the machine hardly changes) and on wall clock, the
// ratio against its target. bench/run prints it.
namespace bench {

// Keeps the medians for the table, and shows the runs as the console reporter does.
class MedianCollector : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override;
    // Milliseconds. CPU time is the process's: work on threads of the command's own counts too.
    QMap<QString, double> cpu;
    QMap<QString, double> wall;
};

struct Figure {
    QString name;         // "import-tickets, 800 questions"
    QString value;        // the benchmark measuring it
    QString baseline;     // the benchmark of its baseline
    QString baselineName; // "one prepared INSERT, one transaction"
    bool judged = true;   // false: shown beside the others, with no target
};

// Prints the figures, judged against `ceiling` on CPU time; false when one could not be measured.
bool printFigures(const MedianCollector& results, const QList<Figure>& figures, double ceiling);

// How a file benchmark is timed, with BENCHMARK(...)->Apply(timedAsFileFigure): one run per
// repetition, five repetitions, in milliseconds of the process's CPU and of the wall clock.
void timedAsFileFigure(benchmark::internal::Benchmark* figure);

} // namespace bench
