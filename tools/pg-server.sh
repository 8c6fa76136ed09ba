#!/usr/bin/env bash
# A throwaway PostgreSQL server for the tests: a fresh cluster in a temporary folder, reached over
# a unix socket in that folder and on 127.0.0.1 (see GAI_PG_SOCKET_ONLY), removed again when this
# script ends.
#
#   tools/pg-server.sh COMMAND [ARG...]   run COMMAND with GAI_TEST_PG naming the server, then stop it
#   tools/pg-server.sh                    print the server's environment and keep it until Ctrl-C
#
# GAI_TEST_PG_CTL names a script that stops, starts or restarts this server (stop|start|restart),
# for tests of what the program does while its server is away; when a start fails, it shows the end
# of the server's log, which goes with the folder.
#
# With GAI_PG_SOCKET_ONLY set the server listens on its unix socket only, which lives in this
# script's folder: set it for a server a test stops and starts again. A TCP port is free while the
# server is stopped, anything may take it meanwhile (another test's server picking its port at
# random, or any program's connection, as the ports picked overlap the kernel's ephemeral ones), and
# the start then fails.
#
# With GAI_PG_MISSING_STATUS set, a machine without the server binaries ends the script with that
# status (77 makes CTest skip).
#
# The cluster, its user and its port are made as tools/pg-common.sh says.
set -euo pipefail

# shellcheck source=tools/pg-common.sh
. "$(dirname "${BASH_SOURCE[0]}")/pg-common.sh"
pg_setup pg-server
pg_init "$dir/data"
listen=127.0.0.1
[ -n "${GAI_PG_SOCKET_ONLY:-}" ] && listen=
# Prepared transactions: a test holds rows in one when the hold has to outlast a stop of the server.
pg_start "$dir/data" "$dir/server.log" -c listen_addresses=$listen -c max_connections=200 \
    -c max_prepared_transactions=8

# The script tests stop, start and restart the server with.
{
    echo '#!/usr/bin/env bash'
    echo 'set -euo pipefail'
    printf 'case "$1" in\n'
    printf '  stop) %s %q -D %q -m fast -w -t %s stop ;;\n' "${as_server[*]}" "$bindir/pg_ctl" "$dir/data" "$pg_wait"
    printf '  start|restart) %s %q -D %q -l %q -m fast -w -t %s -o %q "$1" || {\n' "${as_server[*]}" "$bindir/pg_ctl" \
        "$dir/data" "$dir/server.log" "$pg_wait" "$options"
    printf '    echo "the server log ends:" >&2; tail -n 20 %q >&2; exit 1\n  } ;;\n' "$dir/server.log"
    printf '  *) echo "usage: $0 stop|start|restart" >&2; exit 2 ;;\nesac >/dev/null\n'
} >"$dir/ctl"
chmod 755 "$dir/ctl"

export GAI_TEST_PG="host=$dir/socket port=$port user=postgres dbname=postgres"
export GAI_TEST_PG_CTL="$dir/ctl"
echo "pg-server: PostgreSQL $("$bindir/postgres" --version | awk '{print $3}') running in $dir"
echo "export GAI_TEST_PG=\"$GAI_TEST_PG\""
[ -n "$listen" ] && echo "# over TCP: host=127.0.0.1 port=$port user=postgres dbname=postgres"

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
