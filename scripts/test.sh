#!/usr/bin/env bash
# Set-up, build and every test: bash scripts/test.sh [--quick]
#
# Three builds, each with its own CTest run and summary:
#   build        the program and all test suites, warnings as errors (scripts/run.sh builds the program there with
#                the same settings, so whichever runs second builds only what the first left out);
#   build-asan   the same suites under AddressSanitizer and UndefinedBehaviorSanitizer;
#   build-fuzz   the libFuzzer targets (clang), each run for a short, bounded time on its corpus.
# --quick runs the first alone.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
quick=0
[ "${1:-}" = "--quick" ] && quick=1
bash "$root/scripts/setup.sh" --list run --list test

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

run_suite() {
    local build=$1
    shift
    cmake -S "$root" -B "$build" "$@"
    cmake --build "$build" --parallel "$jobs"
    ctest --test-dir "$build" --output-on-failure --parallel "$jobs"
}

run_suite "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSANDREL_WERROR=ON -DBUILD_TESTING=ON
[ "$quick" -eq 1 ] && exit 0

# Qt and fontconfig keep caches for the life of the process; leak checking would report those.
ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    run_suite "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug -DSANDREL_WERROR=ON -DSANDREL_SANITIZE=address,undefined

CXX=clang++ run_suite "$root/build-fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSANDREL_BUILD_FUZZERS=ON \
    -DSANDREL_SANITIZE=address,undefined -DSANDREL_BUILD_GUI=OFF -DBUILD_TESTING=OFF \
    -DSANDREL_FUZZ_SECONDS="${SANDREL_FUZZ_SECONDS:-30}"
