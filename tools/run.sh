#!/usr/bin/env bash
# Builds gai-exam, prepares a demo folder (build/demo: the program file and a gai.sqlite with
# one demo account per group and a handful of questions; two tickets of the ticket exam with
# their pictures once build/demo/gai.conf switches that exam on) and starts the program there.
# The program takes no arguments: its database is the gai.sqlite beside it. A demo database that
# already exists is kept, so what was changed in it stays for the next start (it only gets the
# tickets when the ticket exam is on and it has none).
#
# Usage: tools/run.sh [build folder]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
demo=$build/demo

bash "$root/tools/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j"$(nproc)" --target gai-exam gai-admin gai-demo gai-demo-pictures

mkdir -p "$demo"
cp "$build/app/gai-exam" "$demo/gai-exam"
bash "$root/tools/demo/fill-demo.sh" "$build/tools/demo/gai-demo" "$build/tools/demo/gai-demo-pictures" \
    "$build/admin/gai-admin" "$demo"

cd "$demo"
exec ./gai-exam
