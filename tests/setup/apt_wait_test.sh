#!/usr/bin/env bash
# apt_get (scripts/setup.sh) waits for another apt's lock and then does its work:
#   bash tests/setup/apt_wait_test.sh SOURCE_DIR
#
# Each case runs against an apt of its own (APT_CONFIG: its own lists, archives and status, and a local repository of
# one empty index), so that it needs neither root nor the network and never holds this machine's real locks. Another
# process holds the case's lock as apt does, with an fcntl lock (flock(1) takes a different kind of lock, which apt
# does not see). First plain apt-get must fail on that lock, which shows the fixture holds a lock apt respects; then
# apt_get must wait, say so, and succeed once the lock is released, never before.
set -euo pipefail
source_dir=${1:?usage: apt_wait_test.sh SOURCE_DIR}
# shellcheck source=SCRIPTDIR/../../scripts/setup.sh
. "$source_dir/scripts/setup.sh"

work=$(mktemp -d)
holder=
cleanup() {
    [ -z "$holder" ] || kill "$holder" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work"/{lists/partial,archives/partial,etc/apt.conf.d,etc/preferences.d,etc/sources.list.d,repo,log}
: >"$work/status"
: >"$work/repo/Packages"
echo "deb [trusted=yes] file:$work/repo ./" >"$work/etc/sources.list"
cat >"$work/apt.conf" <<CONF
Dir::Etc "$work/etc";
Dir::State::Lists "$work/lists";
Dir::State::status "$work/status";
Dir::Cache "$work/cache";
Dir::Cache::Archives "$work/archives";
Dir::Log "$work/log";
APT::Sandbox::User "$(id -un)";
CONF
export APT_CONFIG="$work/apt.conf"
# apt_get goes through sudo when not root; this apt needs no root, and sudo would drop APT_CONFIG.
mkdir "$work/bin"
printf '#!/bin/sh\nexec "$@"\n' >"$work/bin/sudo"
chmod +x "$work/bin/sudo"
[ "$(id -u)" -eq 0 ] || PATH=$work/bin:$PATH
# The test's own wait for the holder to be ready and for apt_get to report its wait: generous, never the verdict.
export SANDREL_APT_WAIT=600

# hold LOCKFILE: takes LOCKFILE's fcntl lock in a process of its own, which keeps it until it reads a line on its
# standard input (the fifo $work/release).
hold() {
    rm -f "$work/release" "$work/held"
    mkfifo "$work/release"
    /usr/bin/python3 -c '
import fcntl, sys
lock = open(sys.argv[1], "w")
fcntl.lockf(lock, fcntl.LOCK_EX)
open(sys.argv[2], "w").close()
sys.stdin.readline()
' "$1" "$work/held" <"$work/release" &
    holder=$!
    exec {release}>"$work/release"
    until [ -e "$work/held" ]; do
        kill -0 "$holder" 2>/dev/null || { echo "FAIL: the holder of $1 ended"; exit 1; }
        sleep 0.1
    done
}
release() {
    # The released mark is written before the lock goes, so apt_get can only have succeeded after it.
    : >"$work/released"
    echo >&"$release"
    exec {release}>&-
    wait "$holder"
    holder=
}

failures=0
# case NAME LOCKFILE APT_ARGUMENTS...: the case's lock held while apt-get, then apt_get, runs APT_ARGUMENTS.
case_() {
    local name=$1 lockfile=$2 status=0 out=$work/$1.out
    shift 2
    rm -f "$work/released"
    hold "$lockfile"
    if apt-get "$@" >"$out" 2>&1; then
        echo "FAIL ($name): plain apt-get $* succeeded while $lockfile was held:"
        cat "$out"
        failures=$((failures + 1))
        release
        return
    fi
    grep -q "lock" "$out" || { echo "FAIL ($name): plain apt-get failed, but not on the lock:"; cat "$out"; exit 1; }
    echo "($name) plain apt-get fails on the held lock: $(grep -m1 '^E:' "$out")"

    apt_get "$@" >"$out" 2>&1 &
    local helper=$!
    until grep -q 'apt_get: waiting for another apt' "$out"; do
        if ! kill -0 "$helper" 2>/dev/null; then
            wait "$helper" || status=$?
            echo "FAIL ($name): apt_get ended (status $status) while $lockfile was held, without waiting:"
            cat "$out"
            failures=$((failures + 1))
            release
            return
        fi
        sleep 0.2
    done
    release
    wait "$helper" || status=$?
    if [ "$status" -ne 0 ] || [ ! -e "$work/released" ]; then
        echo "FAIL ($name): apt_get ended with status $status after the lock was released:"
        cat "$out"
        failures=$((failures + 1))
        return
    fi
    echo "PASS ($name): apt_get waited for $lockfile and then succeeded"
}

# apt-get update and its lists lock, the lock on which a set-up beside another apt-get update failed.
case_ lists "$work/lists/lock" update
[ -n "$(find "$work/lists" -maxdepth 1 -name '*Packages*' -print -quit)" ] ||
    { echo "FAIL (lists): apt_get update fetched no index"; failures=$((failures + 1)); }
# The downloaded packages' lock, which apt-get clean takes as an install does.
case_ archives "$work/archives/lock" clean
[ "$failures" -eq 0 ]
