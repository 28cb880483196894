# shellcheck shell=bash
# Sourced by the package scripts: lintian_check CHANGES runs lintian at every level, pedantic and experimental
# included, on the source and binary packages of CHANGES, and fails when it prints any tag. lintian answers 0 on
# warnings and informational tags too, so any tag it prints is a failure. The package's own overrides
# (debian/sandrel.lintian-overrides) say where lintian is wrong, each with its reason. The one tag let through is
# Debian 12's newer-standards-version: its lintian knows Standards-Version 4.6.2 as the newest, Debian 13's 4.7.2,
# the version debian/control follows.
lintian_check() {
    local report tolerated=
    report=$(lintian --display-info --display-experimental --pedantic --tag-display-limit 0 "$1" 2>&1 |
        grep -v '^running with root privileges' || true)
    if dpkg --compare-versions "$(lintian --print-version)" lt 2.117; then
        tolerated=$(grep -E '^W: sandrel source: newer-standards-version ' <<<"$report" || true)
        report=$(grep -vE '^W: sandrel source: newer-standards-version ' <<<"$report" || true)
    fi
    if [ -n "$report" ]; then
        printf '%s\n' "$report"
        return 1
    fi
    [ -z "$tolerated" ] || echo "Tolerated (this lintian's Standards-Version is older): $tolerated"
    echo "lintian $(lintian --print-version) reports no other tag"
}
