#!/usr/bin/env bash
# Builds the program for another processor with Debian's cross compilers and runs its suites under
# qemu-user-static, from a fresh clone:
#   bash scripts/cross-check.sh arm64      # core suites, the desktop program and its window suites, the .deb
#   bash scripts/cross-check.sh s390x      # core suites and the digest (big-endian)
#   bash scripts/cross-check.sh armhf      # core suites and the digest (32-bit ARM, Raspberry Pi OS)
#   bash scripts/cross-check.sh i386       # core suites and the digest (32-bit x86)
#   bash scripts/cross-check.sh riscv64    # core suites and the digest (Debian 13 and later)
#   bash scripts/cross-check.sh arm64 --core-only      # the core suites alone
#   bash scripts/cross-check.sh arm64 --package-only   # the Debian package alone, checked with lintian
# Installs what it needs (as root, or through sudo): the cross compiler, qemu-user-static, and GoogleTest's sources.
# The core's suites link against the cross toolchain's own C library (cmake/cross-debian.cmake); the little they need
# from the target itself, GMP and the C library's iconv modules, comes from the port's own packages, fetched with an
# apt of their own (build-port-ARCH/apt) and unpacked, not installed, at whatever version the port has: a port whose
# security update lags behind the build machine's cannot break the check. The desktop program (arm64) needs the
# target's Qt, Debian's multiarch packages, which must match the build machine's C library exactly. The
# configuration, build and test steps are the CMake workflow presets cross-ARCH (CMakePresets.json). They leave out
# the style, packaging and program checks, which judge the sources or the installed files with the build machine's
# tools, or start the built program outside qemu; the native builds run those.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source_dir=$(cd "$here/.." && pwd)
# shellcheck source=SCRIPTDIR/lintian-check.sh
. "$here/lintian-check.sh"
# shellcheck source=SCRIPTDIR/setup.sh
. "$here/setup.sh" # apt_get: waits for another apt's locks, tries failed downloads again

usage() {
    echo "usage: cross-check.sh arm64|armhf|i386|riscv64|s390x [--core-only | --package-only]" >&2
    exit 2
}
arch=${1:-}
core_only=false
package=true
suites=true
case ${2:-} in
    --core-only) core_only=true package=false ;;
    --package-only) suites=false ;;
    "") ;;
    *) usage ;;
esac
# The compiler's prefix and Debian's multiarch folder name; they differ on i386 alone.
case $arch in
    arm64) triplet=aarch64-linux-gnu ;;
    armhf) triplet=arm-linux-gnueabihf ;;
    i386) triplet=i686-linux-gnu multiarch=i386-linux-gnu ;;
    riscv64) triplet=riscv64-linux-gnu ;;
    s390x) triplet=s390x-linux-gnu ;;
    *) usage ;;
esac
multiarch=${multiarch:-$triplet}
[ "$arch" = arm64 ] || { core_only=true package=false; }

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }
packages=(cmake make "g++-$triplet" qemu-user-static)
if $core_only; then
    packages+=(googletest)
else
    # The desktop program against the target's Qt; moc and uic come from the build machine's Qt. The target's C
    # library comes with them, Multi-Arch: same, so it must be the very version installed here, even when a newer one
    # is published for the target only; apt does not find that on its own.
    host_libc=$(dpkg-query -W -f='${Version}' libc6)
    packages+=("libc6:$arch=$host_libc" "libc6-dev:$arch=$host_libc" "libgtest-dev:$arch" "libgmp-dev:$arch"
        qt6-base-dev qt6-base-dev-tools "qt6-base-dev:$arch" "qt6-base-private-dev:$arch"
        "libgl-dev:$arch" "libxcb1-dev:$arch" "libgmock-dev:$arch")
    # What the window suites read from the system, the same for every processor: the program's two
    # fonts, the locale sources they generate test locales from, and Qt's Spanish texts.
    packages+=(fonts-comic-neue fonts-liberation2 locales qt6-translations-l10n)
fi
# The package's own build dependencies come from debian/control below; these build and judge it.
! $package || packages+=(dpkg-dev git lintian)
if ! $core_only && ! dpkg --print-foreign-architectures | grep -qx "$arch"; then
    "${sudo[@]}" dpkg --add-architecture "$arch"
fi
missing=()
for pkg in "${packages[@]}"; do
    installed "${pkg%%=*}" || missing+=("$pkg")
