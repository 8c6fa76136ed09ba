#!/usr/bin/env bash
# Builds the tests with AddressSanitizer and UndefinedBehaviorSanitizer in a folder of their own
# and runs them through CTest. Any sanitizer report fails the run, also one from a child process
# whose exit status a test does not look at: AddressSanitizer and LeakSanitizer reports go to a
# log file, and a log file left behind is a failure; UndefinedBehaviorSanitizer (which does not
# write to a log file here) stops the process at its first report (-fno-sanitize-recover), so a
# test sees it as a crash. Usage: tools/test-sanitized.sh [build folder]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-asan}
supp=$root/tools/sanitizer-suppressions
jobs=${GAI_JOBS:-2}

bash "$root/tools/install-deps.sh"

werror=OFF
[ "${CI:-}" = "true" ] && werror=ON
# Benchmarks are no tests; the fuzzers need clang and have their own script (tools/fuzz.sh).
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DGAI_SANITIZE=ON -DGAI_WERROR=$werror \
    -DGAI_BUILD_BENCH=OFF -DGAI_BUILD_FUZZ=OFF
cmake --build "$build" -j"$jobs"

logs=$build/sanitizer-logs
rm -rf "$logs"
mkdir -p "$logs"
# Some tests run a helper as an unprivileged user (where file permissions bind); its reports
# must land here too.
chmod 1777 "$logs"
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1:log_path=$logs/asan"
export LSAN_OPTIONS="suppressions=$supp/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$supp/ubsan.supp"

status=0
(cd "$build" && ctest --output-on-failure -j"$jobs") || status=$?

if compgen -G "$logs/*" >/dev/null; then
    echo "Sanitizer reports:" >&2
    for f in "$logs"/*; do
        echo "--- $f" >&2
        cat "$f" >&2
    done
    status=1
fi
exit $status
