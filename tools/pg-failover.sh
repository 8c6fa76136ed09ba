#!/usr/bin/env bash
# A throwaway primary with a streaming standby, for the failover test: both in a temporary
# folder, reached over unix sockets only, removed again when this script ends.
#
#   tools/pg-failover.sh COMMAND [ARG...]
#
# runs COMMAND with
#   GAI_TEST_FAILOVER_HOSTS, GAI_TEST_FAILOVER_PORTS  the two servers, primary first, as gai.conf lists them
#   GAI_TEST_FAILOVER_DB                              a database made on the primary before the standby was
#   GAI_TEST_FAILOVER_CTL                             a script whose "failover" stops the primary and promotes
#                                                     the standby
# With GAI_PG_MISSING_STATUS set, a machine without the server binaries ends with that status.
set -euo pipefail

bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
if [ -z "$bindir" ] || [ ! -x "$bindir/pg_basebackup" ]; then
    echo "pg-failover: no PostgreSQL server binaries under /usr/lib/postgresql (package postgresql)" >&2
    exit "${GAI_PG_MISSING_STATUS:-1}"
fi

dir=$(mktemp -d "${TMPDIR:-/tmp}/gai-failover.XXXXXX")
chmod 755 "$dir"
mkdir "$dir/socket"
as_server=()
if [ "$(id -u)" -eq 0 ]; then
    chown postgres: "$dir" "$dir/socket"
    as_server=(runuser -u postgres --)
fi

stop_servers() {
    for data in "$dir/primary" "$dir/standby"; do
        if [ -f "$data/postmaster.pid" ]; then
            "${as_server[@]}" "$bindir/pg_ctl" -D "$data" -m immediate -w stop >/dev/null 2>&1 || true
        fi
    done
    rm -rf "$dir"
}
trap stop_servers EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

run() { "${as_server[@]}" "$@" >>"$dir/setup.log" 2>&1 || { cat "$dir/setup.log" >&2; exit 1; }; }

# Two ports picked at random; only the unix socket listens (listen_addresses empty).
primary_port=$((20000 + RANDOM % 15000))
standby_port=$((35000 + RANDOM % 15000))
options() { echo "-k $dir/socket -p $1 -c listen_addresses= -c fsync=off"; }

run "$bindir/initdb" -D "$dir/primary" -U postgres -A trust -E UTF8 --locale=C.UTF-8 --no-sync
run "$bindir/pg_ctl" -D "$dir/primary" -l "$dir/primary.log" -w -o "$(options $primary_port)" start
run "$bindir/psql" -h "$dir/socket" -p "$primary_port" -U postgres -d postgres -Atqc "CREATE DATABASE gai_failover"
run "$bindir/pg_basebackup" -h "$dir/socket" -p "$primary_port" -U postgres -D "$dir/standby" -R -X stream -c fast --no-sync
run "$bindir/pg_ctl" -D "$dir/standby" -l "$dir/standby.log" -w -o "$(options $standby_port)" start

{
    echo '#!/usr/bin/env bash'
    echo 'set -euo pipefail'
    printf 'case "$1" in\n'
    printf '  failover) %s %q -D %q -m fast -w stop; %s %q -D %q -w promote ;;\n' \
        "${as_server[*]}" "$bindir/pg_ctl" "$dir/primary" "${as_server[*]}" "$bindir/pg_ctl" "$dir/standby"
    printf '  *) echo "usage: $0 failover" >&2; exit 2 ;;\nesac >/dev/null\n'
} >"$dir/ctl"
chmod 755 "$dir/ctl"

export GAI_TEST_FAILOVER_HOSTS="$dir/socket,$dir/socket"
export GAI_TEST_FAILOVER_PORTS="$primary_port,$standby_port"
export GAI_TEST_FAILOVER_DB=gai_failover
export GAI_TEST_FAILOVER_CTL="$dir/ctl"
echo "pg-failover: primary on port $primary_port, standby on port $standby_port, in $dir"
"$@"
