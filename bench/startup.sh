#!/usr/bin/env bash
# Start-up time and memory of the program beside a bare Qt window of the same size and number of
# controls, under Xvfb: bash bench/startup.sh [RUNS]
#
# Each run starts one program and measures, from exec, the time until its window is mapped and its
# resident memory once it is up. The programs alternate, so that all see the same machine. Beside the
# bare window stands the same window asking for the program's fonts: the program's distance to it is
# what its own code and pictures cost, beyond the fonts its design asks for.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
runs=${1:-20}
# shellcheck source=SCRIPTDIR/benchbuild.sh
. "$root/bench/benchbuild.sh"
bench_build "$root" -- ProyectoSandrel barewindow startupprobe

results=$(mktemp)
trap 'rm -f "$results"' EXIT
# shellcheck disable=SC2016 # the inner script expands its own arguments
xsession_run -- bash -c '
    probe=$1; program=$2; bare=$3; runs=$4; out=$5
    export QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR=$(mktemp -d)
    "$probe" "$bare" >/dev/null; "$probe" "$program" >/dev/null   # warm the caches
    for ((i = 0; i < runs; i++)); do
        echo "sandrel $("$probe" "$program")" >>"$out"
        echo "bare $("$probe" "$bare")" >>"$out"
        echo "fonts $("$probe" "$bare" --design-fonts)" >>"$out"
    done' _ "$build/bench/startupprobe" "$build/ui/ProyectoSandrel" "$build/bench/barewindow" "$runs" "$results"

python3 "$root/bench/startup_summary.py" "$results"
