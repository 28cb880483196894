#!/usr/bin/env bash
# Set-up, build and start the program: bash scripts/run.sh
#
# Builds the program alone, in build/. scripts/test.sh builds the test suites in the same folder with the same
# settings, so that neither rebuilds what the other has built.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/scripts/setup.sh" --list run

build="$root/build"
# A new build folder leaves the test suites out: the run list lacks their packages. One that scripts/test.sh has set
# up keeps them, and with them its settings.
testing=()
[ -f "$build/CMakeCache.txt" ] || testing=(-DBUILD_TESTING=OFF)
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSANDREL_WERROR=ON "${testing[@]}"
cmake --build "$build" --parallel "$(nproc)" --target ProyectoSandrel
program="$build/ui/ProyectoSandrel"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    bash "$root/scripts/setup.sh" xvfb xauth
    echo "No display found. Start the program on a virtual display, from the top of the sources ($root), with:"
    echo "    xvfb-run -a -s \"-screen 0 1024x768x24\" ${program#"$root"/}"
    exit 0
fi
exec "$program"
