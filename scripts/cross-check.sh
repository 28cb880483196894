#!/usr/bin/env bash
# Builds the program for another processor with Debian's cross compilers and runs its suites under
# qemu-user-static, from a fresh clone:
#   bash scripts/cross-check.sh arm64    # core suites, the desktop program and its window suites, the .deb
#   bash scripts/cross-check.sh s390x    # core suites (big-endian)
#   bash scripts/cross-check.sh arm64 --core-only      # the core suites alone
#   bash scripts/cross-check.sh arm64 --package-only   # the Debian package alone, checked with lintian
# Installs what it needs (as root, or through sudo): the cross compiler, qemu-user-static, and the
# target's GoogleTest, GMP and (arm64) Qt from Debian's multiarch packages. The configuration, build
# and test steps are the CMake workflow presets cross-ARCH (CMakePresets.json). They leave out the
# style, packaging and program checks, which judge the sources or the installed files with the build
# machine's tools, or start the built program outside qemu; the native builds run those.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source_dir=$(cd "$here/.." && pwd)
# shellcheck source=SCRIPTDIR/lintian-check.sh
. "$here/lintian-check.sh"
# shellcheck source=SCRIPTDIR/setup.sh
. "$here/setup.sh" # apt_get: waits for another apt's locks, tries failed downloads again

arch=${1:-}
core_only=false
package=true
suites=true
case ${2:-} in
    --core-only) core_only=true package=false ;;
    --package-only) suites=false ;;
    "") ;;
    *)
        echo "usage: cross-check.sh arm64|s390x [--core-only | --package-only]" >&2
        exit 2
        ;;
esac
case $arch in
    arm64) triplet=aarch64-linux-gnu ;;
    s390x) triplet=s390x-linux-gnu core_only=true package=false ;;
    *)
        echo "usage: cross-check.sh arm64|s390x [--core-only | --package-only]" >&2
        exit 2
        ;;
esac

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
apt=(apt_get)

# The C library is Multi-Arch: same, so the target's must be the very version installed here, even
# when a newer one is published for the target only; apt does not find that on its own.
host_libc=$(dpkg-query -W -f='${Version}' libc6)
packages=(cmake make "g++-$triplet" qemu-user-static "libc6:$arch=$host_libc" "libc6-dev:$arch=$host_libc"
    "libgtest-dev:$arch" "libgmp-dev:$arch")
if ! $core_only; then
    # The desktop program against the target's Qt; moc and uic come from the build machine's Qt.
    packages+=(qt6-base-dev qt6-base-dev-tools "qt6-base-dev:$arch" "qt6-base-private-dev:$arch"
        "libgl-dev:$arch" "libxcb1-dev:$arch" "libgmock-dev:$arch")
    # What the window suites read from the system, the same for every processor: the program's two
    # fonts, the locale sources they generate test locales from, and Qt's Spanish texts.
    packages+=(fonts-comic-neue fonts-liberation2 locales qt6-translations-l10n)
fi
# The package's own build dependencies come from debian/control below; these build and judge it.
! $package || packages+=(dpkg-dev git lintian)
if ! dpkg --print-foreign-architectures | grep -qx "$arch"; then
    "${sudo[@]}" dpkg --add-architecture "$arch"
fi
missing=()
for pkg in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "${pkg%%=*}" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
done
if [ ${#missing[@]} -gt 0 ]; then
    "${apt[@]}" update -q
    "${apt[@]}" install -y -q --no-install-recommends "${missing[@]}"
fi

cd "$source_dir"
preset=cross-$arch
$core_only && [ "$arch" = arm64 ] && preset=cross-arm64-core
# The window suites run on Qt's offscreen platform; the model test plays fewer actions under qemu.
export QT_QPA_PLATFORM=offscreen
export SANDREL_MODEL_ACTIONS=${SANDREL_MODEL_ACTIONS:-40}
# Qt Test stops a test function after 300 s by default; under qemu on a busy machine it may need longer.
export QTEST_FUNCTION_TIMEOUT=${QTEST_FUNCTION_TIMEOUT:-840000}
! $suites || nice cmake --workflow --preset "$preset"

# The Debian package for the target, by Debian's cross-build route: the target's build dependencies through the
# profile cross, and nocheck both as a profile and in DEB_BUILD_OPTIONS, since debhelper would otherwise try to run
# the target's suites. lintian judges the result as scripts/package.sh does (scripts/lintian-check.sh).
if $package; then
    "${apt[@]}" -y -q --no-install-recommends -a "$arch" --build-profiles=cross,nocheck build-dep "$source_dir"
    out="$source_dir/build-deb-$arch"
    rm -rf "$out"
    mkdir -p "$out"
    git -C "$source_dir" archive --format=tar --prefix=sandrel/ HEAD | tar -C "$out" -xf -
    (cd "$out/sandrel" && DEB_BUILD_OPTIONS=nocheck dpkg-buildpackage -us -uc -a "$arch" -Pcross,nocheck) \
        >"$out/build.log" 2>&1 || { tail -n 60 "$out/build.log"; exit 1; }
    changes=$(echo "$out"/sandrel_*_"$arch".changes)
    dpkg-deb --field "${changes%.changes}.deb" Package Version Architecture Depends
    lintian_check "$changes"
    echo "cross-check.sh: ${changes%.changes}.deb built and judged by lintian"
fi
