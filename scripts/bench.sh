#!/usr/bin/env bash
# Builds the benchmark (Release) twice, with the vector kernels and scalar
# only, runs each once and writes docs/performance.md from the two runs.
# Ratios are always taken within one run. Extra arguments go to the
# benchmark program (e.g. --benchmark_min_time=1).
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"
cd "$NEPDI_ROOT"
ensure_packages "${BUILD_PACKAGES[@]}" libbenchmark-dev libfec-dev

out=build-bench
mkdir -p "$out"
for variant in default scalar; do
    dir=build-bench-$variant
    opts=(-DNEPDI_BUILD_BENCH=ON -DNEPDI_BUILD_TESTS=OFF -DNEPDI_BUILD_TOOLS=OFF)
    [ "$variant" = scalar ] && opts+=(-DNEPDI_SCALAR_ONLY=ON)
    configure_build "$dir" "${opts[@]}"
    cmake --build "$dir" -j "$JOBS" --target nepdi_bench
    echo "== benchmark, $variant build"
    "$dir/bench/nepdi_bench" --benchmark_out="$out/$variant.json" --benchmark_out_format=json "$@"
done
python3 bench/make_table.py "$out/default.json" "$out/scalar.json" \
    --command "scripts/bench.sh $*" >docs/performance.md
echo "wrote docs/performance.md"
