#!/usr/bin/env bash
# The real program under a real X server (Xvfb): start it on a demo folder, sign in by typing
# into the login dialog, check the main window's caption, keep a screenshot, end it through its
# menu; then check that a wrong password is refused and that Esc at the login ends the process.
#
# Usage: smoke.sh GAI_EXAM GAI_DEMO OUTPUT_FOLDER    (exit 77: no X server to be had here)
#
# With GAI_DEMO "-" the program is an installed one: it runs where it is, on the database its
# folder leads to, and signs in as GAI_SMOKE_LOGIN with GAI_SMOKE_PASSWORD. GAI_SMOKE_SIGNED_IN,
# when set, is a command run while the program is signed in; its failure fails the test.
set -euo pipefail

program=$1
demo=$2
out=$3

if [ -z "${GAI_SMOKE_IN_X:-}" ]; then
    command -v xvfb-run >/dev/null || { echo "smoke: xvfb-run is missing; skipped"; exit 77; }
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
    echo "smoke: FAIL: $*"
    import -window root "$out/smoke-failure.png" 2>/dev/null || true
    exit 1
}

login_name=admin
password=admin-demo
if [ "$demo" = - ]; then
    login_name=${GAI_SMOKE_LOGIN:?GAI_SMOKE_LOGIN names the user to sign in as}
    password=${GAI_SMOKE_PASSWORD:?GAI_SMOKE_PASSWORD is the password of GAI_SMOKE_LOGIN}
else
    cp "$program" "$work/gai-exam"
    "$demo" "$work" >/dev/null
    program=./gai-exam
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

start() {
    (cd "$work" && exec "$program") &
    pid=$!
    login=$(window '^Авторизация$') || true
    [ -n "$login" ] || fail "no login dialog"
    xdotool windowfocus --sync "$login"
    sleep 0.3
}

type_login() {
    xdotool type --delay 30 "$1"
    xdotool key Tab
    xdotool type --delay 30 "$2"
    xdotool key Return
}

# 1. Sign in and look at the frame.
start
type_login "$login_name" "$password"
main=$(window "^Система ГАИ\\. Пользователь: $login_name\$") || true
[ -n "$main" ] || fail "the main window's caption never became 'Система ГАИ. Пользователь: $login_name'"
if xdotool search --onlyvisible --name '^Авторизация$' >/dev/null 2>&1; then
    fail "the login dialog is still on the screen after the sign-in"
fi
sleep 0.5
import -window root "$out/smoke-signed-in.png"
echo "smoke: signed in; screenshot $out/smoke-signed-in.png"
if [ -n "${GAI_SMOKE_SIGNED_IN:-}" ]; then
    bash -c "$GAI_SMOKE_SIGNED_IN" || fail "while signed in: $GAI_SMOKE_SIGNED_IN"
fi

# "Меню" is the first item of the menu bar, at the window's top left; "Выход" is its third
# entry after a separator.
eval "$(xdotool getwindowgeometry --shell "$main")"
xdotool mousemove $((X + 20)) $((Y + 10)) click 1
sleep 0.5
xdotool key Down Down Return
ended "Выход"
echo "smoke: 'Выход' ended the program"

# 2. A wrong password: "Нет таких" in a box captioned with the program's title; the dialog stays.
start
type_login "$login_name" wrong
box=$(window '^gai-exam$') || true
[ -n "$box" ] || fail "no 'Нет таких' box after a wrong password"
xdotool windowfocus --sync "$box"
xdotool key Return
sleep 0.5
xdotool search --onlyvisible --name '^Авторизация$' >/dev/null || fail "the login dialog closed after a wrong password"
echo "smoke: a wrong password was refused"

# 3. Esc at the login dialog ends the process.
xdotool windowfocus --sync "$login"
xdotool key Escape
ended "Esc"
echo "smoke: Esc at the login ended the program"
