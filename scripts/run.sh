#!/usr/bin/env bash
# Set-up, build and start the program: bash scripts/run.sh
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/scripts/setup.sh"

build="$root/build"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" --parallel "$(nproc)"
program="$build/ui/ProyectoSandrel"
if [ ! -x "$program" ]; then
    echo "The calculation core is built; the desktop program arrives with the windows."
    exit 0
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display found. Start the program under a virtual display with:"
    echo "  xvfb-run -a $program"
    exit 1
fi
exec "$program"
