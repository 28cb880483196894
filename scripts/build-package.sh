#!/usr/bin/env bash
# Builds the Debian package as Debian builds its own: bash scripts/build-package.sh [BUILD_DIR]
#
# BUILD_DIR defaults to build-deb. The compiler and linker flags come from dpkg-buildflags with every hardening
# feature on (fortify, stack protector, stack clash protection, control-flow protection, read-only relocations,
# immediate binding, position-independent executable); cpack strips the binary. SOURCE_DATE_EPOCH is the last
# commit's date (the changelog's outside a git checkout), so that two builds of one commit give the same bytes.
# Prints the path of the package. Needs the build list and the package list of scripts/setup.sh.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build-deb}
mkdir -p "$build"
build=$(cd "$build" && pwd)

# dpkg-buildflags maps the current folder out of the file names in the binary (-ffile-prefix-map), so it is asked
# from the top of the sources.
cd "$root"
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    SOURCE_DATE_EPOCH=$(git -C "$root" log -1 --format=%ct 2>/dev/null ||
        dpkg-parsechangelog -l "$root/packaging/changelog" -STimestamp)
fi
export SOURCE_DATE_EPOCH

# The build folder's own name goes the same way, for builds in two folders to compare.
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DCMAKE_CXX_FLAGS="$cxxflags -ffile-prefix-map=$build=." -DCMAKE_EXE_LINKER_FLAGS="$ldflags" >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target ProyectoSandrel >/dev/null

rm -f "$build"/sandrel_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(find "$build" -maxdepth 1 -name 'sandrel_*.deb' -print -quit)
[ -n "$deb" ] || { echo "cpack made no package" >&2; exit 1; }
echo "$deb"
