#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz/) with clang, ASan and UBSan, and runs each for a while on
# its seed corpus. New inputs go to the build folder; the repository's corpus is only read. A
# crash, a sanitizer report or a broken property fails the run and leaves the input in
# <build>/fuzz-work/<target>/artifacts: copy it to fuzz/regressions/<target>/ so that CTest
# replays it on every build from then on (fuzz/README.md).
# Usage: tools/fuzz.sh [seconds per target, default 60] [build folder]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
build=${2:-$root/build-fuzz}
jobs=${GAI_JOBS:-2}

bash "$root/tools/install-deps.sh"

werror=OFF
[ "${CI:-}" = "true" ] && werror=ON
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DGAI_SANITIZE=ON -DGAI_BUILD_FUZZ=ON -DGAI_BUILD_TESTS=OFF -DGAI_BUILD_BENCH=OFF -DGAI_WERROR=$werror
targets=(convert localsql paradox csvimport)
cmake --build "$build" -j"$jobs" --target "${targets[@]/#/fuzz_}"

export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
status=0
summary=()
for t in "${targets[@]}"; do
    work=$build/fuzz-work/$t
    rm -rf "$work"
    mkdir -p "$work/corpus" "$work/artifacts"
    dirs=("$work/corpus" "$root/fuzz/corpus/$t" "$root/fuzz/regressions/$t")
    # A table file needs a header of 2 KB and a block: the other targets take short texts.
    max_len=1024
    [ "$t" = paradox ] && max_len=16384
    echo "== fuzz_$t for $seconds s"
    rc=0
    "$build/fuzz/fuzz_$t" -max_total_time="$seconds" -max_len=$max_len -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$work/artifacts/" "${dirs[@]}" >"$work/log" 2>&1 || rc=$?
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log" | tail -1)
    if [ "$rc" -ne 0 ]; then
        tail -n 60 "$work/log" >&2
        echo "fuzz_$t FAILED (exit $rc); the input is in $work/artifacts/" >&2
        status=1
    fi
    summary+=("fuzz_$t: ${runs:-?} executions in $seconds s, exit $rc, corpus $(ls "$work/corpus" | wc -l) new inputs")
done
printf '%s\n' "${summary[@]}"
exit $status
