#!/usr/bin/env bash
# The portable scalar kernels alone (no AVX2 code built), warnings as errors,
# and the whole test suite on them.
set -euo pipefail
source "$(dirname "$0")/../lib/common.sh"
cd "$NEPDI_ROOT"
configure_build build-scalar -DNEPDI_SCALAR_ONLY=ON -DNEPDI_WERROR=ON
cmake --build build-scalar -j "$JOBS"
ctest --test-dir build-scalar --output-on-failure -j "$JOBS"
