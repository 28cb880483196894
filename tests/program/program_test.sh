#!/usr/bin/env bash
# Starts the built program as a desktop starts it and ends it one way, as a session or a user ends it:
#   program_test.sh PROGRAM WAY
# The program must end by itself with exit code 0 and print nothing. The ways:
#   sigterm-idle, sighup-idle     the session ends (shutdown, log-off, the terminal gone) while the
#                                 main window waits for input
#   sigterm-about, sighup-about   the same while the About window is open modally
#   sigterm-starting              the session ends while the program is still starting, on the
#                                 offscreen platform, as soon as the program catches the signals
#   escape, alt-s, exit-button    the user presses ESC in the first field, Alt+S, or clicks Salir/ESC
#   close-box                     the user clicks the close box that openbox draws on the frame
#   through-link                  started through a link named sandrel, as the package installs one,
#                                 its window still names the program's class for the desktop entry;
#                                 then the user presses ESC
# Every way but sigterm-starting runs on a display of its own (Xvfb) and is driven with xdotool.
set -euo pipefail
# shellcheck source=SCRIPTDIR/../../scripts/program-driver.sh
. "$(dirname "${BASH_SOURCE[0]}")/../../scripts/program-driver.sh"

program=$1
way=$2
work=$(mktemp -d)
driver_output=$work/output

# The program first, then the window manager and the display.
cleanup() {
    if [ -n "$driver_pid" ]; then
        kill "$driver_pid" 2>/dev/null || true
        wait "$driver_pid" 2>/dev/null || true
    fi
    xsession_end
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL ($way): $*" >&2
    if [ -s "$work/output" ]; then
        echo "--- what the program printed:" >&2
        cat "$work/output" >&2
    fi
    exit 1
}

# Polls a check every 20 ms for up to 10 s (times SANDREL_TIME_FACTOR). The checks print nothing of their own.
wait_for() {
    xsession_wait_for 10 "$@"
}

# start_program PLATFORM [COMMAND]: the program itself unless another command to start it is given.
start_program() {
    mkdir -m 700 "$work/runtime"
    : >"$work/output"
    XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=$1 driver_start "${2:-$program}"
}

about_window_mapped() {
    xdotool search --onlyvisible --name '^información$' >/dev/null 2>&1
}

find_window() {
    driver_find_main_window 2>"$work/why" || fail "$(cat "$work/why")"
}

open_about_window() {
    driver_click_at 352 32 # the info icon, 33 x 33 pixels at (336, 16)
    wait_for about_window_mapped || fail "the About window did not open"
}

# The program must end by itself within 10 s, with exit code 0, having printed nothing but the line given.
expect_clean_end() {
    driver_wait_for_end 2>"$work/why" || fail "$(cat "$work/why")"
    [ "$driver_status" -eq 0 ] || fail "exit code $driver_status"
    local printed
    printed=$(grep -vx "$1" "$work/output" || true)
    [ -z "$printed" ] || fail "unexpected output"
    echo "PASS ($way): exit code 0, nothing printed"
}

# Whether the program (not the shell that starts it) holds SIGTERM back in its main thread: bit 15
# of its blocked set.
holds_termination_signal() {
    [ "$(readlink "/proc/$driver_pid/exe")" = "$(readlink -f "$program")" ] || return 1
    # Caught, not blocked: the program's handler hands the signal to the event loop.
    local caught
    caught=$(awk '/^SigCgt:/ { print $2 }' "/proc/$driver_pid/status" 2>/dev/null) || return 1
    [ $((0x$caught & 0x4000)) -ne 0 ]
}

framed() {
    xprop -id "$driver_window" -notype _NET_FRAME_EXTENTS 2>/dev/null | grep -q ' = '
}

# The client area's top-left corner and the frame's extents (left, right, top, bottom), as one line.
window_place() {
    find_window
    echo "$driver_left $driver_top $(xprop -id "$driver_window" -notype _NET_FRAME_EXTENTS | tr -d ',' |
        awk '{ print $3, $4, $5, $6 }')"
}

# openbox puts the close box at the right end of the title bar, a few pixels in from the frame's edge.
click_close_box() {
    local right frame_top width
    read -r _ _ _ right frame_top _ <<<"$(window_place)"
    width=$(xwininfo -id "$driver_window" | awk '/Width/ { print $NF }')
    xdotool mousemove --sync $((driver_left + width + right - 10)) $((driver_top - frame_top / 2)) click 1
}

place_settled() {
    local before
    before=$(window_place) && sleep 0.1 && [ "$before" = "$(window_place)" ]
}

signal_of() {
    case $way in
    sigterm-*) echo TERM ;;
    sighup-*) echo HUP ;;
    esac
}

case $way in
sigterm-starting)
    # No window to wait for offscreen: the signal comes as soon as the program catches it (SIGTERM
    # is bit 15 of the caught set), before or while the windows are made.
    start_program offscreen
    wait_for holds_termination_signal || fail "the program never caught SIGTERM"
    kill -TERM "$driver_pid"
    expect_clean_end 'This plugin does not support propagateSizeHints()'
    ;;
sigterm-idle | sighup-idle | sigterm-about | sighup-about)
    xsession_start_display
    start_program xcb
    find_window
    [[ $way == *-about ]] && open_about_window
    kill "-$(signal_of)" "$driver_pid"
    expect_clean_end ''
    ;;
escape | alt-s)
    xsession_start_display
    start_program xcb
    find_window
    driver_focus
    xdotool type --delay 0 12
    if [ "$way" = escape ]; then
        driver_key Escape
    else
        driver_key alt+s
    fi
    expect_clean_end ''
    ;;
exit-button)
    xsession_start_display
    start_program xcb
    find_window
    driver_click_at 344 412 # Salir/ESC, 65 x 25 pixels at (312, 400)
    expect_clean_end ''
    ;;
close-box)
    xsession_start_display
    xsession_start_window_manager
    start_program xcb
    find_window
    wait_for framed || fail "no frame around the window"
    # openbox may still move the frame into place after it has put it round the window: the click
    # comes once the window has kept its place for 100 ms, and again should it have moved all the same.
    for _ in 1 2 3; do
        wait_for place_settled || fail "the frame never kept its place"
        click_close_box
        xsession_wait_for 3 driver_ended && break
    done
    expect_clean_end ''
    ;;
through-link)
    xsession_start_display
    ln -s "$(readlink -f "$program")" "$work/sandrel"
    start_program xcb "$work/sandrel"
    find_window
    # The instance is the name it was started by; the class is the desktop entry's StartupWMClass.
    wm_class=$(xprop -id "$driver_window" -notype WM_CLASS | sed 's/^WM_CLASS = //')
    [ "$wm_class" = '"sandrel", "ProyectoSandrel"' ] || fail "WM_CLASS is $wm_class"
    driver_focus
    driver_key Escape
    expect_clean_end ''
    ;;
*)
    echo "unknown way: $way" >&2
    exit 2
    ;;
esac
