#!/usr/bin/env bash
# The checks that keep the sources tidy, run by CTest:
#   style_check.sh clang-format ROOT   every C++ source and header is laid out as .clang-format says
#   style_check.sh shellcheck ROOT     every shell script passes shellcheck
set -euo pipefail
check=$1
root=$2

# The files below ROOT whose names match, outside the build trees (debhelper's among them) and git's own folder.
sources() {
    find "$root" \( -path "$root/build*" -o -path "$root/obj-*" -o -path "$root/debian/.debhelper" \
        -o -path "$root/debian/sandrel" -o -path "$root/debian/tmp" -o -path "$root/.git" -o -path "$root/out" \) \
        -prune -o -type f \( "$@" \) -print0
}

case $check in
clang-format)
    formatter=$(command -v clang-format) || {
        echo "clang-format is not installed" >&2
        exit 1
    }
    mapfile -d '' files < <(sources -name '*.cpp' -o -name '*.h')
    "$formatter" --dry-run --Werror "${files[@]}"
    echo "${#files[@]} C++ files laid out as .clang-format says"
    ;;
shellcheck)
    mapfile -d '' files < <(sources -name '*.sh' -o -path "$root/.ci/run" -o -path "$root/debian/tests/*" -perm -u+x)
    shellcheck "${files[@]}"
    echo "${#files[@]} shell scripts pass shellcheck"
    ;;
*)
    echo "unknown check: $check" >&2
    exit 2
    ;;
esac
