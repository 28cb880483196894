#!/usr/bin/env bash
# Runs a command in a brand-new minimal Debian, as on a fresh machine, as root:
#
#   bash scripts/fresh-machine.sh SUITE CHECKOUT COMMAND...
#   bash scripts/fresh-machine.sh bookworm . bash scripts/run.sh        # Debian 12
#   bash scripts/fresh-machine.sh trixie . bash scripts/test.sh --quick # Debian 13
#
# The new root holds only what mmdebstrap's "apt" variant installs plus ca-certificates, git and sudo, with the
# suite, its updates and its security suite as a fresh install has them. The checkout is cloned into it at /w/main
# (committed work only, as CI clones it) and COMMAND runs from the top of the clone with no display and a bare
# environment. Every run unpacks the root anew, so nothing of one run reaches the next; only downloaded .deb files
# are kept between runs (FRESH_APT_CACHE, one folder a suite: two runs of one suite at the same moment would share
# its lock), to spare the network. The root image is made once per suite and kept in FRESH_CACHE. FRESH_OUT names a
# folder of this machine that the command sees as /w/out, to hand files (a built package) in and out; FRESH_KEEP one
# it sees as /w/keep, for caches meant to outlast the root (CI's compiler cache). The root is
# made from the Debian archive this machine's apt uses (FRESH_MIRROR and FRESH_SECURITY_MIRROR name others).
# Exit status: the command's (2: this script could not set up).
set -u
suite=${1:?suite: bookworm or trixie}
src=$(cd "${2:?checkout}" && git rev-parse --show-toplevel) || exit 2
shift 2
[ $# -gt 0 ] || { echo "usage: $0 SUITE CHECKOUT COMMAND..." >&2; exit 2; }
cache=${FRESH_CACHE:-/var/tmp/fresh-machine}
debs=${FRESH_APT_CACHE:-$cache/apt-archives-$suite}
out=${FRESH_OUT:-}
keep=${FRESH_KEEP:-}
mkdir -p "$cache" "$debs/partial"
[ -z "$out" ] || { mkdir -p "$out" && out=$(cd "$out" && pwd); }
[ -z "$keep" ] || { mkdir -p "$keep" && keep=$(cd "$keep" && pwd); }
image="$cache/$suite.tar"
# Two runs that start at once make the image once: the second waits for the first.
exec {image_lock}>"$cache/$suite.lock"
flock "$image_lock"
if [ ! -f "$image" ]; then
    if ! command -v mmdebstrap >/dev/null; then
        # shellcheck source=SCRIPTDIR/setup.sh
        . "$(dirname "${BASH_SOURCE[0]}")/setup.sh" # apt_get: waits for another apt's locks
        apt_get install -q mmdebstrap >/dev/null ||
            { apt_get update -q >/dev/null && apt_get install -q mmdebstrap >/dev/null; } || exit 2
    fi
    echo "fresh-machine: making a minimal $suite root (once)" >&2
    # This machine's apt sources, one-line (.list) or deb822 (.sources): "URI SUITE" pairs.
    sources=$( (cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null | awk '$1 == "deb" { print $2, $3 }'
        awk '/^URIs:/ { uri = $2 } /^Suites:/ { for (i = 2; i <= NF; i++) print uri, $i }' \
            /etc/apt/sources.list.d/*.sources 2>/dev/null) | sed 's/^\[[^]]*\] *//')
    codename=$(sed -n 's/^VERSION_CODENAME=//p' /etc/os-release)
    mirror=${FRESH_MIRROR:-$(awk -v suite="$codename" '$2 == suite { print $1; exit }' <<<"$sources")}
    security=${FRESH_SECURITY_MIRROR:-$(awk -v suite="$codename-security" '$2 == suite { print $1; exit }' \
        <<<"$sources")}
    if [ -z "$mirror" ] || [ -z "$security" ]; then
        echo "fresh-machine: set FRESH_MIRROR and FRESH_SECURITY_MIRROR" >&2
        exit 2
    fi
    mmdebstrap --variant=apt --include=ca-certificates,git,sudo "$suite" "$cache/$suite.part.tar" \
        "deb $mirror $suite main" "deb $mirror $suite-updates main" "deb $security $suite-security main" \
        >"$cache/$suite.log" 2>&1 || {
        tail -5 "$cache/$suite.log" >&2
        echo "fresh-machine: mmdebstrap failed" >&2
        exit 2
    }
    mv "$cache/$suite.part.tar" "$image"
fi
exec {image_lock}>&-
root=$(mktemp -d "$cache/root-$suite.XXXXXX")
trap 'rm -rf --one-file-system "$root"' EXIT
tar -xf "$image" -C "$root" || exit 2
cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
echo 'APT::Keep-Downloaded-Packages "true";' >"$root/etc/apt/apt.conf.d/99keep-debs"
rm -f "$root/etc/apt/apt.conf.d/docker-clean"
mkdir -p "$root/w/out" "$root/w/keep"
# The certificate authorities that this machine's administrator added (a site's TLS proxy, say) are trusted in the
# root too, as on a new machine of the same site; npm's registry is reached over TLS.
if compgen -G "/usr/local/share/ca-certificates/*.crt" >/dev/null; then
    cp /usr/local/share/ca-certificates/*.crt "$root/usr/local/share/ca-certificates/"
    chroot "$root" update-ca-certificates >/dev/null 2>&1 || true
fi
git clone -q "$src" "$root/w/main" || exit 2
cmd=$(printf '%q ' "$@")
# A mount namespace of its own: the mounts inside the root vanish with the command. The inner script is quoted
# whole, for the shell it starts.
# shellcheck disable=SC2016
unshare --mount --fork -- bash -c '
    set -e; r=$1; debs=$2; out=$3; keep=$4; shift 4
    mount -t proc proc "$r/proc"; mount --rbind /sys "$r/sys"; mount --rbind /dev "$r/dev"
    mount -t tmpfs tmpfs "$r/tmp"; mount -t tmpfs tmpfs "$r/dev/shm" 2>/dev/null || true
    mount --bind "$debs" "$r/var/cache/apt/archives"
    [ -z "$out" ] || mount --bind "$out" "$r/w/out"
    [ -z "$keep" ] || mount --bind "$keep" "$r/w/keep"
    exec chroot "$r" /usr/bin/env -i HOME=/root LANG=C.UTF-8 NODE_EXTRA_CA_CERTS=/etc/ssl/certs/ca-certificates.crt \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin bash -c "cd /w/main && $1"
' _ "$root" "$debs" "$out" "$keep" "$cmd"
