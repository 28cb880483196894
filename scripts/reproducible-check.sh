#!/usr/bin/env bash
# Whether the package is reproducible, by Debian's own tool, as root: bash scripts/reproducible-check.sh
#
# reprotest builds the source package (scripts/package.sh --source-only) twice with dpkg-buildpackage, the second
# time with its variations (scripts/reprotest.conf: which ones, and which are off and why: the build path, the time,
# the locale, the umask, the time zone, the file ordering, ...) and compares every product, both binary packages
# included; on a difference, diffoscope's report is in build-debian-pipeline/reprotest/. It is the pipeline's job
# "reprotest" (scripts/debian-pipeline.sh), which installs what it needs. dpkg-buildpackage takes SOURCE_DATE_EPOCH
# from debian/changelog's last entry. The suites are left out of both builds (nocheck): they have run elsewhere.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
exec bash "$root/scripts/debian-pipeline.sh" reprotest
