#!/usr/bin/env bash
# Builds the Debian package twice from the same sources, each time from nothing in a folder of its own, and
# compares the two: bash scripts/reproducible-check.sh
#
# Both builds take one SOURCE_DATE_EPOCH, the last commit's date (as scripts/build-package.sh does), and neither
# goes through ccache, whose cache would hand the second build the first one's objects. The folders,
# build-reproducible-1 and -2, sit at the depth of build-deb: the generated sources reach the sources through
# relative paths that the debugging data keeps, and with it the binary's build id. Prints the SHA-256 of both
# packages and fails when they differ, after diffoscope has shown where (its report also goes to
# build-reproducible-diffoscope.txt).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/scripts/setup.sh" --list run --list package

if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    SOURCE_DATE_EPOCH=$(git -C "$root" log -1 --format=%ct 2>/dev/null ||
        dpkg-parsechangelog -l "$root/packaging/changelog" -STimestamp)
fi
export SOURCE_DATE_EPOCH CCACHE_DISABLE=1
report="$root/build-reproducible-diffoscope.txt"
rm -f "$report"
debs=()
for run in 1 2; do
    build="$root/build-reproducible-$run"
    rm -rf "$build"
    echo "Build $run in $build"
    debs+=("$(bash "$root/scripts/build-package.sh" "$build")")
done
sha256sum "${debs[@]}"
first=$(sha256sum <"${debs[0]}")
second=$(sha256sum <"${debs[1]}")
if [ "$first" = "$second" ]; then
    echo "The two packages are byte for byte the same"
    exit 0
fi
echo "The two packages differ; diffoscope's report:"
diffoscope --text "$report" "${debs[@]}" || true
cat "$report"
exit 1
