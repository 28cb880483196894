#!/usr/bin/env bash
# One build is enough after a window description changes: with Ninja, touching a .ui and building once must compile
# the file that includes its ui_*.h, and leave nothing for a second build.
#   one_build_test.sh SOURCE-ROOT
# Works on a copy of the sources (git's files, or the tree without its build folders), in a Ninja tree of its own,
# and builds only the windows' objects.
set -euo pipefail
root=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

mkdir "$work/src"
if git -C "$root" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    (cd "$root" && git ls-files -z --cached --others --exclude-standard -- CMakeLists.txt cmake calc ui resources \
        packaging tests | tar --null --no-recursion --ignore-failed-read -T - -cf - 2>/dev/null) | tar -C "$work/src" -xf -
else
    tar -C "$root" --exclude='./build*' --exclude='./obj-*' -cf - . | tar -C "$work/src" -xf -
fi
command -v ninja >/dev/null || fail "ninja is not installed (Debian's ninja-build)"
cmake -S "$work/src" -B "$work/build" -G Ninja -DBUILD_TESTING=OFF -DCMAKE_BUILD_TYPE=Debug >"$work/configure.log" 2>&1 ||
    fail "configuring failed: $(cat "$work/configure.log")"
object=ui/forms/CMakeFiles/sandrel_forms.dir/UnidadAcercaDe.cpp.o
ninja -C "$work/build" -j2 "$object" >"$work/first.log" || fail "the first build failed: $(tail -n 20 "$work/first.log")"
touch "$work/src/resources/UnidadAcercaDe.ui"
ninja -C "$work/build" -j2 "$object" >"$work/second.log" || fail "the build after the change failed"
grep -q "Building CXX object $object" "$work/second.log" ||
    fail "one build after UnidadAcercaDe.ui changed did not compile UnidadAcercaDe.cpp: $(cat "$work/second.log")"
ninja -C "$work/build" -j2 -n "$object" >"$work/third.log"
grep -q 'no work to do' "$work/third.log" || fail "a second build still had work: $(cat "$work/third.log")"
echo "PASS: one build after the .ui changed compiled the file that includes its header, and left nothing to do"
