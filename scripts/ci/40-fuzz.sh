#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into ./build-fuzz and fuzzes each one
# for a bounded time (FUZZ_SECONDS, 20 by default), all at once, starting from
# its committed corpus. New inputs go to build-fuzz/fuzz-work, never into the
# repository. Any finding (a crash, a broken property, a leak, a timeout)
# fails the step, and the input that caused it is named in the output.
set -euo pipefail
source "$(dirname "$0")/../lib/common.sh"
cd "$NEPDI_ROOT"

seconds=${FUZZ_SECONDS:-20}
dir=build-fuzz
configure_build "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DNEPDI_WERROR=ON -DNEPDI_BUILD_FUZZ=ON -DNEPDI_BUILD_TESTS=OFF
cmake --build "$dir" --target fuzzers -j "$JOBS"

work=$dir/fuzz-work
rm -rf "$work"
mkdir -p "$work"
names=()
pids=()
for bin in "$dir"/fuzz/*_fuzz; do
    [ -x "$bin" ] || continue
    name=$(basename "$bin")
    corpus=fuzz/corpus/${name%_fuzz}
    [ -d "$corpus" ] || corpus=fuzz/corpus/$name
    mkdir -p "$work/$name/new"
    seeds=()
    [ -d "$corpus" ] && seeds=("$corpus")
    "$bin" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$work/$name/" "$work/$name/new" "${seeds[@]}" >"$work/$name.log" 2>&1 &
    names+=("$name")
    pids+=($!)
done
[ ${#names[@]} -gt 0 ] || { echo "no fuzz targets were built" >&2; exit 1; }

failed=0
for i in "${!names[@]}"; do
    name=${names[$i]}
    if wait "${pids[$i]}"; then
        runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$name.log")
        cov=$(grep -o 'cov: [0-9]*' "$work/$name.log" | tail -1)
        echo "$name: ${runs:-?} runs, ${cov:-cov: ?}, no findings"
    else
        failed=1
        echo "$name: FINDING (log: $work/$name.log)" >&2
        grep -v '^"' "$work/$name.log" | tail -40 >&2
    fi
done
exit $failed
