#!/usr/bin/env bash
# Installs the Debian packages needed to build, run and test gai-exam. Does nothing when
# they are all present already.
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config clang-format ccache
    qt6-base-dev libqt6sql6-sqlite libqt6sql6-psql qt6-image-formats-plugins libqt6svg6
    qt6-tools-dev qt6-l10n-tools
    libsodium-dev libsqlite3-dev pxlib-dev libcsv-dev libpq-dev
    libgtest-dev libbenchmark-dev
    xvfb xauth xdotool imagemagick fonts-dejavu-core poppler-utils
    postgresql clang libclang-rt-14-dev
    dpkg-dev lintian desktop-file-utils appstream sqlite3
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