done
if [ ${#missing[@]} -gt 0 ]; then
    apt_get update -q
    if ! $core_only && ! installed "libc6:$arch" &&
        ! apt-cache madison "libc6:$arch" | awk -F'|' '{ gsub(/ /, "", $2); print $2 }' | grep -qxF "$host_libc"; then
        echo "cross-check.sh: the $arch port has no libc6 $host_libc, the version installed here, yet (it has" \
            "$(apt-cache madison "libc6:$arch" | awk -F'|' '{ gsub(/ /, "", $2); print $2 }' | paste -sd' ')):" \
            "its security update lags. The desktop program's multiarch Qt needs that very version; the core's" \
            "suites do not: bash scripts/cross-check.sh $arch --core-only" >&2
        exit 1
    fi
    apt_get install -q --no-install-recommends "${missing[@]}"
fi

# fetch_port_libraries: the port's GMP (its headers and static archives) and its C library's iconv modules, unpacked
# into build-port-ARCH, where cmake/cross-debian.cmake finds them. The apt that fetches them has the target as its
# only architecture and lists, a cache and an empty dpkg status of its own, so the build machine's apt and dpkg are
# left as they are; each package is taken at the newest version the port offers that can be fetched (a port's
# security suite has listed a package before its file was there).
fetch_port_libraries() {
    local port=$source_dir/build-port-$arch name version versions unpacked
    local apt_dir=$port/apt
    mkdir -p "$apt_dir/state/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/debs"
    : >"$apt_dir/state/status"
    local options=(-o "APT::Architecture=$arch" -o "APT::Architectures=$arch" -o "Dir::State=$apt_dir/state"
        -o "Dir::State::status=$apt_dir/state/status" -o "Dir::Cache=$apt_dir/cache")
    apt_get "${options[@]}" update -q
    rm -rf "${port:?}/usr" "${port:?}/unpacked"
    for name in libgmp-dev libc6; do
        mapfile -t versions < <(apt-cache "${options[@]}" madison "$name" | awk -F'|' '{ gsub(/ /, "", $2); print $2 }' |
            awk '!seen[$0]++')
        if [ ${#versions[@]} -eq 0 ]; then
            # riscv64, for one, is a release architecture from Debian 13 on: Debian 12's archive has none of it.
            echo "cross-check.sh: this Debian release's archive has no $name for $arch; is $arch one of its" \
                "architectures? (riscv64 is from Debian 13 on)" >&2
            exit 1
        fi
        rm -f "$apt_dir/debs/${name}"_*.deb
        for version in "${versions[@]}" ""; do
            [ -n "$version" ] || break
            (cd "$apt_dir/debs" && apt_get "${options[@]}" download -q "$name=$version") && break
            echo "cross-check.sh: $name $version for $arch could not be fetched; trying the next older one" >&2
        done
        if [ -z "$version" ]; then
            # Without GMP the core's suites cannot build. Without the C library's iconv modules they can: only the
            # two code page cases that compare with iconv need them, and the native builds run those.
            [ "$name" = libc6 ] || { echo "cross-check.sh: no version of $name:$arch could be fetched" >&2; exit 1; }
            echo "cross-check.sh: no version of libc6:$arch could be fetched: the two code page cases that compare" \
                "with the C library's iconv are left out" >&2
            iconv_modules=false
            continue
        fi
        unpacked=$port/unpacked/$name
        mkdir -p "$unpacked"
        dpkg-deb --extract "$apt_dir/debs/${name}_"*.deb "$unpacked"
        echo "cross-check.sh: the $arch port's $name $version"
    done
    mkdir -p "$port/usr/lib/$multiarch"
    cp -a "$port/unpacked/libgmp-dev/usr/include" "$port/usr/"
    cp -a "$port/unpacked/libgmp-dev/usr/lib/$multiarch/"*.a "$port/usr/lib/$multiarch/"
    ! $iconv_modules || cp -a "$port/unpacked/libc6/usr/lib/$multiarch/gconv" "$port/usr/lib/$multiarch/"
    rm -rf "$port/unpacked"
}
iconv_modules=true

cd "$source_dir"
preset=cross-$arch
$core_only && [ "$arch" = arm64 ] && preset=cross-arm64-core
! $suites || ! $core_only || fetch_port_libraries
# The window suites run on Qt's offscreen platform; the model test plays fewer actions under qemu.
export QT_QPA_PLATFORM=offscreen
export SANDREL_MODEL_ACTIONS=${SANDREL_MODEL_ACTIONS:-40}
# Qt Test stops a test function after 300 s by default; under qemu on a busy machine it may need longer.
export QTEST_FUNCTION_TIMEOUT=${QTEST_FUNCTION_TIMEOUT:-840000}
if $suites && $iconv_modules; then
    nice cmake --workflow --preset "$preset"
elif $suites; then
    nice cmake --preset "$preset"
    nice cmake --build --preset "$preset"
    nice ctest --preset "$preset" \
        -E '^(style\.|program\.|packaging_|Cp1252\.(AgreesWithTheCLibraryOnEveryAssignedByte|FindsTheByteOfEveryCodePointTheCLibraryEncodes)$)'
    echo "cross-check.sh: left out, for want of the $arch port's libc6: the code page's comparison with iconv" >&2
fi

# The Debian package for the target, by Debian's cross-build route: the target's build dependencies through the
# profile cross, and nocheck both as a profile and in DEB_BUILD_OPTIONS, since debhelper would otherwise try to run
# the target's suites. Only the target's own package is built (the page's package is architecture-independent and is
# built natively), so only that package's build dependencies are installed. lintian judges the result as
# scripts/package.sh does (scripts/lintian-check.sh).
if $package; then
    apt_get -q --no-install-recommends -a "$arch" --arch-only --build-profiles=cross,nocheck build-dep "$source_dir"
    out="$source_dir/build-deb-$arch"
    rm -rf "$out"
    mkdir -p "$out"
    git -C "$source_dir" archive --format=tar --prefix=sandrel/ HEAD | tar -C "$out" -xf -
    (cd "$out/sandrel" && DEB_BUILD_OPTIONS=nocheck dpkg-buildpackage -us -uc -B -a "$arch" -Pcross,nocheck) \
        >"$out/build.log" 2>&1 || { tail -n 60 "$out/build.log"; exit 1; }
    changes=$(echo "$out"/sandrel_*_"$arch".changes)
    dpkg-deb --field "${changes%.changes}.deb" Package Version Architecture Depends
    lintian_check "$changes"
    echo "cross-check.sh: ${changes%.changes}.deb built and judged by lintian"
fi
