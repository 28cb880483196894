#!/usr/bin/env bash
# The program's tests on a busy machine: the program and placement tests and the main window's (with the hint
# timing) run with ctest -j(processors) beside stress-ng's processor, memory and disk workers, as a build
# daemon or a shared server is loaded. They must pass as they do on a quiet machine.
#   bash scripts/loaded-run.sh [BUILD-DIR] [RUNS]
# BUILD-DIR is build/ unless given, already built (cmake --workflow --preset default, or only the program, the
# stand-in window manager and the main window's tests); RUNS is 1 unless given. Prints the time of each run and the
# load average (one minute's) at its start, its highest and at its end; exits 1 when a run failed.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
runs=${2:-1}
bash "$root/scripts/setup.sh" --list loaded-run >&2
cpus=$(nproc)
# The disk workers write in the build tree, on the disk the tests use.
scratch=$(mktemp -d "$build/loaded-run.XXXXXX")
stress-ng --cpu $((cpus * 4)) --vm 4 --vm-bytes 512M --hdd 4 --temp-path "$scratch" --timeout $((runs * 30))m \
    --quiet &
stress=$!
loads=$scratch/loads
# The one-minute load average every 5 s, while the runs go on.
while sleep 5; do cut -d' ' -f1 /proc/loadavg; done >"$loads" &
sampler=$!
# shellcheck disable=SC2317 # run by the trap
end_load() {
    kill "$sampler" "$stress" 2>/dev/null || true
    wait "$sampler" "$stress" 2>/dev/null || true
    rm -rf "$scratch"
}
trap end_load EXIT
trap 'exit 143' INT TERM
sleep 20 # for the load to build up
status=0
for ((run = 1; run <= runs; run++)); do
    started=$SECONDS
    at_start=$(cut -d' ' -f1 /proc/loadavg)
    : >"$loads"
    result=passed
    ctest --test-dir "$build" -R '^(program\.|ui\.mainwindow_)' -j "$cpus" --output-on-failure \
        >"$build/loaded-run-$run.log" 2>&1 || { result=failed; status=1; }
    highest=$(sort -g "$loads" | tail -n 1)
    echo "loaded run $run: $result in $((SECONDS - started)) s, load average $at_start at the start," \
        "${highest:-$at_start} at the highest, $(cut -d' ' -f1 /proc/loadavg) at the end ($cpus processors)"
    [ "$result" = passed ] || grep -E 'Failed|FAIL|Loc:' "$build/loaded-run-$run.log" | head -n 20
done
exit "$status"
