#!/usr/bin/env bash
# Builds gai-exam, prepares a demo folder (build/demo: the program file and a gai.sqlite with
# one demo account per group and a handful of questions) and starts the program there. The
# program takes no arguments: its database is the gai.sqlite beside it. A demo database that
# already exists is kept, so what was changed in it stays for the next start.
#
# Usage: tools/run.sh [build folder]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
demo=$build/demo

bash "$root/tools/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j"$(nproc)" --target gai-exam gai-demo

mkdir -p "$demo"
cp "$build/app/gai-exam" "$demo/gai-exam"
"$build/tools/demo/gai-demo" "$demo"

cd "$demo"
exec ./gai-exam
