#!/usr/bin/env bash
# The concurrency tests (many threads on shared field, encoder and decoder
# contexts) under ThreadSanitizer, built into ./build-tsan.
set -euo pipefail
source "$(dirname "$0")/../lib/common.sh"
cd "$NEPDI_ROOT"

dir=build-tsan
configure_build "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNEPDI_WERROR=ON -DNEPDI_SANITIZE=thread
cmake --build "$dir" --target test_concurrency -j "$JOBS"
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 "$dir/tests/test_concurrency"
