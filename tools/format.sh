#!/usr/bin/env bash
# Rewrites every C++ source of the repository with clang-format (.clang-format).
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format -i
