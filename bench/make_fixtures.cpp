// Makes the benchmark databases under $GAI_BENCH_DATA: `gai-bench-fixtures 1000 100000 ...`.
// A fixture that is already there with the current schema and contents is kept.
#include "Fixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    try {
        for (int i = 1; i < argc; ++i) {
            bool ok = false;
            const qint64 rows = QByteArray(argv[i]).toLongLong(&ok);
            if (!ok || rows <= 0) {
                std::fprintf(stderr, "not a row count: %s\n", argv[i]);
                return 2;
            }
            QElapsedTimer timer;
            timer.start();
            if (bench::ensureFixture(rows))
                std::printf("fixture of %lld rows made in %.1f s\n", rows, double(timer.elapsed()) / 1000);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "gai-bench-fixtures: %s\n", e.what());
        return 1;
    }
    return 0;
}
