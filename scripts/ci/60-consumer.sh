#!/usr/bin/env bash
# Install-and-link: installs the default build into a temporary prefix and
# uses it as a new user would (find_package, pkg-config, add_subdirectory,
# FetchContent, the manual pages). See tests/consumer/run.sh.
set -euo pipefail
source "$(dirname "$0")/../lib/common.sh"
cd "$NEPDI_ROOT"

ensure_packages "${BUILD_PACKAGES[@]}" pkg-config groff-base man-db
if [ ! -f build/build.ninja ]; then
    configure_build build -DNEPDI_WERROR=ON
fi
bash tests/consumer/run.sh build
