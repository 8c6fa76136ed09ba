#!/usr/bin/env bash
# Builds gai-exam, prepares a demo folder (build/demo: the program file and a gai.sqlite with
# one demo account per group and a handful of questions; two tickets of the ticket exam with
# their pictures once build/demo/gai.conf switches that exam on) and starts the program there.
# The program takes no arguments: its database is the gai.sqlite beside it. A demo database that
# already exists is kept, so what was changed in it stays for the next start (it only gets the
# tickets when the ticket exam is on and it has none).
#
# With "office" first it starts the examiner's desk, gai-office, on the same demo folder instead,
# after recording a month of demo exams there once (gai-demo-exams), so its journal and reports
# have something to show.
#
# Usage: tools/run.sh [office] [build folder]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program=gai-exam
if [ "${1:-}" = office ]; then
    program=gai-office
    shift
fi
build=${1:-$root/build}
demo=$build/demo

bash "$root/tools/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j"$(nproc)" --target gai-exam gai-office gai-admin gai-demo gai-demo-pictures gai-demo-exams

mkdir -p "$demo"
cp "$build/app/gai-exam" "$demo/gai-exam"
cp "$build/office/gai-office" "$demo/gai-office"
bash "$root/tools/demo/fill-demo.sh" "$build/tools/demo/gai-demo" "$build/tools/demo/gai-demo-pictures" \
    "$build/admin/gai-admin" "$demo"
if [ "$program" = gai-office ]; then
    "$build/tools/demo/gai-demo-exams" "$demo"
fi

cd "$demo"
exec "./$program"
