#!/usr/bin/env bash
# The resident memory that faults cost, on the Release build under Xvfb: bash bench/faultmemory.sh [ROUNDS]
#
# Plays ROUNDS (5000 unless given) rounds of "1e200 ENTER 1e200 ENTER, OK on the box" in mode 1
# through the real main window and the real message box (bench/faultmemory.cpp), and prints the
# resident set after the first 100 rounds and after the last, and the growth between them. A fault
# that costs nothing that lasts grows it by well under 100 KiB over 5000 rounds.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
rounds=${1:-5000}
bash "$root/scripts/setup.sh"

build="$root/build-bench"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DSANDREL_BUILD_BENCHMARKS=ON -DBUILD_TESTING=OFF \
    -DSANDREL_BUILD_GUI=ON >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target faultmemory >/dev/null

QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1024x768x24" "$build/bench/faultmemory" "$rounds" 100
