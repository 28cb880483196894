#!/usr/bin/env bash
# Set-up, build and start the program: bash scripts/run.sh
#
# Builds the program alone, in build/, with the preset "default" of CMakePresets.json. scripts/test.sh builds the
# test suites in the same folder with the same settings, so that neither rebuilds what the other has built.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/scripts/setup.sh" --list run
cd "$root"

build="$root/build"
# A build folder that scripts/test.sh has not set up leaves the test suites out: the run command installs the build
# dependencies without the tests' ones. One that it has set up keeps them.
testing=OFF
grep -qx 'BUILD_TESTING:BOOL=ON' "$build/CMakeCache.txt" 2>/dev/null && testing=ON
cmake --preset default -DBUILD_TESTING="$testing"
cmake --build --preset default --parallel "$(nproc)" --target ProyectoSandrel
program="$build/ui/ProyectoSandrel"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    bash "$root/scripts/setup.sh" xvfb xauth
    echo "No display found. Start the program on a virtual display, from the top of the sources ($root), with:"
    echo "    xvfb-run -a -s \"-screen 0 1024x768x24\" ${program#"$root"/}"
    exit 0
fi
exec "$program"
