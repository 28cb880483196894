#!/usr/bin/env bash
# Builds the Debian package, installs it on this machine and starts the installed program:
#   bash scripts/package.sh
# Leaves build-deb/sandrel_<version>_<arch>.deb behind and the package "sandrel" installed
# (remove it with: apt-get remove sandrel).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/scripts/setup.sh"

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
step() { printf '\n== %s\n' "$*"; }

step "Building a Release build in build-deb"
build="$root/build-deb"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target ProyectoSandrel

step "Packaging with cpack -G DEB"
rm -f "$build"/sandrel_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(find "$build" -maxdepth 1 -name 'sandrel_*.deb' -print -quit)
[ -n "$deb" ] || { echo "cpack made no package"; exit 1; }
echo "$deb"
dpkg-deb --field "$deb" Package Version Architecture Section Installed-Size Depends
dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ { print $6 }'

step "Installing it with apt-get"
# --reinstall, so that a rebuilt package of the same version replaces the one already installed.
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --reinstall "$deb"
program=$(command -v ProyectoSandrel)
echo "The program is $program, from package $(dpkg-query -S "$program" | cut -d: -f1)"
desktop-file-validate /usr/share/applications/org.brunaleth.Sandrel.desktop
echo "The installed desktop entry validates"
appstreamcli validate --no-net --strict /usr/share/metainfo/org.brunaleth.Sandrel.metainfo.xml

step "Starting the installed program on the offscreen platform for 3 seconds"
# A program that fails to start (a missing library, no platform plugin, a crash) ends before the 3 seconds are
# over; only one still running then makes timeout stop it and answer 124.
status=0
QT_QPA_PLATFORM=offscreen timeout -s TERM 3 ProyectoSandrel || status=$?
if [ "$status" -ne 124 ]; then
    echo "The program ended by itself with status $status instead of running until it was stopped"
    exit 1
fi
echo "It was still running after 3 seconds and was stopped (timeout status 124)"

step "Closing the installed program as a user does, on a virtual X display"
# Qt keeps SIGTERM's default action, so a stopped program says nothing about how it ends; ESC in the first field is
# the program's own way out, and it must end with status 0.
close_by_escape() {
    ProyectoSandrel &
    local pid=$! window
    window=$(timeout 10 xdotool search --sync --onlyvisible --name '^Sandrel$' | head -n 1)
    if [ -z "$window" ]; then
        echo "No window appeared"
        kill "$pid"
        return 1
    fi
    echo "Window $window: $(xprop -id "$window" WM_CLASS)"
    xdotool windowfocus --sync "$window"
    xdotool key Escape
    local exitStatus=0
    timeout 10 tail --pid="$pid" -f /dev/null || { echo "ESC did not end the program"; kill "$pid"; return 1; }
    wait "$pid" || exitStatus=$?
    echo "ESC ended the program with status $exitStatus"
    [ "$exitStatus" -eq 0 ]
}
# xvfb-run is a POSIX shell script, which drops exported functions; the function travels as text instead.
xvfb-run -a bash -c "$(declare -f close_by_escape); close_by_escape"

step "Done"
echo "Built $deb with cpack, installed it with apt-get as package sandrel, started $program on the offscreen"
echo "platform (it ran until stopped) and on a virtual X display (it closed on ESC with status 0)."
