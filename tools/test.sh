#!/usr/bin/env bash
# Builds gai-exam and runs every test. Usage: tools/test.sh [build folder]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}

bash "$root/tools/install-deps.sh"

werror=OFF
[ "${CI:-}" = "true" ] && werror=ON
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGAI_WERROR=$werror
cmake --build "$build" -j"$(nproc)"
cd "$build"
# Tests named *_postgres run against a throwaway PostgreSQL server that lives as long as ctest.
rm -f load-figures-*.txt
bash "$root/tools/pg-server.sh" ctest --output-on-failure -j"$(nproc)"
# The load test's figures, which ctest does not show for a test that passed.
cat load-figures-*.txt 2>/dev/null || true
