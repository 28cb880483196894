# shellcheck shell=bash disable=SC2034 # the driver_ variables are set for the scripts that source this one
# Sourced by everything that uses the program as a person does, with xdotool's real key presses and clicks on a
# display that is already there ($DISPLAY): the program tests (tests/program/), the package check
# (scripts/package.sh) and the package's autopkgtest (debian/tests/use-the-program). One way to start the program,
# find its windows, type, click and see it end:
#   driver_start COMMAND [ARGS...]   starts the program in the background (its pid: driver_pid); what it prints goes
#                                    to the file $driver_output when that is set
#   driver_find_main_window          waits until the main window is shown: its id in driver_window, the corner of its
#                                    client area on the screen in driver_left and driver_top
#   driver_focus                     gives the main window the keyboard focus
#   driver_type WORD...              types each word, and ENTER after it
#   driver_key KEY...                presses keys, as xdotool names them (Escape, alt+s)
#   driver_click_at X Y              clicks the point (X, Y) of the main window's client area
#   driver_find_box                  waits for another window of the program, a message box: its id in driver_box
#   driver_dismiss_box               ENTER on that box, the main window focused again once the box has gone
#   driver_wait_for_end              waits until the program has ended by itself: its exit status in driver_status
# Each returns 1 with a message on standard error when what it waits for does not come. Every limit follows
# SANDREL_TIME_FACTOR, as every wait of scripts/xsession.sh does.

# shellcheck source=SCRIPTDIR/xsession.sh
declare -F xsession_wait_for >/dev/null || . "$(dirname "${BASH_SOURCE[0]}")/xsession.sh"

driver_pid=
driver_window=
driver_left=
driver_top=
driver_box=
driver_status=

driver_start() {
    "$@" >>"${driver_output:-/dev/stderr}" 2>&1 &
    driver_pid=$!
}

driver_running() {
    kill -0 "$driver_pid" 2>/dev/null
}

# Polled every 20 ms: xdotool's own --sync looks only every half second.
driver_main_window_shown() {
    driver_running || return 0
    driver_window=$(xdotool search --onlyvisible --name '^Sandrel$' 2>/dev/null | head -n 1)
    [ -n "$driver_window" ]
}

driver_find_main_window() {
    driver_window=
    xsession_wait_for 10 driver_main_window_shown
    if [ -z "$driver_window" ]; then
        if ! driver_running; then
            local code=0
            wait "$driver_pid" || code=$?
            echo "the program ended with exit code $code before its window appeared on $DISPLAY" >&2
        elif xdotool search --name '^Sandrel$' >/dev/null 2>&1; then
            echo "the main window is there but not shown" >&2
        else
            echo "the main window did not appear" >&2
        fi
        return 1
    fi
    local info
    info=$(xwininfo -id "$driver_window")
    driver_left=$(awk '/Absolute upper-left X/ { print $NF }' <<<"$info")
    driver_top=$(awk '/Absolute upper-left Y/ { print $NF }' <<<"$info")
}

driver_focus() {
    xdotool windowactivate --sync "$driver_window" 2>/dev/null || xdotool windowfocus --sync "$driver_window"
}

driver_type() {
    local word
    for word in "$@"; do
        xdotool type --delay 40 "$word"
        xdotool key Return
    done
}

driver_key() {
    xdotool key "$@"
}

driver_click_at() {
    xdotool mousemove --sync $((driver_left + $1)) $((driver_top + $2)) click 1
}

driver_box_shown() {
    driver_box=$(xdotool search --onlyvisible --pid "$driver_pid" --name '.' 2>/dev/null | grep -vx "$driver_window" |
        head -n 1 || true)
    [ -n "$driver_box" ]
}

driver_find_box() {
    xsession_wait_for 10 driver_box_shown || {
        echo "no message box of the program appeared" >&2
        return 1
    }
}

driver_box_gone() {
    ! xwininfo -id "$driver_box" 2>/dev/null | grep -q 'IsViewable'
}

driver_dismiss_box() {
    xdotool windowfocus --sync "$driver_box"
    xdotool key Return
    xsession_wait_for 10 driver_box_gone || {
        echo "the message box did not go on ENTER" >&2
        return 1
    }
    driver_focus
}

driver_ended() {
    ! driver_running
}

driver_wait_for_end() {
    xsession_wait_for 10 driver_ended || {
        echo "the program is still running" >&2
        return 1
    }
    driver_status=0
    wait "$driver_pid" || driver_status=$?
}
