#!/usr/bin/env bash
# Instruction counts of the start-up, from exec to the request that maps the first window, for the
# program and for the bare Qt window beside it (plain, and asking for the program's fonts), under
# Xvfb: bash bench/startupprofile.sh [FUNCTIONS]
#
# callgrind counts the instructions each function runs, its callees included; the counts hardly move
# from run to run, unlike the times, so they show where the start-up goes on a busy machine. The
# profiles stay in build-bench/profile/ for callgrind_annotate. FUNCTIONS (default 25) is the number
# of the costliest functions listed for the program.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
functions=${1:-25}
# shellcheck source=SCRIPTDIR/benchbuild.sh
. "$root/bench/benchbuild.sh"
bench_build "$root" valgrind -- ProyectoSandrel barewindow

profiles="$build/profile"
rm -rf "$profiles"
mkdir -p "$profiles"
# shellcheck disable=SC2016 # the inner shell expands its own variables
xsession_run -- bash -c '
    profiles=$1; shift
    export QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR=$(mktemp -d)
    # name, then the command line
    profile() {
        local name=$1; shift
        # The first part of the profile is written when the program asks the X server to map its window.
        valgrind --tool=callgrind --callgrind-out-file="$profiles/$name.%p" --dump-before=xcb_map_window \
            "$@" >/dev/null 2>"$profiles/$name.log" &
        local pid=$!
        for ((i = 0; i < 600; i++)); do
            if grep -qs "^totals:" "$profiles/$name".*.1; then break; fi
            sleep 0.2
        done
        kill -KILL "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    }
    profile sandrel "$1"
    profile bare "$2"
    profile fonts "$2" --design-fonts' _ "$profiles" "$build/ui/ProyectoSandrel" "$build/bench/barewindow"

total() { sed -n 's/^totals: //p' "$profiles/$1".*.1; }
sandrel=$(total sandrel)
bare=$(total bare)
fonts=$(total fonts)
echo "instructions to the first map: sandrel $sandrel  bare $bare  ratio $(python3 -c "print(f'{$sandrel / $bare:.3f}')")"
echo "bare with the design fonts: $fonts; sandrel / it: $(python3 -c "print(f'{$sandrel / $fonts:.3f}')")"
echo
# sed reads to the end, where head would leave callgrind_annotate writing into a closed pipe (and the script
# failing with SIGPIPE under pipefail).
callgrind_annotate --inclusive=yes "$profiles"/sandrel.*.1 2>/dev/null | grep -E '^ *[0-9,]+ \(' | sed -n "1,${functions}p"
