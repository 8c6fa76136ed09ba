/*
 * Collects benchmark medians while the runs are reported, then prints each figure against its
 * baseline. The two halves meet through benchmark names: a Figure's `value` and `baseline` must
 * equal the function names under which ReportRuns stored the times. timedAsFileFigure asks for the
 * repetitions without which there would be no median to collect.
 */
#include "FigureTable.h"

#include <QTextStream>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace bench {

void MedianCollector::ReportRuns(const std::vector<Run>& runs)
{
    for (const Run& run : runs) {
        if (!run.error_occurred && run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
            // function_name leaves out a benchmark's arguments, so runs that differ only in those
            // share a key and the last one stays.
            const QString name = QString::fromStdString(run.run_name.function_name);
            cpu[name] = run.GetAdjustedCPUTime();
            wall[name] = run.GetAdjustedRealTime();
        }
    }
    ConsoleReporter::ReportRuns(runs);
}

bool printFigures(const MedianCollector& results, const QList<Figure>& figures, double ceiling)
{
    std::fflush(stdout);
    QTextStream out(stdout);
    auto line = [&](const QString& figure, const QString& value, const QString& baseline, const QString& ratio,
                    const QString& target, const QString& result) {
        out << figure.leftJustified(56) << value.leftJustified(11) << baseline.leftJustified(48)
            << ratio.leftJustified(7) << target.leftJustified(8) << result << u'\n';
    };
    line(u"figure (median of 5)"_s, u"value"_s, u"baseline"_s, u"ratio"_s, u"target"_s, u"result"_s);
    bool measured = true;
    for (const Figure& f : figures) {
        // Looking in `cpu` is enough, since ReportRuns fills both maps together.
        if (!results.cpu.contains(f.value) || !results.cpu.contains(f.baseline)) {
            line(f.name, u"-"_s, u"-"_s, u"-"_s, {}, u"NOT MEASURED"_s);
            measured = false;
            continue;
        }
        for (const bool cpu : {true, false}) {
            const QMap<QString, double>& times = cpu ? results.cpu : results.wall;
            const double value = times.value(f.value);
            const double baseline = times.value(f.baseline);
            const double ratio = value / baseline;
            const bool judged = cpu && f.judged;
            line(f.name + (cpu ? u", CPU time"_s : u", wall clock"_s), u"%1 ms"_s.arg(value, 0, 'f', 1),
                 u"%1 ms "_s.arg(baseline, 0, 'f', 1) + f.baselineName, u"%1×"_s.arg(ratio, 0, 'f', 2),
                 judged ? u"≤ %1×"_s.arg(ceiling, 0, 'f', 1) : QString(),
                 judged ? (ratio <= ceiling ? u"met"_s : u"MISSED"_s) : u"(shown)"_s);
        }
    }
    return measured;
}

void timedAsFileFigure(benchmark::internal::Benchmark* figure)
{
    figure->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->Iterations(1)->Repetitions(5);
}

} // namespace bench
