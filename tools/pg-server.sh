#!/usr/bin/env bash
# A throwaway PostgreSQL server for the tests: a fresh cluster in a temporary folder, reached over
# a unix socket in that folder and on 127.0.0.1, removed again when this script ends.
#
#   tools/pg-server.sh COMMAND [ARG...]   run COMMAND with GAI_TEST_PG naming the server, then stop it
#   tools/pg-server.sh                    print the server's environment and keep it until Ctrl-C
#
# GAI_TEST_PG_CTL names a script that stops, starts or restarts this server (stop|start|restart),
# for tests of what the program does while its server is away. With GAI_PG_MISSING_STATUS set, a
# machine without the server binaries ends the script with that status (77 makes CTest skip).
#
# The server runs as user postgres when started by root (initdb refuses root), otherwise as the
# calling user. Authentication is "trust": the cluster only ever holds test data.
set -euo pipefail

bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
if [ -z "$bindir" ] || [ ! -x "$bindir/initdb" ]; then
    echo "pg-server: no PostgreSQL server binaries under /usr/lib/postgresql (package postgresql)" >&2
    exit "${GAI_PG_MISSING_STATUS:-1}"
fi

dir=$(mktemp -d "${TMPDIR:-/tmp}/gai-pg.XXXXXX")
chmod 755 "$dir"
mkdir "$dir/socket"
as_server=()
if [ "$(id -u)" -eq 0 ]; then
    chown postgres: "$dir" "$dir/socket"
    as_server=(runuser -u postgres --)
fi

# Also when stopped while the server is still starting: its pid file is there from the start.
stop_server() {
    if [ -f "$dir/data/postmaster.pid" ]; then
        "${as_server[@]}" "$bindir/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null 2>&1 || true
    fi
    rm -rf "$dir"
}
trap stop_server EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

"${as_server[@]}" "$bindir/initdb" -D "$dir/data" -U postgres -A trust -E UTF8 --locale=C.UTF-8 --no-sync \
    >"$dir/initdb.log" 2>&1 || {
    cat "$dir/initdb.log" >&2
    exit 1
}

# A port picked at random, tried again when another server already has it.
started=""
for _ in 1 2 3 4 5; do
    port=$((20000 + RANDOM % 30000))
    options="-k $dir/socket -p $port -c listen_addresses=127.0.0.1 -c fsync=off -c max_connections=200"
    if "${as_server[@]}" "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -o "$options" \
        start >/dev/null 2>&1; then
        started=yes
        break
    fi
done
if [ -z "$started" ]; then
    echo "pg-server: the server did not start:" >&2
    cat "$dir/server.log" >&2 || true
    exit 1
fi

# The script tests stop, start and restart the server with. On a loaded machine a restart with many
# sessions may take longer than pg_ctl's minute.
{
    echo '#!/usr/bin/env bash'
    echo 'set -euo pipefail'
    printf 'case "$1" in\n'
    printf '  stop) %s %q -D %q -m fast -w -t 180 stop ;;\n' "${as_server[*]}" "$bindir/pg_ctl" "$dir/data"
    printf '  start|restart) %s %q -D %q -l %q -m fast -w -t 180 -o %q "$1" ;;\n' "${as_server[*]}" "$bindir/pg_ctl" \
        "$dir/data" "$dir/server.log" "$options"
    printf '  *) echo "usage: $0 stop|start|restart" >&2; exit 2 ;;\nesac >/dev/null\n'
} >"$dir/ctl"
chmod 755 "$dir/ctl"

export GAI_TEST_PG="host=$dir/socket port=$port user=postgres dbname=postgres"
export GAI_TEST_PG_CTL="$dir/ctl"
echo "pg-server: PostgreSQL $("$bindir/postgres" --version | awk '{print $3}') running in $dir"
echo "export GAI_TEST_PG=\"$GAI_TEST_PG\""
echo "# over TCP: host=127.0.0.1 port=$port user=postgres dbname=postgres"

if [ $# -gt 0 ]; then
    "$@"
else
    echo "pg-server: press Ctrl-C to stop the server"
    # Waiting in `wait` lets a TERM or INT stop the server at once.
    while true; do
        sleep 3600 &
        wait $! || true
    done
fi
