#!/usr/bin/env bash
# Runs one fuzz target for a set time: bash scripts/fuzz.sh parse|format [seconds]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
target=fuzz_${1:?usage: fuzz.sh parse|format [seconds]}
seconds=${2:-600}
bash "$root/scripts/setup.sh" --list run --list test

build="$root/build-fuzz"
(cd "$root" && cmake --preset fuzz && cmake --build --preset fuzz --parallel "$(nproc)" --target "$target")
mkdir -p "$build/fuzz/corpus/$target"
exec "$build/fuzz/$target" -max_total_time="$seconds" -print_final_stats=1 \
    "$build/fuzz/corpus/$target" "$root/fuzz/corpus/$target"
