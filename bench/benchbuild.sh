# shellcheck shell=bash
# Sourced by the benchmark scripts: installs what the program and its tests need (not the packaging
# tools), with any further Debian packages named, then builds the targets named with the preset bench (Release, in
# build-bench/) and sets `build` to that folder. The virtual display comes from scripts/xsession.sh.
#   bench_build ROOT [PACKAGE...] -- TARGET...
# shellcheck source=SCRIPTDIR/../scripts/xsession.sh
. "$(dirname "${BASH_SOURCE[0]}")/../scripts/xsession.sh"

bench_build() {
    local root=$1 packages=()
    shift
    while (($# > 0)) && [ "$1" != -- ]; do
        packages+=("$1")
        shift
    done
    shift
    bash "$root/scripts/setup.sh" --list run --list test
    if ((${#packages[@]} > 0)); then
        bash "$root/scripts/setup.sh" "${packages[@]}"
    fi
    build="$root/build-bench"
    # The preset bench of CMakePresets.json: Release, the program and the benchmarks, in build-bench/.
    (cd "$root" && cmake --preset bench >/dev/null)
    cmake --build "$build" --parallel "$(nproc)" --target "$@" >/dev/null
}
