#!/usr/bin/env bash
# The resident memory that faults cost, on the Release build under Xvfb: bash bench/faultmemory.sh [ROUNDS]
#
# Plays ROUNDS (5000 unless given) rounds of "1e200 ENTER 1e200 ENTER, OK on the box" in mode 1 two
# ways, and prints the resident set after the first 100 rounds and after the last, and the growth
# between them. A fault that costs nothing that lasts grows it by well under 100 KiB over 5000 rounds.
#   1. In-process, through the real main window and the real message box (bench/faultmemory.cpp).
#   2. As a user plays them: real key presses with xdotool into the program itself, one xdotool call
#      a round, OK pressed with the space bar whenever a box is up. The mappings whose resident size
#      changed between the two readings are listed (from /proc/PID/smaps).
set -euo pipefail
# A step that fails (a display that went away, a window that never came) says which it was.
trap 'echo "faultmemory: the command at line $LINENO failed" >&2' ERR
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# Part 2, run on the virtual display: keys PROGRAM ROUNDS WARM-UP.
if [[ ${1:-} == --keys ]]; then
    program=$2 rounds=$3 warmUp=$4
    "$program" &
    pid=$!
    trap 'kill "$pid" 2>/dev/null || true' EXIT
    window=$(timeout 20 xdotool search --sync --onlyvisible --pid "$pid" --name . | head -n 1)
    sleep 1
    xdotool windowfocus --sync "$window"
    sleep 0.5
    resident() { awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status"; }
    mappings() { awk '/^[0-9a-f]+-[0-9a-f]+ / { split($1, range, "-"); name = range[1] " " ($6 == "" ? "[anonymous]" : $6) } /^Rss:/ { print name, $2 }' "/proc/$pid/smaps"; }
    boxes=0 afterWarmUp=0 before=""
    for ((round = 1; round <= rounds; round++)); do
        xdotool key --delay 3 1 e 2 0 0 Return 1 e 2 0 0 Return sleep 0.08
        # The box is the program's second visible window.
        if (($(xdotool search --onlyvisible --pid "$pid" --name . | wc -l) > 1)); then
            boxes=$((boxes + 1))
            xdotool key space sleep 0.05
        fi
        if ((round == warmUp)); then
            afterWarmUp=$(resident)
            before=$(mappings)
        fi
    done
    atEnd=$(resident)
    echo "real keys: rounds $rounds, boxes $boxes"
    echo "real keys: resident KiB after $warmUp rounds $afterWarmUp, after $rounds rounds $atEnd," \
        "growth $((atEnd - afterWarmUp)) KiB"
    echo "real keys: mappings whose resident KiB changed (start, file, before -> after):"
    join -a 2 <(sort <<<"$before") <(mappings | sort) | awk '$3 != $5 { print "    " $1, $2, $3, "->", $5 }'
    ((boxes > 0))
    exit
fi

rounds=${1:-5000}
# shellcheck source=SCRIPTDIR/benchbuild.sh
. "$root/bench/benchbuild.sh"
bench_build "$root" xdotool -- faultmemory ProyectoSandrel

QT_QPA_PLATFORM=xcb xsession_run -- "$build/bench/faultmemory" "$rounds" 100
QT_QPA_PLATFORM=xcb xsession_run -- \
    bash "${BASH_SOURCE[0]}" --keys "$build/ui/ProyectoSandrel" "$rounds" 100
