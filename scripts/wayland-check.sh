#!/usr/bin/env bash
# Runs the program as a Wayland client of a headless weston and takes a screenshot of the compositor's output:
#   bash scripts/wayland-check.sh [PROGRAM]
# PROGRAM defaults to build/ui/ProyectoSandrel, built here as scripts/run.sh builds it; pass /usr/bin/ProyectoSandrel
# to check the installed program. Installs weston and qt6-wayland when they are missing. The screenshot and the
# client's Wayland protocol log go to build-wayland/.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
appId=org.brunaleth.Sandrel
out="$root/build-wayland"

# weston and Qt's Wayland plugin serve only this check, not the build or the tests, so the package lists leave
# them out and they are installed here.
bash "$root/scripts/setup.sh" weston qt6-wayland

if [ $# -ge 1 ]; then
    program=$1
else
    bash "$root/scripts/setup.sh" --list run
    cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build "$root/build" --parallel "$(nproc)" --target ProyectoSandrel
    program="$root/build/ui/ProyectoSandrel"
fi
[ -x "$program" ] || { echo "No program at $program"; exit 1; }

mkdir -p "$out"
rm -f "$out/wayland-screenshot.png" "$out/wayland-client.log" "$out/weston.log"
# Wayland sockets live in XDG_RUNTIME_DIR, which must belong to the user and be private.
runtime=$(mktemp -d)
chmod 700 "$runtime"
westonPid=
programPid=
cleanUp() {
    [ -z "$programPid" ] || kill "$programPid" 2>/dev/null || true
    [ -z "$westonPid" ] || kill "$westonPid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$runtime"
}
trap cleanUp EXIT
export XDG_RUNTIME_DIR=$runtime WAYLAND_DISPLAY=sandrel-check

# The pixman renderer draws into memory, so the headless output has pixels to capture; --debug lets any client use
# the screenshooter protocol, which weston otherwise keeps for its own helpers.
weston --backend=headless-backend.so --use-pixman --width=800 --height=600 --socket="$WAYLAND_DISPLAY" \
    --idle-time=0 --debug >"$out/weston.log" 2>&1 &
westonPid=$!
for _ in $(seq 50); do
    [ -S "$runtime/$WAYLAND_DISPLAY" ] && break
    sleep 0.1
done
if [ ! -S "$runtime/$WAYLAND_DISPLAY" ]; then
    echo "weston's headless back end did not start on this machine; its log:"
    cat "$out/weston.log"
    exit 1
fi
echo "weston $(weston --version | cut -d' ' -f2) runs headless on socket $WAYLAND_DISPLAY"

QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=1 "$program" >"$out/wayland-client.log" 2>&1 &
programPid=$!
# The window is up once the compositor has configured its toplevel and the program has drawn a buffer in reply.
for _ in $(seq 100); do
    grep -q 'xdg_surface@[0-9]*\.ack_configure' "$out/wayland-client.log" &&
        grep -q 'wl_surface@[0-9]*\.attach' "$out/wayland-client.log" && break
    kill -0 "$programPid" 2>/dev/null || break
    sleep 0.1
done
sleep 1
failures=0
if ! kill -0 "$programPid" 2>/dev/null; then
    status=0
    wait "$programPid" || status=$?
    programPid=
    echo "The program ended at once with status $status; the end of its log:"
    grep -v '^\[' "$out/wayland-client.log" | tail -n 20
    exit 1
fi
if ! grep -q 'wl_surface@[0-9]*\.attach' "$out/wayland-client.log"; then
    echo "The program never drew a window"
    failures=$((failures + 1))
fi
echo "The program runs as a Wayland client (QT_QPA_PLATFORM=wayland). Its requests for the window:"
grep -E -- '-> xdg_toplevel@[0-9]+\.(set_title|set_app_id)' "$out/wayland-client.log" | sed 's/^\[[^]]*\] */  /'

# The compositor looks the entry and the icon up by the app id, the desktop file name without ".desktop".
if grep -q -- "set_app_id(\"$appId\")" "$out/wayland-client.log"; then
    echo "The app id is $appId, so the compositor matches the window with $appId.desktop and its icon"
else
    echo "The app id is not $appId: the program does not set its desktop file name, so the compositor cannot"
    echo "match the window with $appId.desktop and its icon"
    failures=$((failures + 1))
fi

(cd "$runtime" && weston-screenshooter) || true
shot=$(find "$runtime" -maxdepth 1 -name 'wayland-screenshot-*.png' -print -quit)
if [ -n "$shot" ]; then
    mv "$shot" "$out/wayland-screenshot.png"
    echo "Screenshot of the compositor's output: $out/wayland-screenshot.png"
else
    echo "weston-screenshooter took no screenshot on this machine"
    failures=$((failures + 1))
fi
echo "The client's protocol log: $out/wayland-client.log; weston's log: $out/weston.log"

[ "$failures" -eq 0 ]
