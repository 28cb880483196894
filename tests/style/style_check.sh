#!/usr/bin/env bash
# The checks that keep the sources tidy, run by CTest:
#   style_check.sh clang-format ROOT [--fix]   every C++ source and header is laid out as .clang-format says
#                                              (--fix lays them out so; the build's clang-format targets call it)
#   style_check.sh shellcheck ROOT             every shell script passes shellcheck
#   style_check.sh pyflakes ROOT               every Python file passes pyflakes (Debian's pyflakes3)
#   style_check.sh rooms ROOT                  the rooms of ui/ include only their own headers and those of the
#                                              rooms below them; Qt's private headers and xcb stay in one file each
set -euo pipefail
check=$1
root=$2
fix=${3:-}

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
    if [ "$fix" = --fix ]; then
        "$formatter" -i "${files[@]}"
        exit 0
    fi
    "$formatter" --dry-run --Werror "${files[@]}"
    echo "${#files[@]} C++ files laid out as .clang-format says"
    ;;
shellcheck)
    mapfile -d '' files < <(sources -name '*.sh' -o -path "$root/.ci/*" -type f \
        -o -path "$root/debian/tests/*" -perm -u+x)
    shellcheck "${files[@]}"
    echo "${#files[@]} shell scripts pass shellcheck"
    ;;
pyflakes)
    checker=$(command -v pyflakes3 || command -v pyflakes) || {
        echo "pyflakes is not installed (Debian's pyflakes3)" >&2
        exit 1
    }
    mapfile -d '' files < <(sources -name '*.py')
    "$checker" "${files[@]}"
    echo "${#files[@]} Python files pass pyflakes"
    ;;
rooms)
    # From the top room down; ProyectoSandrel.cpp, above them all, may include any.
    rooms=(forms shell widgets platform)
    declare -A room_of
    for index in "${!rooms[@]}"; do
        for header in "$root/ui/${rooms[index]}"/*.h; do
            room_of[$(basename "$header")]=$index
        done
    done
    faults=0
    for index in "${!rooms[@]}"; do
        for file in "$root/ui/${rooms[index]}"/*.cpp "$root/ui/${rooms[index]}"/*.h; do
            while IFS= read -r included; do
                other=${room_of[$included]:-}
                if [ -n "$other" ] && [ "$other" -lt "$index" ]; then
                    echo "${file#"$root"/} includes $included of ui/${rooms[other]}, a room above ui/${rooms[index]}"
                    faults=1
                fi
            done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file")
        done
    done
    # Qt's private classes change between minor versions, and the X11 protocol is one platform's: one file each.
    while IFS= read -r file; do
        case $file in
        */ui/platform/qtplatformlayer.cpp) ;;
        *) echo "${file#"$root"/} includes Qt's private headers, which only ui/platform/qtplatformlayer.cpp does" && faults=1 ;;
        esac
    done < <(grep -rlE '^#include <(qpa/|Qt[A-Za-z]*/private/)' "$root/ui" "$root/tests" "$root/bench")
    while IFS= read -r file; do
        case $file in
        */ui/platform/framextents.cpp) ;;
        *) echo "${file#"$root"/} includes xcb, which in ui/ only ui/platform/framextents.cpp does" && faults=1 ;;
        esac
    done < <(grep -rlE '^#include <xcb/' "$root/ui")
    [ "$faults" -eq 0 ] || exit 1
    echo "ui/ includes run from ${rooms[0]} down to ${rooms[-1]}"
    ;;
*)
    echo "unknown check: $check" >&2
    exit 2
    ;;
esac
