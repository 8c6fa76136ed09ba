# shellcheck shell=bash
# What tools/pg-server.sh and tools/pg-failover.sh share; sourced by them, never run on its own.
#
# pg_setup NAME makes the temporary folder the clusters live in and removes it again, with the
# clusters stopped, when the calling script ends. It sets
#   bindir     the newest server binaries under /usr/lib/postgresql
#   dir        the folder, with socket/ for the servers' unix sockets
#   as_server  the prefix that runs a server program as its user: postgres when started by root
#              (initdb refuses root), otherwise the calling user
# A machine without the server binaries ends the script with GAI_PG_MISSING_STATUS (default 1;
# 77 makes CTest skip). Authentication is "trust": the clusters only ever hold test data.
#
# pg_run PROGRAM ARG...    runs a server program (initdb, psql, ...) as the server's user; when it
#                          fails, shows what it said and ends the script
# pg_init DATA             a fresh cluster in DATA (under $dir), stopped at the end
# pg_start DATA LOG OPT... starts it with the options OPT... on a port picked at random, tried again
#                          when another server has it; sets port and options (for a later start)
# pg_wait                  seconds pg_ctl waits for a start, stop, restart or promotion: on a loaded
#                          machine a restart with many sessions took longer than pg_ctl's minute

pg_wait=180

pg_setup() {
    pg_name=$1
    bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
    if [ -z "$bindir" ] || [ ! -x "$bindir/initdb" ] || [ ! -x "$bindir/pg_basebackup" ]; then
        echo "$pg_name: no PostgreSQL server binaries under /usr/lib/postgresql (package postgresql)" >&2
        exit "${GAI_PG_MISSING_STATUS:-1}"
    fi
    dir=$(mktemp -d "${TMPDIR:-/tmp}/gai-$pg_name.XXXXXX")
    chmod 755 "$dir"
    mkdir "$dir/socket"
    as_server=()
    if [ "$(id -u)" -eq 0 ]; then
        chown postgres: "$dir" "$dir/socket"
        as_server=(runuser -u postgres --)
    fi
    pg_clusters=()
    trap pg_cleanup EXIT
    trap 'exit 130' INT
    trap 'exit 143' TERM
}

# Also when stopped while a server is still starting: its pid file is there from the start.
pg_cleanup() {
    for data in "${pg_clusters[@]}"; do
        if [ -f "$data/postmaster.pid" ]; then
            "${as_server[@]}" "$bindir/pg_ctl" -D "$data" -m immediate -w -t "$pg_wait" stop >/dev/null 2>&1 || true
        fi
    done
    rm -rf "$dir"
}

pg_run() {
    local program=$1
    shift
    "${as_server[@]}" "$bindir/$program" "$@" >"$dir/$program.log" 2>&1 || {
        cat "$dir/$program.log" >&2
        exit 1
    }
}

pg_init() {
    pg_clusters+=("$1")
    pg_run initdb -D "$1" -U postgres -A trust -E UTF8 --locale=C.UTF-8 --no-sync
}

pg_start() {
    local data=$1 log=$2
    shift 2
    for _ in 1 2 3 4 5; do
        port=$((20000 + RANDOM % 30000))
        options="-k $dir/socket -p $port -c fsync=off $*"
        if "${as_server[@]}" "$bindir/pg_ctl" -D "$data" -l "$log" -w -t "$pg_wait" -o "$options" start \
            >/dev/null 2>&1; then
            return 0
        fi
    done
    echo "$pg_name: the server in $data did not start:" >&2
    cat "$log" >&2 || true
    exit 1
}
