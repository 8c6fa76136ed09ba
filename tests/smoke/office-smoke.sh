#!/usr/bin/env bash
# The examiner's desk under a real X server (Xvfb): start it on a demo folder, sign in by typing
# into its sign-in dialog, check the main window's caption, keep a screenshot, end it with Ctrl+Q;
# then check that a user of a group the desk does not admit is refused and that Esc at the sign-in
# ends the process.
#
# Usage: office-smoke.sh GAI_OFFICE GAI_DEMO OUTPUT_FOLDER    (exit 77: no X server to be had here)
#
# With GAI_DEMO "-" the program is an installed one: it runs where it is, on the database its
# folder leads to, and signs in as GAI_SMOKE_LOGIN with GAI_SMOKE_PASSWORD; the refusal is tried
# only when GAI_SMOKE_REFUSED_LOGIN and GAI_SMOKE_REFUSED_PASSWORD name such a user.
set -euo pipefail

program=$1
demo=$2
out=$3

if [ -z "${GAI_SMOKE_IN_X:-}" ]; then
    command -v xvfb-run >/dev/null || { echo "office-smoke: xvfb-run is missing; skipped"; exit 77; }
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
    echo "office-smoke: FAIL: $*"
    import -window root "$out/office-smoke-failure.png" 2>/dev/null || true
    exit 1
}

login_name=admin
password=admin-demo
refused_name=ivanov
refused_password=ivanov-demo
if [ "$demo" = - ]; then
    login_name=${GAI_SMOKE_LOGIN:?GAI_SMOKE_LOGIN names the user to sign in as}
    password=${GAI_SMOKE_PASSWORD:?GAI_SMOKE_PASSWORD is the password of GAI_SMOKE_LOGIN}
    refused_name=${GAI_SMOKE_REFUSED_LOGIN:-}
    refused_password=${GAI_SMOKE_REFUSED_PASSWORD:-}
else
    cp "$program" "$work/gai-office"
    "$demo" "$work" >/dev/null
    program=./gai-office
fi

window() {
    timeout 20 xdotool search --sync --onlyvisible --name "$1" 2>/dev/null | head -1
}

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
    signin=$(window '^Кабинет экзаменатора: вход$') || true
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

# 1. Sign in and look at the window.
start
type_login "$login_name" "$password"
main=$(window '^Кабинет экзаменатора$') || true
[ -n "$main" ] || fail "the main window 'Кабинет экзаменатора' never appeared"
if xdotool search --onlyvisible --name '^Кабинет экзаменатора: вход$' >/dev/null 2>&1; then
    fail "the sign-in dialog is still on the screen after the sign-in"
fi
sleep 1
import -window root "$out/office-signed-in.png"
echo "office-smoke: signed in; screenshot $out/office-signed-in.png"
xdotool windowfocus --sync "$main"
xdotool key ctrl+q
ended "Ctrl+Q"
echo "office-smoke: Ctrl+Q ended the program"

# 2. A group the desk does not admit: a message in a box, the sign-in dialog stays.
start
if [ -n "$refused_name" ]; then
    type_login "$refused_name" "$refused_password"
    box=$(window '^Кабинет экзаменатора$') || true
    [ -n "$box" ] || fail "no refusal for $refused_name"
    import -window root "$out/office-refused.png"
    xdotool windowfocus --sync "$box"
    xdotool key Return
    sleep 0.5
    xdotool search --onlyvisible --name '^Кабинет экзаменатора: вход$' >/dev/null || fail "the sign-in dialog closed after a refusal"
    echo "office-smoke: $refused_name was refused; screenshot $out/office-refused.png"
fi

# 3. Esc at the sign-in ends the process.
xdotool windowfocus --sync "$signin"
xdotool key Escape
ended "Esc"
echo "office-smoke: Esc at the sign-in ended the program"
