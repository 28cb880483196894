#!/usr/bin/env bash
# Installs the Debian packages that are not installed yet:
#   bash scripts/setup.sh [--list NAME]... [PACKAGE]...
#
# Every package that building, testing and running the program need is declared once, in debian/control:
#   --list run    the build dependencies without the tests' ones (the build profile nocheck), and what the package
#                 depends on and recommends (the fonts, Qt's Spanish texts): what scripts/run.sh needs;
#   --list test   every build dependency, the tests' included, and the same run-time packages: scripts/test.sh;
#   --list site   what building the web page needs: debian/control's Build-Depends-Indep (the package sandrel-web)
#                 and cmake; scripts/web.sh, and scripts/package.sh, which builds both packages;
#   --list NAME   otherwise scripts/packages/NAME.txt, the few packages one slow check needs beside those.
# Packages named on the command line are for the checks that need packages of their own. Without arguments, every
# list.
#
# Sourced (`. scripts/setup.sh`), it only defines apt_get, the one way the scripts call apt-get.

# apt_get ARGUMENTS...: apt-get -y ARGUMENTS, as root (through sudo otherwise) and without questions, that waits its
# turn behind another apt or dpkg (an unattended upgrade, a second set-up, another check's apt-get update) and tries a
# failed download again. dpkg's locks (lock-frontend, lock) apt itself waits for, DPkg::Lock::Timeout; apt fails at
# once on its lists lock (apt-get update) and on its archives lock (the downloaded packages), so a run that stopped on
# any lock starts again once the lock is free. A download that failed (apt-get update only warns, an install fails)
# is tried again, three times, before apt's verdict stands. SANDREL_APT_WAIT (seconds, 1800 by default) bounds the
# wait for the locks.
apt_get() {
    local limit=${SANDREL_APT_WAIT:-1800} waited=0 retries=0 status log sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    log=$(mktemp)
    while :; do
        status=0
        # apt's errors and warnings (in English) are judged from the log, and shown after each try but the repeated
        # lock failures of a wait.
        "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive LC_ALL=C.UTF-8 apt-get -o DPkg::Lock::Timeout="$limit" \
            -o Acquire::Retries=3 -y "$@" 2>"$log" || status=$?
        if grep -qE '^E: (Could not get lock|Unable to lock|Unable to acquire the dpkg)' "$log"; then
            if [ "$waited" -ge "$limit" ]; then
                cat "$log" >&2
                echo "apt_get: the lock was still held after $limit s" >&2
                break
            fi
            if [ $((waited % 60)) -eq 0 ]; then
                [ "$waited" -gt 0 ] || cat "$log" >&2
                echo "apt_get: waiting for another apt to finish ($waited s so far)" >&2
            fi
            sleep 5
            waited=$((waited + 5))
        elif cat "$log" >&2 && [ "$retries" -lt 3 ] &&
            grep -qE '^[EW]: (Failed to fetch|Unable to fetch|Some index files failed)' "$log"; then
            retries=$((retries + 1))
            echo "apt_get: a download failed; trying again ($retries of 3) in $((retries * 15)) s" >&2
            sleep $((retries * 15))
        else
            break
        fi
    done
    rm -f "$log"
    return "$status"
}
if [ "${BASH_SOURCE[0]}" != "$0" ]; then
    return 0
fi

set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(dirname "$here")
control=$root/debian/control

