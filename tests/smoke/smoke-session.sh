# What the smoke tests of both programs share, sourced by each: the run under a real X server
# (Xvfb), a work folder with the demo database (or an installed program, run where it is), the
# program started at its sign-in dialog, a login typed into it, and the wait for the program to
# end. The caller sets, before sourcing, with its arguments PROGRAM DEMO OUTPUT_FOLDER in "$@":
#
#   name          the test's name in its messages and screenshots ("smoke")
#   binary        the program's file name in the work folder ("gai-exam")
#   signin_title  the anchored title of its sign-in dialog ('^Авторизация$')
#
# With DEMO "-" the program signs in as GAI_SMOKE_LOGIN with GAI_SMOKE_PASSWORD.

program=$1
demo=$2
out=$3

if [ -z "${GAI_SMOKE_IN_X:-}" ]; then
    command -v xvfb-run >/dev/null || { echo "$name: xvfb-run is missing; skipped"; exit 77; }
    export GAI_SMOKE_IN_X=1
    exec xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$@"
fi

export QT_QPA_PLATFORM=xcb
work=$(mktemp -d)
pid=
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "$name: FAIL: $*"
    import -window root "$out/$name-failure.png" 2>/dev/null || true
    exit 1
}

login_name=admin
password=admin-demo
if [ "$demo" = - ]; then
    login_name=${GAI_SMOKE_LOGIN:?GAI_SMOKE_LOGIN names the user to sign in as}
    password=${GAI_SMOKE_PASSWORD:?GAI_SMOKE_PASSWORD is the password of GAI_SMOKE_LOGIN}
else
    cp "$program" "$work/$binary"
    "$demo" "$work" >/dev/null
    program=./$binary
fi

# Waits for a window whose title matches the anchored pattern; prints its id.
window() {
    timeout 20 xdotool search --sync --onlyvisible --name "$1" 2>/dev/null | head -1
}

# Waits for the program to end; fails when it does not, or ends with an error status.
ended() {
    local i
    for i in $(seq 1 100); do
        if ! kill -0 "$pid" 2>/dev/null; then
            wait "$pid" && status=0 || status=$?
            pid=
            [ "$status" = 0 ] || fail "$1: the program ended with status $status"
            return
        fi
        sleep 0.1
    done
    fail "$1: the program is still running"
}

# Starts the program and waits for its sign-in dialog ($signin), focused.
start() {
    (cd "$work" && exec "$program") &
    pid=$!
    signin=$(window "$signin_title") || true
    [ -n "$signin" ] || fail "no sign-in dialog"
    xdotool windowfocus --sync "$signin"
    sleep 0.3
}

type_login() {
    xdotool type --delay 30 "$1"
    xdotool key Tab
    xdotool type --delay 30 "$2"
    xdotool key Return
}

# Whether the sign-in dialog is on the screen.
signin_shown() {
    xdotool search --onlyvisible --name "$signin_title" >/dev/null 2>&1
}
