#!/usr/bin/env bash
# Where the main window opens beside a real window manager: bash scripts/placement-check.sh [LAUNCHES] [build-dir]
#
# On a virtual display of 1024x768 (scripts/xsession.sh), starts the program LAUNCHES times (100 unless given) in each of three
# settings: openbox started at the same moment as the program, openbox long settled, and no window
# manager. After each start it reads the window's outer geometry (the client area from xwininfo, the
# frame from the _NET_FRAME_EXTENTS property xprop shows) as soon as the window is viewable and again
# half a second later, and counts the starts that miss the rule: left = (desktop width - outer width)
# div 2, top = (desktop height - outer height) div 2, each at least 0, to the pixel, half a second
# after the start. Starts whose window moved between the two readings are counted apart. Slow (about
# a second a start) and timing-dependent: it is not part of the test suite. Exits 1 when a start missed.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
launches=${1:-100}
build=${2:-$root/build}

if [ "${SANDREL_INSIDE_SESSION:-}" != 1 ]; then
    bash "$root/scripts/setup.sh" openbox xvfb xauth x11-utils xdotool
    if [ ! -x "$build/ui/ProyectoSandrel" ]; then
        cmake -S "$root" -B "$build"
        cmake --build "$build" --target ProyectoSandrel --parallel 2
    fi
    # shellcheck source=SCRIPTDIR/xsession.sh
    . "$root/scripts/xsession.sh"
    status=0
    xsession_run -- env SANDREL_INSIDE_SESSION=1 bash "${BASH_SOURCE[0]}" "$launches" "$build" || status=$?
    exit "$status"
fi

desktop_width=1024
desktop_height=768
export QT_QPA_PLATFORM=xcb
workdir=$(mktemp -d)
openbox_pid=
program_pid=
cleanup() {
    for pid in $program_pid $openbox_pid; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$workdir"
}
trap cleanup EXIT

start_openbox() {
    openbox >/dev/null 2>&1 &
    openbox_pid=$!
}
stop_openbox() {
    [ -n "$openbox_pid" ] || return 0
    kill "$openbox_pid" 2>/dev/null || true
    wait "$openbox_pid" 2>/dev/null || true
    openbox_pid=
}

# The outer geometry of a client window: "left top width height", its frame included.
outer_geometry() {
    local window=$1 info extents left=0 right=0 top=0 bottom=0 x y width height
    info=$(xwininfo -id "$window")
    x=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
    y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
    width=$(sed -n 's/^ *Width: *//p' <<<"$info")
    height=$(sed -n 's/^ *Height: *//p' <<<"$info")
    extents=$(xprop -id "$window" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= *//p' | tr -d ' ')
    if [ -n "$extents" ]; then
        IFS=, read -r left right top bottom <<<"$extents"
    fi
    echo "$((x - left)) $((y - top)) $((width + left + right)) $((height + top + bottom))"
}

# One start: prints "ok", "miss ..." or "jump ..." (moved after it was first seen, but ended right).
launch() {
    local window first last left top width height want_left want_top
    "$build/ui/ProyectoSandrel" >>"$workdir/program.log" 2>&1 &
    program_pid=$!
    window=$(timeout 10 xdotool search --sync --onlyvisible --name '^Sandrel' | head -n 1) || true
    if [ -z "$window" ]; then
        echo "miss: no window within 10 s"
        kill "$program_pid" 2>/dev/null || true
        wait "$program_pid" 2>/dev/null || true
        return
    fi
    first=$(outer_geometry "$window")
    sleep 0.5
    last=$(outer_geometry "$window")
    kill "$program_pid"
    wait "$program_pid" 2>/dev/null || true
    program_pid=
    read -r left top width height <<<"$last"
    want_left=$(((desktop_width - width) / 2))
    want_top=$(((desktop_height - height) / 2))
    [ "$want_left" -ge 0 ] || want_left=0
    [ "$want_top" -ge 0 ] || want_top=0
    if [ "$left" -ne "$want_left" ] || [ "$top" -ne "$want_top" ]; then
        echo "miss: at $left,$top size ${width}x$height, centred is $want_left,$want_top (first seen: $first)"
    elif [ "$first" != "$last" ]; then
        echo "jump: first seen at $first, then at $last"
    else
        echo ok
    fi
}

total_misses=0
report() {
    local setting=$1 results=$2 misses jumps
    misses=$(grep -c '^miss' "$results" || true)
    jumps=$(grep -c '^jump' "$results" || true)
    echo "$setting: $misses of $launches missed, $jumps more moved after they were first seen"
    { grep -v '^ok' "$results" || true; } | sort | uniq -c | sed 's/^/    /' | head -n 5
    total_misses=$((total_misses + misses))
}

# openbox and the program started together.
: >"$workdir/together"
for ((i = 0; i < launches; i++)); do
    start_openbox
    launch >>"$workdir/together"
    stop_openbox
done
report 'openbox started with the program' "$workdir/together"

# openbox long settled.
start_openbox
sleep 2
: >"$workdir/settled"
for ((i = 0; i < launches; i++)); do
    launch >>"$workdir/settled"
done
stop_openbox
report 'openbox long settled' "$workdir/settled"

# No window manager.
: >"$workdir/bare"
for ((i = 0; i < launches; i++)); do
    launch >>"$workdir/bare"
done
report 'no window manager' "$workdir/bare"

echo "placement-check: $total_misses of $((3 * launches)) starts missed the centre"
[ "$total_misses" -eq 0 ]