builddeps= # "", nocheck (the build without the tests) or all
wanted=()
add_list() {
    case $1 in
        run) [ "$builddeps" = all ] || builddeps=nocheck ;;
        test) builddeps=all ;;
        site)
            mapfile -t -O "${#wanted[@]}" wanted < <(source_field Build-Depends-Indep | tr ',' '\n' |
                sed 's/[[:space:]]//g; s/[(<[].*//' | grep -v '^$')
            wanted+=(cmake)
            ;;
        *)
            local file=$here/packages/$1.txt
            [ -f "$file" ] || { echo "setup.sh: no package list $file" >&2; exit 2; }
            mapfile -t -O "${#wanted[@]}" wanted < <(grep -vE '^\s*(#|$)' "$file")
            ;;
    esac
}
# source_field FIELD: the field of the source package's paragraph in debian/control, on one line.
source_field() {
    awk -v field="$1" '
        /^$/ { exit }
        /^[^ \t]/ { keep = (index($0, field ":") == 1) }
        keep { sub("^" field ":", ""); printf "%s ", $0 }
    ' "$control"
}
any=0
while [ $# -gt 0 ]; do
    any=1
    case $1 in
        --list)
            [ $# -ge 2 ] || { echo "setup.sh: --list needs a name" >&2; exit 2; }
            add_list "$2"
            shift 2
            ;;
        *)
            wanted+=("$1")
            shift
            ;;
    esac
done
if [ "$any" -eq 0 ]; then
    add_list test
    for file in "$here"/packages/*.txt; do
        add_list "$(basename "$file" .txt)"
    done
fi

# binary_field FIELD: the field of the binary package's paragraph in debian/control, on one line, without the
# substitution variables (${shlibs:Depends}, ...) that only a package build fills in.
binary_field() {
    awk -v field="$1" '
        /^Package:/ { binary = 1 }
        binary && /^[^ \t]/ { keep = (index($0, field ":") == 1) }
        binary && keep { sub("^" field ":", ""); printf "%s ", $0 }
    ' "$control" | tr ',' '\n' | sed 's/\${[^}]*}//g; s/^[[:space:]]*//; s/[[:space:]]*$//' | grep -v '^$' | paste -sd, - |
        sed 's/,/, /g'
}
runtime=
if [ -n "$builddeps" ]; then
    runtime=$(binary_field Depends)
    recommends=$(binary_field Recommends)
    [ -z "$recommends" ] || runtime="${runtime:+$runtime, }$recommends"
fi

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }

# What is missing: the build dependencies of the program (Build-Depends and Build-Depends-Arch; the page's are the
# list site) as dpkg-checkbuilddeps judges them (when dpkg-dev is there to ask), the
# run-time packages by name (plain names, one a clause) and the packages of the lists and the command line.
profiles=() checkprofiles=()
if [ "$builddeps" = nocheck ]; then
    profiles=(--build-profiles=nocheck)
    checkprofiles=(-P nocheck)
fi
need_builddeps=0
if [ -n "$builddeps" ]; then
    if ! installed build-essential || ! command -v dpkg-checkbuilddeps >/dev/null ||
        ! (cd "$root" && dpkg-checkbuilddeps -B "${checkprofiles[@]}" debian/control 2>/dev/null); then
        need_builddeps=1
    fi
fi
need_runtime=0
if [ -n "$runtime" ]; then
    while read -r pkg; do
        installed "$pkg" || need_runtime=1
    done < <(tr ',' '\n' <<<"$runtime" | sed 's/^ *//')
fi
missing=()
for pkg in "${wanted[@]}"; do
    installed "$pkg" || missing+=("$pkg")
done
[ "$need_builddeps" -eq 0 ] && [ "$need_runtime" -eq 0 ] && [ ${#missing[@]} -eq 0 ] && exit 0

apt=(apt_get -q --no-install-recommends)
"${apt[@]}" update
if [ "$need_builddeps" -eq 1 ]; then
    echo "Installing the build dependencies of debian/control${profiles[*]:+ (${profiles[*]})}"
    "${apt[@]}" "${profiles[@]}" --arch-only build-dep "$root"
fi
if [ "$need_runtime" -eq 1 ]; then
    echo "Installing what the program needs to run: $runtime"
    "${apt[@]}" satisfy "$runtime"
fi
if [ ${#missing[@]} -gt 0 ]; then
    mapfile -t missing < <(printf '%s\n' "${missing[@]}" | sort -u)
    echo "Installing: ${missing[*]}"
    "${apt[@]}" install "${missing[@]}"
fi
