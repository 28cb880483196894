#!/usr/bin/env bash
# Builds the Debian packages (the program, sandrel, and its page for a web server, sandrel-web), checks them, installs
# the program on this machine and starts it:
#   bash scripts/package.sh
#   bash scripts/package.sh --build-only [OUT_DIR]     only builds, and prints the path of the .changes file
#   bash scripts/package.sh --source-only [OUT_DIR]    only makes the source package, and prints the path of its .dsc
#                                                      (for Debian's own builders: scripts/debian-pipeline.sh)
#
# dpkg-buildpackage -us -uc builds the source package, sandrel_<version>_<arch>.deb and sandrel-web_<version>_all.deb
# from debian/, in
# OUT_DIR/sandrel-VERSION (default OUT_DIR: build-deb): a copy of the files git tracks, with their changes not yet
# committed (outside a git checkout, the tree without its build folders), so that the source package holds no build
# output and the products land in OUT_DIR. debian/rules gives every hardening feature of dpkg-buildflags;
# dpkg-buildpackage takes SOURCE_DATE_EPOCH from debian/changelog's last entry, so that two builds give the same
# bytes. The suites run unless DEB_BUILD_OPTIONS holds nocheck, which also selects the build profile nocheck (the
# build without the tests' build dependencies). Leaves the package "sandrel" installed (remove it with:
# apt-get remove sandrel).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# shellcheck source=SCRIPTDIR/lintian-check.sh
. "$root/scripts/lintian-check.sh"
# shellcheck source=SCRIPTDIR/setup.sh
. "$root/scripts/setup.sh" # apt_get: waits for another apt's locks, tries failed downloads again
nocheck=0
case " ${DEB_BUILD_OPTIONS:-} " in *" nocheck "*) nocheck=1 ;; esac

# build_package OUT_DIR [source]: builds (with "source", only the source package), prints the path of the .changes
# file (of the .dsc file).
build_package() {
    local out=$1 only=${2:-} version src
    mkdir -p "$out"
    out=$(cd "$out" && pwd)
    version=$(dpkg-parsechangelog -l "$root/debian/changelog" -SVersion)
    src="$out/sandrel-$version"
    rm -rf "$src" "$out"/sandrel_"$version"* "$out"/sandrel-dbgsym_"$version"* "$out"/sandrel-web_"$version"*
    mkdir -p "$src"
    if git -C "$root" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        (cd "$root" && git ls-files -z --cached --others --exclude-standard | tar --null --no-recursion --ignore-failed-read -T - -cf - 2>/dev/null) | tar -C "$src" -xf -
    else
        tar -C "$root" --exclude='./build*' --exclude='./obj-*' -cf - . | tar -C "$src" -xf -
    fi
    if [ "$only" = source ]; then
        (cd "$out" && dpkg-source --build "sandrel-$version" >&2)
        rm -rf "$src"
        echo "$out/sandrel_$version.dsc"
        return 0
    fi
    local options=() log="$out/sandrel_${version}_build.log"
    [ "$nocheck" -eq 0 ] || options=(--build-profiles=nocheck)
    if ! (cd "$src" && dpkg-buildpackage -us -uc "${options[@]}") >"$log" 2>&1; then
        tail -n 80 "$log" >&2
        echo "dpkg-buildpackage failed; its whole output is in $log" >&2
        return 1
    fi
    local changes
    changes="$out/sandrel_${version}_$(dpkg-architecture -qDEB_HOST_ARCH).changes"
    [ -f "$changes" ] || { echo "dpkg-buildpackage made no $changes" >&2; return 1; }
    echo "$changes"
}

lists=(--list test --list site)
[ "$nocheck" -eq 0 ] || lists=(--list run --list site)
if [ "${1:-}" = --source-only ]; then
    build_package "${2:-$root/build-deb}" source
    exit 0
fi
if [ "${1:-}" = --build-only ]; then
    bash "$root/scripts/setup.sh" "${lists[@]}" >&2
    build_package "${2:-$root/build-deb}"
    exit 0
fi
bash "$root/scripts/setup.sh" "${lists[@]}" --list package

step() { printf '\n== %s\n' "$*"; }

step "Building the source package and the package in build-deb with dpkg-buildpackage"
changes=$(build_package "$root/build-deb")
deb=${changes%.changes}.deb
echo "$changes"
dpkg-deb --field "$deb" Package Version Architecture Section Installed-Size Depends Recommends
dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ { print $6, $7, $8 }'

step "lintian at every level, pedantic and experimental included, on the source and binary packages"
lintian_check "$changes"

