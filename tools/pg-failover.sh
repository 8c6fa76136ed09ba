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

# shellcheck source=tools/pg-common.sh
. "$(dirname "${BASH_SOURCE[0]}")/pg-common.sh"
pg_setup failover

# Only the unix sockets listen (listen_addresses empty).
pg_init "$dir/primary"
pg_start "$dir/primary" "$dir/primary.log" -c listen_addresses=
primary_port=$port
pg_run psql -h "$dir/socket" -p "$primary_port" -U postgres -d postgres -Atqc "CREATE DATABASE gai_failover"
pg_clusters+=("$dir/standby")
pg_run pg_basebackup -h "$dir/socket" -p "$primary_port" -U postgres -D "$dir/standby" -R -X stream -c fast --no-sync
pg_start "$dir/standby" "$dir/standby.log" -c listen_addresses=
standby_port=$port

{
    echo '#!/usr/bin/env bash'
    echo 'set -euo pipefail'
    printf 'case "$1" in\n'
    printf '  failover) %s %q -D %q -m fast -w -t %s stop; %s %q -D %q -w -t %s promote ;;\n' \
        "${as_server[*]}" "$bindir/pg_ctl" "$dir/primary" "$pg_wait" "${as_server[*]}" "$bindir/pg_ctl" "$dir/standby" \
        "$pg_wait"
    printf '  *) echo "usage: $0 failover" >&2; exit 2 ;;\nesac >/dev/null\n'
} >"$dir/ctl"
chmod 755 "$dir/ctl"

export GAI_TEST_FAILOVER_HOSTS="$dir/socket,$dir/socket"
export GAI_TEST_FAILOVER_PORTS="$primary_port,$standby_port"
export GAI_TEST_FAILOVER_DB=gai_failover
export GAI_TEST_FAILOVER_CTL="$dir/ctl"
echo "pg-failover: primary on port $primary_port, standby on port $standby_port, in $dir"
"$@"
