#!/usr/bin/env bash
# Set-up, Release build and the benchmarks: bash scripts/bench.sh [Google Benchmark options]
# The number conversions beside the C and C++ libraries', then ENTER-to-result through the real window.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# shellcheck source=SCRIPTDIR/../bench/benchbuild.sh
. "$root/bench/benchbuild.sh"
bench_build "$root" -- numbertext_bench windowbench
"$build/bench/numbertext_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true "$@"
"$build/bench/windowbench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true "$@"
