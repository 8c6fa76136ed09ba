#include <QApplication>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <exception>

// Google Benchmark's main, inside a QApplication: the SQL drivers are plugins, and the exam's
// window needs a GUI application (run with QT_QPA_PLATFORM=offscreen; nothing is painted).
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    try {
        benchmark::RunSpecifiedBenchmarks();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "benchmark failed: %s\n", e.what());
        return 1;
    }
    benchmark::Shutdown();
    return 0;
}
