#!/usr/bin/env bash
# Fills a demo folder the way tools/run.sh does: without the ticket exam switched on it loads no
# tickets; once gai.conf switches it on, the next fill imports both tickets and a fill after that
# leaves the folder as it is.
#
# Usage: demo-tickets.sh FILL_DEMO GAI_DEMO GAI_DEMO_PICTURES GAI_ADMIN
set -euo pipefail
fill=$1
shift
demo=$(mktemp -d)
trap 'rm -rf "$demo"' EXIT

off=$(bash "$fill" "$@" "$demo")
echo "$off"
grep -q "does not switch the ticket exam on; no tickets loaded" <<<"$off" ||
    { echo "demo-tickets: FAIL: tickets loaded with the ticket exam off"; exit 1; }
if "$1" --has-tickets "$demo"; then echo "demo-tickets: FAIL: tickets with the ticket exam off"; exit 1; fi

printf '[EXAM]\nMODE=TICKETS\n' >>"$demo/gai.conf"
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
