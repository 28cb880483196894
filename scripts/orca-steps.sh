# shellcheck shell=bash
# Sourced by the Orca checks, scripts/orca-check.sh (the desktop program) and scripts/orca-web-check.sh (the page):
# Orca started with its speech in a log, and the steps that drive the program and read what Orca said. No step
# waits a fixed time: each waits until Orca has said what it must, or a generous limit has passed, and then until
# Orca has gone quiet. The caller sets workdir (a folder of its own), log (Orca's debug log in it), spoken (a file
# for one step's words) and the array pids (every process it starts); SANDREL_ORCA_START_LIMIT and SANDREL_ORCA_SPEECH_LIMIT (seconds) set the limits.
# shellcheck disable=SC2154 # log and spoken are the caller's

START_LIMIT=${SANDREL_ORCA_START_LIMIT:-180}
SPEECH_LIMIT=${SANDREL_ORCA_SPEECH_LIMIT:-60}
QUIET_TICKS=8 # 1.6 s without a word
failures=0
step_start=0

# end_session: the trap on EXIT. Ends every process in pids (Orca does not always end on SIGTERM, nor Firefox's
# content processes at once: those still running after 10 s are killed), keeps Orca's log where SANDREL_ORCA_LOG
# says, and removes workdir.
end_session() {
    exec 2>/dev/null # no word on the processes ended here
    local pid
    for pid in "${pids[@]}"; do kill "$pid" || true; done
    for pid in "${pids[@]}"; do
        wait_until 10 ended "$pid" || kill -KILL "$pid" || true
    done
    wait || true
    [ -z "${SANDREL_ORCA_LOG:-}" ] || cp "$log" "$SANDREL_ORCA_LOG"
    rm -rf "$workdir"
}
ended() { ! kill -0 "$1"; }

# wait_until LIMIT COMMAND...: polls COMMAND every 0.2 s until it succeeds (status 0) or LIMIT seconds have passed
# (status 1).
wait_until() {
    local limit=$1
    shift
    local deadline=$((SECONDS + limit))
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.2
    done
}

# start_orca ROOT: starts Orca, its log written line-buffered by scripts/orca_logging.py so that each step's words
# are in the file when they are spoken (Orca itself runs unchanged), and waits until it listens: it has set up its
# speech (with a voice or, without one, only its log) and then switched on its event listeners. Events of a program
# started before that go unheard. Exits with status 2 when Orca did not start.
start_orca() {
    SANDREL_ORCA_LOG_FILE=$log /usr/bin/python3 "$1/scripts/orca_logging.py" --replace --debug-file="$log" \
        >"$workdir/orca.out" 2>&1 &
    pids+=($!)
    wait_until "$START_LIMIT" grep -q 'EVENT MANAGER: Activated' "$log" 2>/dev/null || {
        echo "Orca did not start: $(tail -n 5 "$workdir/orca.out")" >&2
        exit 2
    }
}

# spoken_all FILE: the utterances in FILE, a part of Orca's log ("-": the input), one a line.
spoken_all() {
    sed -n "s/.*SPEECH OUTPUT: '\(.*\)'\( voice=[a-z]*\)\{0,1\} *\({.*\)\{0,1\}\$/\1/p" "$@"
}
since_step() {
    tail -c +"$((step_start + 1))" "$log" | spoken_all -
}
# said EXPECTATION: one text, or several joined by "|" any of which will do, was said since the step began.
said() {
    local expectation=$1 text
    local IFS='|'
    for text in $expectation; do
        since_step | grep -qF -- "$text" && return 0
    done
    return 1
}
all_said() {
    local expectation
    for expectation in "$@"; do said "$expectation" || return 1; done
}
# quiet: no new utterance for QUIET_TICKS polls of 0.2 s, or SPEECH_LIMIT passed.
quiet() {
    local count last=-1 stable=0 deadline=$((SECONDS + SPEECH_LIMIT))
    while [ "$SECONDS" -lt "$deadline" ]; do
        count=$(grep -c 'SPEECH OUTPUT:' "$log" || true)
        if [ "$count" = "$last" ]; then
            stable=$((stable + 1))
            [ "$stable" -lt "$QUIET_TICKS" ] || return 0
        else
            stable=0
        fi
        last=$count
        sleep 0.2
    done
}
# step TITLE EXPECTATIONS COMMAND...: runs the command, waits until everything expected (EXPECTATIONS, one a line)
# was said since the step began or SPEECH_LIMIT has passed, then until Orca is quiet; prints what was said and what
# was missing, and counts each missing one in failures. A command that fails counts as one more.
step() {
    local title=$1 expectations=$2
    shift 2
    local wanted=()
    [ -z "$expectations" ] || mapfile -t wanted <<<"$expectations"
    step_start=$(wc -c <"$log")
    "$@" || failures=$((failures + 1))
    [ "${#wanted[@]}" -eq 0 ] || wait_until "$SPEECH_LIMIT" all_said "${wanted[@]}" || true
    quiet
    since_step >"$spoken"
    echo "$title"
    sed 's/^/    /' "$spoken"
    local expectation
    for expectation in "${wanted[@]}"; do
        if said "$expectation"; then
            echo "    ok: \"$expectation\" was spoken"
        else
            echo "    MISSING: \"$expectation\" was not spoken"
            failures=$((failures + 1))
        fi
    done
}
