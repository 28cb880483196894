#!/usr/bin/env bash
# Where the built program's main window opens on a real X display, as a user sees it:
#   placement_test.sh PROGRAM CASE
# The cases:
#   beside-openbox    three starts, each beside an openbox started just before it: the window with its frame
#                     is centred on the desktop, to the pixel (left = (desktop width - outer width) div 2, top
#                     likewise, the frame from _NET_FRAME_EXTENTS: left, right, top, bottom)
#   minimised         minimised by the user at once, the window stays minimised: the program's own check that
#                     the window reached the screen must not map it again
#   virtual-desktop   two monitors side by side (800x600 and 1024x768, RandR monitors of one screen): the window
#                     is centred on the desktop that spans both, not on its own monitor
# scripts/placement-check.sh is the long form, with hundreds of starts in three settings.
set -euo pipefail
# shellcheck source=SCRIPTDIR/../../scripts/xsession.sh
. "$(dirname "${BASH_SOURCE[0]}")/../../scripts/xsession.sh"

program=$1
case_name=$2
work=$(mktemp -d)
program_pid=

cleanup() {
    if [ -n "$program_pid" ]; then
        kill "$program_pid" 2>/dev/null || true
        wait "$program_pid" 2>/dev/null || true
    fi
    xsession_end
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL ($case_name): $*" >&2
    exit 1
}

start_program() {
    [ -d "$work/runtime" ] || mkdir -m 700 "$work/runtime"
    XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=xcb "$program" >>"$work/output" 2>&1 &
    program_pid=$!
    # Polled every 20 ms: xdotool's own --sync looks only every half second.
    xsession_wait_for 10 main_window_shown || fail "no main window within 10 s; the program printed: $(cat "$work/output")"
}

main_window_shown() {
    window=$(xdotool search --onlyvisible --name '^Sandrel$' 2>/dev/null | head -n 1)
    [ -n "$window" ]
}

stop_program() {
    kill "$program_pid" 2>/dev/null || true
    wait "$program_pid" 2>/dev/null || true
    program_pid=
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

# expect_centred DESKTOP-WIDTH DESKTOP-HEIGHT: half a second after the window is seen, when a late move would
# have happened.
expect_centred() {
    local left top width height want_left want_top
    sleep 0.5
    read -r left top width height <<<"$(outer_geometry)"
    want_left=$((($1 - width) / 2))
    want_top=$((($2 - height) / 2))
    ((want_left >= 0)) || want_left=0
    ((want_top >= 0)) || want_top=0
    if [ "$left" -ne "$want_left" ] || [ "$top" -ne "$want_top" ]; then
        fail "outer ${width}x$height at $left,$top; centred on ${1}x$2 is $want_left,$want_top"
    fi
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
    # The program looks at its window for 3 s after the showing.
    sleep 3.5
    iconic || fail "the minimised window came back: state $(window_state)"
    echo "PASS ($case_name): the window stays minimised"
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
