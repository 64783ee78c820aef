#!/usr/bin/env bash
# Plain clang build with warnings as errors, and its test suite.
set -euo pipefail
source "$(dirname "$0")/../lib/common.sh"
cd "$NEPDI_ROOT"
configure_build build-clang -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DNEPDI_WERROR=ON
cmake --build build-clang -j "$JOBS"
ctest --test-dir build-clang --output-on-failure -j "$JOBS"
