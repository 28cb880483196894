#!/usr/bin/env bash
# Where the built program's main window opens on a real X display, as a user sees it:
#   placement_test.sh PROGRAM CASE [STAND-IN]
# STAND-IN is tests/program/standinwindowmanager.cpp, built: a window manager that meets the unlucky moments every
# time. The cases:
#   beside-openbox    three starts, each beside an openbox started just before it: the window with its frame
#                     is centred on the desktop, to the pixel (left = (desktop width - outer width) div 2, top
#                     likewise, the frame from _NET_FRAME_EXTENTS: left, right, top, bottom)
#   minimised         minimised by the user at once, the window stays minimised: the program's own check that
#                     the window reached the screen must not map it again
#   virtual-desktop   two monitors side by side (800x600 and 1024x768, RandR monitors of one screen): the window
#                     is centred on the desktop that spans both, not on its own monitor
#   first-map-dropped a window manager starting at that moment drops the window's first map request and openbox
#                     takes the display over after it: the program looks again, maps the window again, and it
#                     appears centred with openbox's frame
#   minimised-before-mapped
#                     the window manager keeps the window unmapped and iconic from its first map request, so the
#                     program never sees it mapped: the window manager's mark (WM_STATE) must keep the program from
#                     asking to map it again, which the stand-in counts
# Every wait, and every pause that leaves the program time to act, follows SANDREL_TIME_FACTOR (xsession.sh).
# scripts/placement-check.sh is the long form, with hundreds of starts in three settings.
set -euo pipefail
# shellcheck source=SCRIPTDIR/../../scripts/program-driver.sh
. "$(dirname "${BASH_SOURCE[0]}")/../../scripts/program-driver.sh"

program=$1
case_name=$2
standin=${3:-}
work=$(mktemp -d)
driver_output=$work/output
standin_pid=

cleanup() {
    stop_program
    stop_standin
    xsession_end
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL ($case_name): $*" >&2
    exit 1
}

launch_program() {
    [ -d "$work/runtime" ] || mkdir -m 700 "$work/runtime"
    XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=xcb driver_start "$program"
}

find_main_window() {
    driver_find_main_window 2>"$work/why" || fail "$(cat "$work/why"); the program printed: $(cat "$work/output")"
    window=$driver_window
}

start_program() {
    launch_program
    find_main_window
}

stop_program() {
    [ -n "$driver_pid" ] || return 0
    kill "$driver_pid" 2>/dev/null || true
    wait "$driver_pid" 2>/dev/null || true
    driver_pid=
}

# start_standin WAY: the stand-in window manager, once it holds the display. What it says goes to $work/standin.
start_standin() {
    [ -x "$standin" ] || fail "no stand-in window manager given"
    "$standin" "$1" >"$work/standin" 2>&1 &
    standin_pid=$!
    xsession_wait_for 10 standin_said ready || fail "the stand-in window manager did not start: $(cat "$work/standin")"
}

stop_standin() {
    [ -n "$standin_pid" ] || return 0
    kill "$standin_pid" 2>/dev/null || true
    wait "$standin_pid" 2>/dev/null || true
    standin_pid=
}

standin_ended() {
    ! kill -0 "$standin_pid" 2>/dev/null
}

map_requests() {
    grep -cx map-request "$work/standin" || true
}

standin_said() {
    grep -qx "$1" "$work/standin"
}

# The program's own look at its window: every half second for 3 s after the showing (by its clock), and then
# some room, as it runs late on a busy machine.
wait_out_the_programs_checks() {
    xsession_sleep 3.5
}

