#!/usr/bin/env bash
# Set-up, Release build and the benchmarks: bash scripts/bench.sh [Google Benchmark options]
# The number conversions beside the C and C++ libraries', then ENTER-to-result through the real window.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/scripts/setup.sh" --list run --list test

build="$root/build-bench"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DSANDREL_BUILD_BENCHMARKS=ON -DBUILD_TESTING=OFF \
    -DSANDREL_BUILD_GUI=ON
cmake --build "$build" --parallel "$(nproc)" --target numbertext_bench windowbench
"$build/bench/numbertext_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true "$@"
"$build/bench/windowbench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true "$@"
