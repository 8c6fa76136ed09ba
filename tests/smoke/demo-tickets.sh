#!/usr/bin/env bash
# Fills a demo folder twice the way tools/run.sh does and checks what the first fill says it
# imported and that the second leaves the folder as it is.
#
# Usage: demo-tickets.sh FILL_DEMO GAI_DEMO GAI_DEMO_PICTURES GAI_ADMIN
set -euo pipefail
fill=$1
shift
demo=$(mktemp -d)
trap 'rm -rf "$demo"' EXIT

first=$(bash "$fill" "$@" "$demo")
echo "$first"
grep -q "^Imported 40 questions in 2 tickets from .*; 19 of them with a picture (10 picture files)\.$" <<<"$first" ||
    { echo "demo-tickets: FAIL: the first fill did not import both tickets"; exit 1; }
"$1" --has-tickets "$demo" || { echo "demo-tickets: FAIL: no tickets after the fill"; exit 1; }

second=$(bash "$fill" "$@" "$demo")
echo "$second"
grep -q "has its tickets already; left as it is" <<<"$second" ||
    { echo "demo-tickets: FAIL: the second fill did not keep the folder"; exit 1; }
echo "demo-tickets: passed"
