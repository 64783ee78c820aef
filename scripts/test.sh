#!/usr/bin/env bash
# Builds nepdi and runs every test: the default build's test suite, then each
# extra lane in scripts/ci/ (sanitizers, clang, scalar-only, fuzzing,
# ThreadSanitizer, install-and-link). `--quick` runs the default suite only.
# Installs the Debian packages it needs when run as root.
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"
cd "$NEPDI_ROOT"

ensure_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"

echo "== default build (g++, warnings as errors)"
configure_build build -DNEPDI_WERROR=ON
cmake --build build -j "$JOBS"
ctest --test-dir build --output-on-failure -j "$JOBS"

[ "${1:-}" = "--quick" ] && exit 0

for step in scripts/ci/*.sh; do
    echo "== $(basename "$step" .sh)"
    bash "$step"
done
echo "all test lanes passed"