# The outer geometry of the main window, its frame included: "left top width height".
outer_geometry() {
    local info extents left=0 right=0 top=0 bottom=0 x y width height
    info=$(xwininfo -id "$window")
    x=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
    y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
    width=$(sed -n 's/^ *Width: *//p' <<<"$info")
    height=$(sed -n 's/^ *Height: *//p' <<<"$info")
    extents=$(xprop -id "$window" -notype _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= *//p' | tr -d ' ')
    [ -z "$extents" ] || IFS=, read -r left right top bottom <<<"$extents"
    echo "$((x - left)) $((y - top)) $((width + left + right)) $((height + top + bottom))"
}

framed() {
    xprop -id "$window" -notype _NET_FRAME_EXTENTS 2>/dev/null | grep -q ' = '
}

# centred DESKTOP-WIDTH DESKTOP-HEIGHT: whether the window with its frame is centred on the desktop; "placed" holds
# where it is and where centred is, for the message.
centred() {
    local left top width height want_left want_top
    read -r left top width height <<<"$(outer_geometry)"
    want_left=$((($1 - width) / 2))
    want_top=$((($2 - height) / 2))
    ((want_left >= 0)) || want_left=0
    ((want_top >= 0)) || want_top=0
    placed="outer ${width}x$height at $left,$top; centred on ${1}x$2 is $want_left,$want_top"
    [ "$left" -eq "$want_left" ] && [ "$top" -eq "$want_top" ]
}

# expect_centred DESKTOP-WIDTH DESKTOP-HEIGHT: centred once the program has placed the window (on a busy machine it
# may place it again with the frame only seconds after the frame came), and still centred half a second later,
# when a late move would have happened.
expect_centred() {
    placed=
    xsession_wait_for 2 centred "$1" "$2" || fail "$placed"
    xsession_sleep 0.5
    centred "$1" "$2" || fail "moved after it was centred: $placed"
}

# WM_STATE's state: Normal or Iconic, as xprop names it.
window_state() {
    xprop -id "$window" WM_STATE 2>/dev/null | sed -n 's/.*window state: *//p'
}

iconic() {
    [ "$(window_state)" = Iconic ]
}

case $case_name in
beside-openbox)
    xsession_start_display
    for start in 1 2 3; do
        xsession_start_window_manager
        start_program
        xsession_wait_for 5 framed || fail "start $start: openbox put no frame round the window"
        expect_centred 1024 768
        stop_program
        xsession_stop_window_manager
    done
    echo "PASS ($case_name): three starts centred with their frame"
    ;;
minimised)
    xsession_start_display
    xsession_start_window_manager
    start_program
    # At once: the program's first look at its window comes half a second after the showing.
    xdotool windowminimize --sync "$window"
    xsession_wait_for 5 iconic || fail "the window did not minimise: state $(window_state)"
    wait_out_the_programs_checks
    iconic || fail "the minimised window came back: state $(window_state)"
    echo "PASS ($case_name): the window stays minimised"
    ;;
first-map-dropped)
    xsession_start_display
    start_standin drop-first-map
    launch_program
    xsession_wait_for 10 standin_ended || fail "the program never asked for its window to be mapped"
    standin_said map-request || fail "the stand-in ended without a map request: $(cat "$work/standin")"
    stop_standin
    xsession_start_window_manager
    find_main_window
    xsession_wait_for 5 framed || fail "openbox put no frame round the window"
    expect_centred 1024 768
    echo "PASS ($case_name): mapped again after the drop, centred with its frame"
    ;;
minimised-before-mapped)
    xsession_start_display
    start_standin iconic-at-once
    launch_program
    xsession_wait_for 10 standin_said iconic || fail "the program never asked for its window to be mapped"
    wait_out_the_programs_checks
    [ "$(map_requests)" -eq 1 ] || fail "the program asked $(map_requests) times to map the window kept minimised"
    echo "PASS ($case_name): one request to map, the window left minimised"
    ;;
virtual-desktop)
    xsession_start_display 1824x768x24
    xrandr --setmonitor left 800/211x600/158+0+0 none >/dev/null
    xrandr --setmonitor right 1024/270x768/203+800+0 none >/dev/null
    start_program
    expect_centred 1824 768
    echo "PASS ($case_name): centred on the desktop of both monitors"
    ;;
*)
    echo "unknown case: $case_name" >&2
    exit 2
    ;;
esac
