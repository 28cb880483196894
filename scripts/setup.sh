#!/usr/bin/env bash
# Installs the Debian packages that are not installed yet:
#   bash scripts/setup.sh [--list NAME]... [PACKAGE]...
# Each --list NAME reads scripts/packages/NAME.txt: run (building and running the program), test (the test suites
# and their checks) or package (building and checking the Debian package). Packages named on the command line are
# for the checks that need packages of their own. Without arguments, every list.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

lists=()
wanted=()
while [ $# -gt 0 ]; do
    case $1 in
        --list)
            [ $# -ge 2 ] || { echo "setup.sh: --list needs a name" >&2; exit 2; }
            lists+=("$2")
            shift 2
            ;;
        *)
            wanted+=("$1")
            shift
            ;;
    esac
done
if [ ${#lists[@]} -eq 0 ] && [ ${#wanted[@]} -eq 0 ]; then
    for file in "$here"/packages/*.txt; do
        lists+=("$(basename "$file" .txt)")
    done
fi
for list in "${lists[@]}"; do
    file=$here/packages/$list.txt
    [ -f "$file" ] || { echo "setup.sh: no package list $file" >&2; exit 2; }
    mapfile -t -O "${#wanted[@]}" wanted < <(grep -vE '^\s*(#|$)' "$file")
done

missing=()
for pkg in "${wanted[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$pkg")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0
mapfile -t missing < <(printf '%s\n' "${missing[@]}" | sort -u)

echo "Installing: ${missing[*]}"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
# Another apt-get may be running (an unattended upgrade, a second set-up): wait for its lock rather than fail.
apt=("${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600)
"${apt[@]}" update -q
"${apt[@]}" install -y -q --no-install-recommends "${missing[@]}"
