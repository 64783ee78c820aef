#!/usr/bin/env bash
# The main job: builds the command-line tool and runs its demonstration
# (protect sample data, damage it, repair it, check it byte for byte).
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"
cd "$NEPDI_ROOT"

ensure_packages "${BUILD_PACKAGES[@]}"
configure_build build-demo -DNEPDI_BUILD_TESTS=OFF
cmake --build build-demo -j "$JOBS" --target nepdi-rs >/dev/null
exec build-demo/tools/nepdi-rs demo "$@"
