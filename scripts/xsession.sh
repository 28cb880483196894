# shellcheck shell=bash
# Sourced by everything that runs the program on a virtual display: the program and placement tests, the
# placement check, the accessibility checks and the benchmarks. One way to start an X display, a window manager
# beside it, and to end both:
#   xsession_start_display [SCREEN]    a display of its own (SCREEN as Xvfb takes it, 1024x768x24 unless
#                                      given); exports DISPLAY
#   xsession_start_window_manager      a freshly started openbox, once it has taken the display over
#   xsession_stop_window_manager
#   xsession_end                       ends the window manager and the display, each waited for
#   xsession_run [--screen SCREEN] [--window-manager] -- COMMAND...
#                                      runs COMMAND on a display of its own (and beside openbox) and ends both;
#                                      returns COMMAND's status
#   xsession_wait_for SECONDS CHECK... polls CHECK until it succeeds, for up to SECONDS times the factor
#   xsession_sleep SECONDS             sleeps SECONDS times the factor
# Each start fails the caller's script (exit 1) with a message when it does not come up.
#
# Every wait for readiness has a limit only so that a fault ends the run; on a busy machine (a build daemon, a shared
# server, other builds beside it) starting a display or a program takes many times longer than on a quiet one. Every
# limit, and every sleep that leaves a program time to act, is multiplied by one factor: SANDREL_TIME_FACTOR, a
# positive number, 4 unless set, which holds at a load of five times the processors. The test suite's time limits
# follow the same variable (cmake/TimeFactor.cmake, whose default is the same).

xsession_time_factor=${SANDREL_TIME_FACTOR:-4}
if ! [[ $xsession_time_factor =~ ^[0-9]*\.?[0-9]+$ ]] || [[ $xsession_time_factor =~ ^[0.]+$ ]]; then
    echo "xsession: SANDREL_TIME_FACTOR must be a positive number, not '$xsession_time_factor'" >&2
    exit 2
fi

# xsession_scaled SECONDS: SECONDS times the factor, in seconds with three decimals.
xsession_scaled() {
    LC_ALL=C awk -v seconds="$1" -v factor="$xsession_time_factor" 'BEGIN { printf "%.3f\n", seconds * factor }'
}

xsession_sleep() {
    sleep "$(xsession_scaled "$1")"
}

xsession_pids=()
xsession_window_manager_pid=
xsession_work=

# xsession_wait_for SECONDS CHECK...: polls the check every 20 ms for up to SECONDS times the factor; fails when
# the check has not succeeded by then.
xsession_wait_for() {
    local limit deadline
    # Microseconds, from bash's own clock (its decimal mark is the locale's): no process is started to read it.
    limit=$(LC_ALL=C awk -v seconds="$1" -v factor="$xsession_time_factor" \
        'BEGIN { printf "%d\n", seconds * factor * 1000000 }')
    shift
    deadline=$((${EPOCHREALTIME//[!0-9]/} + limit))
    until "$@"; do
        [ "${EPOCHREALTIME//[!0-9]/}" -lt "$deadline" ] || return 1
        sleep 0.02
    done
}

xsession_fail() {
    echo "xsession: $*" >&2
    exit 1
}

xsession_display_written() {
    [ -s "$xsession_work/display" ]
}

xsession_display_answers() {
    xprop -root -notype >/dev/null 2>&1
}

# Xvfb picks a free number and writes it to the descriptor it is given. It listens on the abstract socket alone,
# which the kernel frees when its server ends: a socket file could be removed under it by another display of the
# same number shutting down at that moment. -noreset: by default the server resets when its last client leaves,
# and refuses whoever comes then.
xsession_start_display() {
    local screen=${1:-1024x768x24} attempt pid
    [ -n "$xsession_work" ] || xsession_work=$(mktemp -d)
    for attempt in 1 2 3; do
        rm -f "$xsession_work/display"
        Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -nolisten unix -noreset 3>"$xsession_work/display" \
            2>/dev/null &
        pid=$!
        xsession_pids+=("$pid")
        xsession_wait_for 10 xsession_display_written || xsession_fail "Xvfb did not start"
        DISPLAY=":$(cat "$xsession_work/display")"
        export DISPLAY
        xsession_wait_for 10 xsession_display_answers && return 0
        echo "xsession: display $DISPLAY (attempt $attempt) does not answer" >&2
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    xsession_fail "no display answers"
}

xsession_window_manager_running() {
    xprop -root -notype _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}

xsession_start_window_manager() {
    openbox --sm-disable >"$xsession_work/openbox.log" 2>&1 &
    xsession_window_manager_pid=$!
    xsession_wait_for 10 xsession_window_manager_running ||
        xsession_fail "openbox did not start: $(cat "$xsession_work/openbox.log")"
}

xsession_stop_window_manager() {
    [ -n "$xsession_window_manager_pid" ] || return 0
    kill "$xsession_window_manager_pid" 2>/dev/null || true
    wait "$xsession_window_manager_pid" 2>/dev/null || true
    xsession_window_manager_pid=
    # The root window keeps the property of a window manager that is gone; the next one sets it anew.
    xprop -root -remove _NET_SUPPORTING_WM_CHECK 2>/dev/null || true
}

# The window manager, then the display; each is waited for, so that the display's socket is gone before the
# next session starts its own.
xsession_end() {
    local i
    xsession_stop_window_manager
    for ((i = ${#xsession_pids[@]} - 1; i >= 0; i--)); do
        kill "${xsession_pids[i]}" 2>/dev/null || true
        wait "${xsession_pids[i]}" 2>/dev/null || true
    done
    xsession_pids=()
    [ -z "$xsession_work" ] || rm -rf "$xsession_work"
    xsession_work=
}

xsession_run() {
    local screen=1024x768x24 window_manager=0 status=0
    while [ $# -gt 0 ] && [ "$1" != -- ]; do
        case $1 in
        --screen) screen=$2 && shift 2 ;;
        --window-manager) window_manager=1 && shift ;;
        *) xsession_fail "unknown option $1" ;;
        esac
    done
    shift
    xsession_start_display "$screen"
    [ "$window_manager" -eq 0 ] || xsession_start_window_manager
    "$@" || status=$?
    xsession_end
    return "$status"
}
