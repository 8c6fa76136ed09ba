#!/usr/bin/env bash
# Builds the Debian package of gai-exam: a Release build without tests or benchmarks, with
# Debian's hardening flags, packed by CPack into build-package/gai-exam_VERSION_ARCH.deb.
# Usage: tools/package.sh [build folder]     (default: build-package/ in the repository)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-package}

bash "$root/tools/install-deps.sh"

# The flags Debian builds its own packages with (fortify, stack protector, relro, now).
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)

rm -f "$build"/*.deb
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DGAI_BUILD_TESTS=OFF -DGAI_BUILD_BENCH=OFF -DGAI_BUILD_FUZZ=OFF \
    -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" \
    "${launcher[@]}"
cmake --build "$build" -j"$(nproc)"
(cd "$build" && cpack -G DEB)
ls "$build"/*.deb
