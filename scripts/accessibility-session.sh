# shellcheck shell=bash
# Sourced by the checks that run the program with assistive technology: scripts/accessibility-check.sh
# and scripts/orca-check.sh. Each such script runs twice: first outside, where enter_accessibility_session
# installs what it needs, builds the program if missing and starts the script again inside a virtual
# display (scripts/xsession.sh) and a session bus of its own; then inside, where start_accessibility_bus starts the bus that
# AT-SPI speaks on.

# enter_accessibility_session ROOT BUILD SCRIPT PACKAGE...: becomes the script's run inside the session;
# when the packages cannot be installed it says so and exits with status 2, having checked nothing.
enter_accessibility_session() {
    local root=$1 build=$2 script=$3
    shift 3
    bash "$root/scripts/setup.sh" at-spi2-core python3-pyatspi dbus-daemon xvfb xauth xdotool x11-utils "$@" || {
        echo "${script##*/}: cannot install the tools it needs; nothing was checked" >&2
        exit 2
    }
    if [ ! -x "$build/ui/ProyectoSandrel" ]; then
        cmake -S "$root" -B "$build"
        cmake --build "$build" --target ProyectoSandrel --parallel 2
    fi
    # shellcheck source=SCRIPTDIR/xsession.sh
    . "$root/scripts/xsession.sh"
    local status=0
    xsession_run -- env SANDREL_INSIDE_SESSION=1 dbus-run-session -- bash "$script" "$build" || status=$?
    exit "$status"
}

# start_accessibility_bus: starts the accessibility bus (the registry daemon starts on demand on it),
# adds its process to the caller's array pids, and waits until the bus answers.
start_accessibility_bus() {
    /usr/libexec/at-spi-bus-launcher --launch-immediately &
    pids+=($!)
    for _ in $(seq 50); do
        dbus-send --session --dest=org.a11y.Bus --print-reply /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null 2>&1 &&
            break
        sleep 0.1
    done
}
