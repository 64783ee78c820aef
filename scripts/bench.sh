#!/usr/bin/env bash
# Builds the benchmark (Release) twice, with the vector kernels and scalar
# only, runs each once and writes docs/performance.md from the two runs.
# Ratios are always taken within one run. Arguments go to the benchmark
# program; without any, every case runs ten times, randomly interleaved with
# the others, and the table takes each case's fastest run, since load from
# elsewhere on a shared machine only ever slows a run down.
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"
cd "$NEPDI_ROOT"
ensure_packages "${BUILD_PACKAGES[@]}" libbenchmark-dev libfec-dev

[ $# -gt 0 ] || set -- --benchmark_min_time=0.05 --benchmark_repetitions=10 --benchmark_enable_random_interleaving=true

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
