#!/usr/bin/env bash
# Fails when a C++ source of the repository differs from what clang-format (.clang-format) makes
# of it. Usage: tools/check-format.sh   (run tools/format.sh to fix)
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror
echo "Format check: every source as clang-format writes it"
