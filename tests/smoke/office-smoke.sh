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

name=office-smoke
binary=gai-office
signin_title='^Кабинет экзаменатора: вход$'
source "$(dirname "$0")/smoke-session.sh"

refused_name=ivanov
refused_password=ivanov-demo
if [ "$demo" = - ]; then
    refused_name=${GAI_SMOKE_REFUSED_LOGIN:-}
    refused_password=${GAI_SMOKE_REFUSED_PASSWORD:-}
fi

# 1. Sign in and look at the window.
start
type_login "$login_name" "$password"
main=$(window '^Кабинет экзаменатора$') || true
[ -n "$main" ] || fail "the main window 'Кабинет экзаменатора' never appeared"
if signin_shown; then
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
    signin_shown || fail "the sign-in dialog closed after a refusal"
    echo "office-smoke: $refused_name was refused; screenshot $out/office-refused.png"
fi

# 3. Esc at the sign-in ends the process.
xdotool windowfocus --sync "$signin"
xdotool key Escape
ended "Esc"
echo "office-smoke: Esc at the sign-in ended the program"
