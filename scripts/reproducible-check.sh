#!/usr/bin/env bash
# Builds the Debian package twice from the same sources, each time from nothing in a folder of its own, and
# compares the two: bash scripts/reproducible-check.sh
#
# Both builds take SOURCE_DATE_EPOCH from the last commit (scripts/build-package.sh), and neither goes through
# ccache, whose cache would hand the second build the first one's objects. Prints the SHA-256 of both packages and
# fails when they differ, after diffoscope has shown where (its report also goes to build-reproducible/).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/scripts/setup.sh" --list run --list package

out="$root/build-reproducible"
rm -rf "$out"
mkdir -p "$out"
export CCACHE_DISABLE=1
debs=()
for run in 1 2; do
    echo "Build $run in $out/$run"
    debs+=("$(bash "$root/scripts/build-package.sh" "$out/$run")")
done
sha256sum "${debs[@]}"
first=$(sha256sum <"${debs[0]}")
second=$(sha256sum <"${debs[1]}")
if [ "$first" = "$second" ]; then
    echo "The two packages are byte for byte the same"
    exit 0
fi
echo "The two packages differ; diffoscope's report:"
diffoscope --text "$out/diffoscope.txt" "${debs[@]}" || true
cat "$out/diffoscope.txt"
exit 1
