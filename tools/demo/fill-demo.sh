#!/usr/bin/env bash
# Fills a demo folder's database: gai-demo's accounts and questions, then the two demo tickets
# (tickets.csv beside this script) with pictures drawn by gai-demo-pictures, loaded the way an
# office loads its own: gai-admin import-tickets. What the database holds already is kept; the
# tickets are imported only once the folder's gai.conf switches the ticket exam on, and only when
# no question is placed in a ticket yet: the exam over every question asks every row of the
# question table, and the tickets' 2- and 5-option questions do not belong there.
#
# Usage: fill-demo.sh GAI_DEMO GAI_DEMO_PICTURES GAI_ADMIN DEMO_FOLDER
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
demo_tool=$1
pictures_tool=$2
admin=$3
demo=$4

"$demo_tool" "$demo"
if ! grep -qiE '^[[:space:]]*MODE[[:space:]]*=[[:space:]]*TICKETS[[:space:]]*$' "$demo/gai.conf" 2>/dev/null; then
    echo "fill-demo: $demo/gai.conf does not switch the ticket exam on; no tickets loaded"
    exit 0
fi
if "$demo_tool" --has-tickets "$demo"; then
    echo "fill-demo: $demo has its tickets already; left as it is"
    exit 0
fi
pictures=$(mktemp -d)
trap 'rm -rf "$pictures"' EXIT
"$pictures_tool" "$pictures" >/dev/null
# The demo's other questions stay: the tickets are added to them.
"$admin" --folder "$demo" import-tickets "$here/tickets.csv" --pictures "$pictures" --append
