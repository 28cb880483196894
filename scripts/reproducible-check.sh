#!/usr/bin/env bash
# Builds the Debian packages (sandrel and sandrel-web) twice from the same sources, each time from nothing in a folder of its own, and
# compares the two: bash scripts/reproducible-check.sh
#
# Both builds go through dpkg-buildpackage (bash scripts/package.sh --build-only), which takes SOURCE_DATE_EPOCH from
# debian/changelog's last entry and maps the build folder out of the file names in the binary; neither goes through
# ccache, whose cache would hand the second build the first one's objects. The folders, build-reproducible-1 and -2,
# sit at the same depth. Set DEB_BUILD_OPTIONS=nocheck to leave the suites out of both builds. Prints the SHA-256 of
# both packages and fails when they differ, after diffoscope has shown where (its report also goes to
# build-reproducible-diffoscope.txt).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/scripts/setup.sh" --list reproducible

export CCACHE_DISABLE=1
report="$root/build-reproducible-diffoscope.txt"
rm -f "$report"
debs=()
for run in 1 2; do
    out="$root/build-reproducible-$run"
    rm -rf "$out"
    echo "Build $run in $out"
    changes=$(bash "$root/scripts/package.sh" --build-only "$out")
    debs+=("$(dirname "$changes")"/*.deb)
done
sha256sum "${debs[@]}"
status=0
half=$((${#debs[@]} / 2))
for ((i = 0; i < half; i++)); do
    first=${debs[i]} second=${debs[i + half]}
    if cmp -s "$first" "$second"; then
        echo "$(basename "$first"): the two builds are byte for byte the same"
    else
        echo "$(basename "$first"): the two builds differ; diffoscope's report:"
        diffoscope --text "$report" "$first" "$second" || true
        cat "$report"
        status=1
    fi
done
exit "$status"
