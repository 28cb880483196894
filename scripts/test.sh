#!/usr/bin/env bash
# Set-up, build and every test: bash scripts/test.sh [--quick]
#
# Three builds, each a preset of CMakePresets.json with its own CTest run and summary:
#   default   build/: the program and all test suites, warnings as errors (scripts/run.sh builds the program there
#             with the same settings, so whichever runs second builds only what the first left out);
#   asan      build-asan/: the same suites under AddressSanitizer and UndefinedBehaviorSanitizer;
#   fuzz      build-fuzz/: the libFuzzer targets (clang), each run for a short, bounded time on its corpus
#             (SANDREL_FUZZ_SECONDS, 30 by default).
# --quick runs the first alone. The packages come from debian/control's build dependencies (scripts/setup.sh).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
quick=0
[ "${1:-}" = "--quick" ] && quick=1
# The browsers too (scripts/packages/web-test.txt): CMake makes a test of each engine it finds installed.
bash "$root/scripts/setup.sh" --list run --list test --list web-test
# Debian's node and npm for the browser tests, unless a node from elsewhere already brings npm (it conflicts with them).
command -v npm >/dev/null || bash "$root/scripts/setup.sh" nodejs npm
cd "$root"

CMAKE_BUILD_PARALLEL_LEVEL=$(nproc)
CTEST_PARALLEL_LEVEL=$CMAKE_BUILD_PARALLEL_LEVEL
export CMAKE_BUILD_PARALLEL_LEVEL CTEST_PARALLEL_LEVEL

cmake --workflow --preset default
[ "$quick" -eq 1 ] && exit 0

cmake --workflow --preset asan

cmake --preset fuzz -DSANDREL_FUZZ_SECONDS="${SANDREL_FUZZ_SECONDS:-30}"
cmake --build --preset fuzz
ctest --preset fuzz
