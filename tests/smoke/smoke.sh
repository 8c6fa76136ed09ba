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

name=smoke
binary=gai-exam
signin_title='^Авторизация$'
source "$(dirname "$0")/smoke-session.sh"

# 1. Sign in and look at the frame.
start
type_login "$login_name" "$password"
main=$(window "^Система ГАИ\\. Пользователь: $login_name\$") || true
[ -n "$main" ] || fail "the main window's caption never became 'Система ГАИ. Пользователь: $login_name'"
if signin_shown; then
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
signin_shown || fail "the login dialog closed after a wrong password"
echo "smoke: a wrong password was refused"

# 3. Esc at the login dialog ends the process.
xdotool windowfocus --sync "$signin"
xdotool key Escape
ended "Esc"
echo "smoke: Esc at the login ended the program"
