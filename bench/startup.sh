#!/usr/bin/env bash
# Run under an X server (bench/run starts one with xvfb-run). Usage:
#   startup.sh RUNS MAPWAIT PROGRAM BASELINE [LOGIN_WIDGETS]
# Starts the program and the baseline (and, when given, the baseline with the login window's
# widgets) in turn, RUNS times each, rotating which goes first, and prints "startup exam MS",
# "startup dialog MS" and "startup login-widgets MS" per run: the milliseconds until the X server
# mapped the window titled "Авторизация". Each process is ended once its window is there.
set -euo pipefail
runs=$1 mapwait=$2
names=(exam dialog)
targets=("$3" "$4")
if [ $# -ge 5 ]; then
    names+=(login-widgets)
    targets+=("$5")
fi
title='Авторизация'
count=${#targets[@]}

# One warm-up each, so the first measured run does not pay for cold caches alone.
for target in "${targets[@]}"; do
    "$mapwait" "$title" "$target" >/dev/null
done

for ((i = 0; i < runs; i++)); do
    for ((k = 0; k < count; k++)); do
        j=$(((i + k) % count))
        echo "startup ${names[j]} $("$mapwait" "$title" "${targets[j]}")"
    done
done
