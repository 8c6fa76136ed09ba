#!/usr/bin/env bash
# Run under an X server (bench/run starts one with xvfb-run). Usage:
#   startup.sh RUNS MAPWAIT PROGRAM BASELINE
# Starts the program and the baseline in turn, RUNS times each, alternating which goes first,
# and prints "startup exam MS" / "startup dialog MS" per run: the milliseconds until the X server
# mapped the window titled "Авторизация". Each process is ended once its window is there.
set -euo pipefail
runs=$1 mapwait=$2 program=$3 baseline=$4
title='Авторизация'

# One warm-up each, so the first measured run does not pay for cold caches alone.
"$mapwait" "$title" "$program" >/dev/null
"$mapwait" "$title" "$baseline" >/dev/null

for ((i = 0; i < runs; i++)); do
    if ((i % 2 == 0)); then order=(exam dialog); else order=(dialog exam); fi
    for which in "${order[@]}"; do
        if [ "$which" = exam ]; then target=$program; else target=$baseline; fi
        echo "startup $which $("$mapwait" "$title" "$target")"
    done
done
