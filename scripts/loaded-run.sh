#!/usr/bin/env bash
# The program's tests on a busy machine: the program and placement tests and the main window's (with the hint
# timing) run with ctest -j(processors) beside stress-ng's processor, memory and disk workers, as a build
# daemon or a shared server is loaded. They must pass as they do on a quiet machine.
#   bash scripts/loaded-run.sh [BUILD-DIR] [RUNS]
# BUILD-DIR is build/ unless given, already built (cmake --workflow --preset default); RUNS is 1 unless given. Prints
# the time of each run and the load average after it; exits 1 when a run failed.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build}
runs=${2:-1}
bash "$root/scripts/setup.sh" stress-ng >&2
cpus=$(nproc)
stress-ng --cpu $((cpus * 4)) --vm 4 --vm-bytes 512M --hdd 4 --timeout 30m --quiet &
stress=$!
trap 'kill "$stress" 2>/dev/null || true; wait "$stress" 2>/dev/null || true' EXIT
trap 'exit 143' INT TERM
sleep 20 # for the load to build up
status=0
for ((run = 1; run <= runs; run++)); do
    started=$SECONDS
    result=passed
    ctest --test-dir "$build" -R '^(program\.|ui\.mainwindow_)' -j "$cpus" --output-on-failure \
        >"$build/loaded-run-$run.log" 2>&1 || { result=failed; status=1; }
    echo "loaded run $run: $result in $((SECONDS - started)) s, load average $(cut -d' ' -f1-3 /proc/loadavg)"
    [ "$result" = passed ] || grep -E 'Failed|FAIL' "$build/loaded-run-$run.log" | head -n 20
done
exit "$status"
