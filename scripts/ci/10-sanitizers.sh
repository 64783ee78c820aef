#!/usr/bin/env bash
# The whole test suite under AddressSanitizer + UndefinedBehaviorSanitizer,
# once with g++ and once with clang, warnings as errors.
set -euo pipefail
source "$(dirname "$0")/../lib/common.sh"
cd "$NEPDI_ROOT"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
for cc in gcc clang; do
    cxx=g++
    [ "$cc" = clang ] && cxx=clang++
    dir=build-asan-$cc
    configure_build "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=$cc -DCMAKE_CXX_COMPILER=$cxx \
        -DNEPDI_WERROR=ON -DNEPDI_SANITIZE=address,undefined
    cmake --build "$dir" -j "$JOBS"
    ctest --test-dir "$dir" --output-on-failure -j "$JOBS"
done