step "Hardening of the program"
extracted=$(mktemp -d)
trap 'rm -rf "$extracted"' EXIT
dpkg-deb --extract "$deb" "$extracted"
# The C library's start files (crt1.o, crti.o, crtn.o) carry no x86 control-flow protection marks on Debian 12 nor
# on Debian 13, so no program linked there can have them, though Debian 13's dpkg-buildflags compiles with
# -fcf-protection; branch protection is AArch64's, which Debian 13's hardening-check also asks for. Every other check
# must pass.
skip=(--nocfprotection)
grep -q nobranchprotection "$(command -v hardening-check)" && skip+=(--nobranchprotection)
hardening-check "${skip[@]}" "$extracted/usr/bin/ProyectoSandrel"
if readelf --section-headers "$extracted/usr/bin/ProyectoSandrel" | grep -q '\.comment'; then
    echo "The program keeps its .comment section"
    exit 1
fi
echo "No .comment section"

step "Installing it with apt-get"
# --reinstall, so that a rebuilt package of the same version replaces the one already installed.
apt_get install -q --reinstall "$deb"
program=$(command -v ProyectoSandrel)
echo "The program is $program, from package $(dpkg-query -S "$program" | cut -d: -f1)"
echo "sandrel is $(command -v sandrel) -> $(readlink "$(command -v sandrel)")"
desktop-file-validate /usr/share/applications/org.brunaleth.Sandrel.desktop
echo "The installed desktop entry validates"
bash "$root/packaging/checks.sh" metainfo /usr/share/metainfo/org.brunaleth.Sandrel.metainfo.xml

step "The manual page, as man shows it"
# A machine set up without documentation (a container's dpkg excludes) drops /usr/share/man on install.
if [ ! -e /usr/share/man/man1/ProyectoSandrel.1.gz ]; then
    echo "dpkg left out /usr/share/man/man1/ProyectoSandrel.1.gz (a path-exclude in /etc/dpkg/dpkg.cfg.d?)"
    exit 1
fi
MANWIDTH=80 man --warnings -E UTF-8 ProyectoSandrel 2>&1 | head -n 12
[ "$(man -w sandrel)" = "$(man -w ProyectoSandrel)" ] || { echo "man sandrel shows another page"; exit 1; }
echo "..."
echo "man sandrel shows the same page: $(man -w sandrel)"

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

step "Using the installed program as a user does, on a virtual X display"
# COMMAND [KEYS...]: starts COMMAND, waits for its window, types each KEYS word (xdotool type, then ENTER) and, if an
# error box comes up, prints its caption and dismisses it; then ESC in the field, the program's own way out, must
# end it with status 0. Qt keeps SIGTERM's default action, so a stopped program would say nothing about how it ends.
# shellcheck disable=SC2154 # the driver's variables: it is sourced where the function runs
use_program() {
    local command=$1
    shift
    driver_start "$command"
    driver_find_main_window || { kill "$driver_pid"; return 1; }
    echo "$command: window $driver_window, $(xprop -id "$driver_window" WM_CLASS)"
    driver_focus
    driver_type "$@"
    if [ $# -gt 0 ]; then
        driver_find_box || { echo "$command: after typing $*"; kill "$driver_pid"; return 1; }
        echo "$command: after typing $*, an error box captioned \"$(xdotool getwindowname "$driver_box")\""
        driver_dismiss_box
    fi
    driver_key Escape
    driver_wait_for_end || { echo "ESC did not end the program"; kill "$driver_pid"; return 1; }
    echo "$command: ESC ended the program with status $driver_status"
    [ "$driver_status" -eq 0 ]
}
# Through the lowercase link the program still takes its title from its real executable: the error display's
# caption, after an overflow (1e200 times 1e200), is Proyectosandrel.
check_title_through_link() {
    local output caption
    output=$(use_program sandrel 1e200 1e200) || { printf '%s\n' "$output"; return 1; }
    printf '%s\n' "$output"
    caption=$(sed -n 's/.*an error box captioned "\(.*\)"$/\1/p' <<<"$output")
    if [ "$caption" != Proyectosandrel ]; then
        echo "The caption through sandrel is \"$caption\", not Proyectosandrel"
        return 1
    fi
}
# xvfb-run is a POSIX shell script, which drops exported functions; the functions travel as text instead, and the
# driver of the program (scripts/program-driver.sh) is sourced there.
xvfb-run -a bash -c "set -euo pipefail; . '$root/scripts/program-driver.sh'
    $(declare -f use_program check_title_through_link); use_program ProyectoSandrel
    check_title_through_link"

step "Done"
echo "Built $deb (lintian clean, hardened),"
echo "installed it with apt-get as package sandrel, showed its manual page, started $program on the offscreen"
echo "platform (it ran until stopped) and on a virtual X display, as ProyectoSandrel and as sandrel (the error"
echo "box's caption Proyectosandrel; ESC ended both with status 0)."
