#!/usr/bin/env bash
# The Debian package, built and tried on this machine: the validators, an installation used by a
# member of the group gai-exam (gai-admin add-user, the installed gai-exam and gai-office signing
# in under Xvfb)
# and by a user outside it (refused as read-only, nothing changed), the daily backup and a
# restore, a reinstallation, an upgrade, removal and purge. Runs as root (CI) or through sudo.
# Whatever happens, the machine is left without the package, the test users, and the group and
# data folder when this script made them.
#
# Usage: tools/package-test.sh [build folder]     (default: build-package/)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

# The outsider's session under Xvfb, started by the main script below as that user: signing in
# must end in the program's error box (the database cannot be opened), and the program must stay
# at the login dialog and end on Esc.
if [ "${1:-}" = --outsider-session ]; then
    export QT_QPA_PLATFORM=xcb
    out=$2
    /usr/bin/gai-exam &
    pid=$!
    trap 'kill "$pid" 2>/dev/null || true' EXIT
    login=$(timeout 20 xdotool search --sync --onlyvisible --name '^Авторизация$' | head -1) || true
    [ -n "$login" ] || { echo "no login dialog" >&2; exit 1; }
    xdotool windowfocus --sync "$login"
    sleep 0.3
    xdotool type --delay 30 admin
    xdotool key Tab
    xdotool type --delay 30 whatever
    xdotool key Return
    box=$(timeout 20 xdotool search --sync --onlyvisible --name '^gai-exam$' | head -1) || true
    [ -n "$box" ] || { echo "no error box after signing in without the rights to the database" >&2; exit 1; }
    xdotool windowfocus --sync "$box"
    sleep 0.3
    # Kept for the eye: X gives no way to read the box's text (Ctrl+C in a Qt message box copies
    # nothing on X11). gai-admin, below, shows the same message as text.
    import -window root "$out/outsider-refused.png"
    xdotool key Return
    sleep 0.5
    xdotool windowfocus --sync "$login"
    xdotool key Escape
    for _ in $(seq 1 50); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$pid" 2>/dev/null; then
        echo "the program did not end after Esc at the login" >&2
        exit 1
    fi
    wait "$pid"
    exit
fi

build=${1:-$root/build-package}
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
data=/var/lib/gai-exam
member=gai-pkgtest-member
outsider=gai-pkgtest-outsider
export DEBIAN_FRONTEND=noninteractive
# Another installation running on the machine holds dpkg's lock for a while: wait for it.
apt() { $sudo apt-get -o DPkg::Lock::Timeout=600 "$@"; }

step() { echo "== package-test: $*"; }
fail() {
    echo "package-test: FAIL: $*" >&2
    exit 1
}

# "install ok installed", "deinstall ok config-files", ...; nothing or "not-installed" when absent.
package_status() { dpkg-query -W -f='${Status}' gai-exam 2>/dev/null || true; }
case $(package_status) in
'' | *not-installed) ;;
*) fail "gai-exam is on this machine already ($(package_status)); this test installs and purges it, so it stops here" ;;
esac
had_group=no
getent group gai-exam >/dev/null && had_group=yes
had_data=no
[ -e "$data" ] && had_data=yes
[ "$had_data" = no ] || fail "$data exists already (the data of an earlier installation?); this test would change it"

# The test users run the scripts from here, and leave their screenshots in $shots.
work=$(mktemp -d)
chmod 755 "$work"
shots=$build/package-test-shots
rm -rf "$shots"
mkdir -p -m 1777 "$shots"
cp "$0" "$work/package-test.sh"
cp "$root/tests/smoke/smoke.sh" "$work/smoke.sh"
cp "$root/tests/smoke/office-smoke.sh" "$work/office-smoke.sh"
cp "$root/tests/smoke/smoke-session.sh" "$work/smoke-session.sh"
chmod 755 "$work"/*.sh
cleanup() {
    local status=$?
    set +e
    case $(package_status) in
    '' | *not-installed) ;;
    *) apt purge -y -q gai-exam >/dev/null ;;
    esac
    for u in "$member" "$outsider"; do
        getent passwd "$u" >/dev/null && $sudo userdel -r "$u" 2>/dev/null
    done
    case $(package_status) in
    '' | *not-installed)
        [ "$had_data" = no ] && $sudo rm -rf "$data"
        [ "$had_group" = no ] && getent group gai-exam >/dev/null && $sudo groupdel gai-exam
        ;;
    *)
        echo "package-test: gai-exam could not be purged ($(package_status)); $data and the group stay" >&2
        status=1
        ;;
    esac
    rm -rf "$work"
    if [ "$status" -eq 0 ]; then
        echo "package-test: passed"
    else
        echo "package-test: FAILED (status $status)" >&2
    fi
    exit "$status"
}
trap cleanup EXIT

# Rows as the database holds them, read as root with SQLite's own shell.
rows() { $sudo sqlite3 "$data/gai.sqlite" "SELECT COUNT(*) FROM $1"; }
mode() { stat -c '%U:%G %a' "$1"; }
as() {
    local user=$1
    shift
    $sudo runuser -u "$user" -- "$@"
}

step "build"
bash "$root/tools/package.sh" "$build"
deb=$(ls "$build"/gai-exam_*.deb)

step "validators"
lintian --fail-on error "$deb"
dpkg-deb -x "$deb" "$work/contents"
desktop-file-validate "$work"/contents/usr/share/applications/*.desktop
appstreamcli validate --no-net "$work"/contents/usr/share/metainfo/*.metainfo.xml

step "install"
apt install -y -q --no-install-recommends "$deb"
for program in gai-exam gai-admin gai-office; do
    command -v "$program" >/dev/null || fail "$program is not on PATH"
done
for entry in ru.gaiexam.GaiExam ru.gaiexam.GaiOffice; do
    [ -f "/usr/share/applications/$entry.desktop" ] && [ -f "/usr/share/metainfo/$entry.metainfo.xml" ] ||
        fail "$entry has no desktop entry or AppStream entry"
done
[ -f /usr/share/icons/hicolor/scalable/apps/gai-office.svg ] && [ -f /usr/share/man/man1/gai-office.1.gz ] ||
    fail "gai-office has no icon or manual page"
[ "$(readlink /usr/lib/gai-exam/gai.sqlite)" = "$data/gai.sqlite" ] || fail "the database link is wrong"
[ "$(readlink /usr/lib/gai-exam/gai.conf)" = /etc/gai-exam/gai.conf ] || fail "the configuration link is wrong"
[ "$(mode "$data")" = "root:gai-exam 2770" ] || fail "$data is $(mode "$data"), not root:gai-exam 2770"
[ "$(mode "$data/gai.sqlite")" = "root:gai-exam 660" ] || fail "the database is $(mode "$data/gai.sqlite")"
[ "$(rows UsersU)" = 0 ] || fail "a new installation's database is not empty"
ls -la /usr/lib/gai-exam "$data"

step "the manual pages and gai-admin in both languages"
for page in /usr/share/man/man1/gai-exam.1.gz /usr/share/man/man1/gai-admin.1.gz \
    /usr/share/man/ru/man1/gai-exam.1.gz /usr/share/man/ru/man1/gai-admin.1.gz /usr/share/man/ru/man1/gai-office.1.gz; do
    [ -f "$page" ] || fail "$page is not installed"
done
zcat /usr/share/man/ru/man1/gai-admin.1.gz | grep -q '^\.SH ОПИСАНИЕ' || fail "the Russian gai-admin(1) is not Russian"
LANG=ru_RU.UTF-8 LC_ALL=ru_RU.UTF-8 gai-admin --help | grep -q '^Использование: gai-admin' ||
    fail "gai-admin does not speak Russian under a Russian locale"
LANG=C.UTF-8 LC_ALL=C.UTF-8 gai-admin --help | grep -q '^Usage: gai-admin' ||
    fail "gai-admin does not speak English under the C locale"

$sudo useradd --create-home --groups gai-exam "$member"
$sudo useradd --create-home "$outsider"

step "a member of gai-exam adds a user and signs in with the installed program"
printf 'exam-pass-1\n' | as "$member" gai-admin add-user admin 1
[ "$(rows UsersU)" = 1 ] || fail "add-user did not add the user"
# While the program is signed in its journal files must sit beside the real database.
beside="test -f $data/gai.sqlite-wal && test -f $data/gai.sqlite-shm \
    && ! ls /usr/lib/gai-exam/gai.sqlite-* 2>/dev/null && ls -l $data >&2"
as "$member" env GAI_SMOKE_LOGIN=admin GAI_SMOKE_PASSWORD=exam-pass-1 GAI_SMOKE_SIGNED_IN="$beside" \
    bash "$work/smoke.sh" /usr/bin/gai-exam - "$shots"

step "the member signs in to the installed examiner's desk"
as "$member" env GAI_SMOKE_LOGIN=admin GAI_SMOKE_PASSWORD=exam-pass-1 \
    bash "$work/office-smoke.sh" /usr/bin/gai-office - "$shots"

step "a user outside gai-exam is refused as read-only and changes nothing"
before=$($sudo sha256sum "$data/gai.sqlite")
if printf 'x\n' | as "$outsider" gai-admin add-user intruder 3 2>"$work/outsider-admin.txt"; then
    fail "gai-admin add-user worked for a user outside the group"
fi
cat "$work/outsider-admin.txt"
grep -q "The database folder is read-only: $data" "$work/outsider-admin.txt" || fail "no read-only message from gai-admin"
as "$outsider" xvfb-run -a -s "-screen 0 1280x1024x24" bash "$work/package-test.sh" --outsider-session "$shots"
echo "gai-exam refused the outsider with an error box; screenshot $shots/outsider-refused.png"
[ "$($sudo sha256sum "$data/gai.sqlite")" = "$before" ] || fail "the outsider changed the database"

step "a member makes a copy beside the daily ones, as the desk's «Сделать копию сейчас» does"
[ "$(mode "$data/backups")" = "root:gai-exam 2770" ] || fail "$data/backups is $(mode "$data/backups"), not root:gai-exam 2770"
# Named as the oldest copy, so that the daily backup below deletes it first.
as "$member" gai-admin backup "$data/backups/gai-20000101-000000.sqlite" || fail "a member cannot make a copy"
[ "$(mode "$data/backups/gai-20000101-000000.sqlite" | cut -d' ' -f1)" = "$member:gai-exam" ] ||
    fail "the member's copy does not belong to the group"

step "daily backup: a sound copy each run, the newest kept"
for _ in 1 2 3; do
    $sudo env GAI_BACKUP_KEEP=2 /usr/lib/gai-exam/daily-backup
    sleep 1.1
done
mapfile -t copies < <(ls "$data"/backups/gai-*.sqlite)
[ "${#copies[@]}" = 2 ] || fail "GAI_BACKUP_KEEP=2 left ${#copies[@]} copies"
for copy in "${copies[@]}"; do
    [ "$($sudo sqlite3 "file:$copy?mode=ro" 'PRAGMA integrity_check; SELECT COUNT(*) FROM UsersU' | tr '\n' ' ')" = "ok 1 " ] ||
        fail "$copy is not a sound copy with the user"
done
if command -v systemd-analyze >/dev/null; then
    systemd-analyze verify --man=no /lib/systemd/system/gai-exam-backup.timer /lib/systemd/system/gai-exam-backup.service
fi

step "a member restores a copy once no program uses the database"
printf 'exam-pass-2\n' | as "$member" gai-admin add-user later 3
[ "$(rows UsersU)" = 2 ] || fail "the second user was not added"
as "$member" gai-admin restore "${copies[-1]}"
[ "$(rows UsersU)" = 1 ] || fail "the restore did not bring back the copy"
ls "$data"/gai.sqlite.replaced-* >/dev/null || fail "the replaced database was not kept beside the real one"
[ "$(mode "$data/gai.sqlite")" = "root:gai-exam 660" ] || fail "the database is $(mode "$data/gai.sqlite") after the restore"

step "reinstall keeps the rows and the administrator's configuration"
echo "# changed by the administrator" | $sudo tee -a /etc/gai-exam/gai.conf >/dev/null
apt install -y -q --no-install-recommends --reinstall "$deb"
[ "$(rows UsersU)" = 1 ] || fail "the reinstallation lost the user"
grep -q "changed by the administrator" /etc/gai-exam/gai.conf || fail "the reinstallation replaced gai.conf"
printf 'exam-pass-1\n' | as "$member" gai-admin add-user second 3
[ "$(mode "$data/gai.sqlite")" = "root:gai-exam 660" ] || fail "the database is $(mode "$data/gai.sqlite") after use"

step "upgrade to a newer version keeps the rows and the configuration"
# The same build packed again under a higher version: dpkg runs the upgrade path of the
# maintainer scripts (old prerm upgrade, new postinst configure OLD-VERSION).
(cd "$build" && cpack -G DEB -R 0.1+upgrade -B "$work/upgrade" >/dev/null)
apt install -y -q --no-install-recommends "$work"/upgrade/gai-exam_0.1+upgrade_*.deb
[ "$(dpkg-query -W -f='${Version}' gai-exam)" = 0.1+upgrade ] || fail "the upgrade did not happen"
[ "$(rows UsersU)" = 2 ] || fail "the upgrade lost rows"
grep -q "changed by the administrator" /etc/gai-exam/gai.conf || fail "the upgrade replaced gai.conf"
[ "$(mode "$data/gai.sqlite")" = "root:gai-exam 660" ] || fail "the database is $(mode "$data/gai.sqlite") after the upgrade"

step "remove keeps the data and the configuration"
apt remove -y -q gai-exam
[ ! -e /usr/bin/gai-exam ] || fail "/usr/bin/gai-exam is still there"
[ "$(rows UsersU)" = 2 ] || fail "removal lost rows"
[ -f /etc/gai-exam/gai.conf ] || fail "removal took /etc/gai-exam/gai.conf"

step "purge removes the configuration and keeps the data and the group"
apt purge -y -q gai-exam
[ ! -e /etc/gai-exam ] || fail "/etc/gai-exam is still there after purge"
[ "$(rows UsersU)" = 2 ] || fail "purge lost rows"
[ "$(ls "$data"/backups/gai-*.sqlite | wc -l)" = 2 ] || fail "purge lost the backups"
getent group gai-exam >/dev/null || fail "purge removed the group gai-exam, which still owns the data"
