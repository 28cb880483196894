#!/usr/bin/env bash
# The packaging tests, run by CTest:
#   checks.sh desktop-entry FILE                   the desktop entry validates without errors, warnings or hints
#   checks.sh metainfo FILE                        the AppStream metainfo validates without issues
#   checks.sh install-tree BUILD_DIR APP_ID SIZES  cmake --install puts exactly the expected tree in place
set -euo pipefail

# desktop-file-validate exits 0 on hints too (two main categories, say), so any output is a failure.
check_desktop_entry() {
    local report
    report=$(desktop-file-validate "$1" 2>&1) || { printf '%s\n' "$report"; return 1; }
    if [ -n "$report" ]; then
        printf '%s\n' "$report"
        return 1
    fi
    echo "$1: valid"
}

# --strict fails on infos and warnings as well; pedantic remarks stay allowed, since the id's capitals draw one.
check_metainfo() {
    appstreamcli validate --no-net --strict --explain "$1"
}

# png_size FILE: "WIDTHxHEIGHT", read from the IHDR chunk that every PNG starts with.
png_size() {
    local width height
    read -r width height < <(od -An -tu1 -j16 -N8 "$1" |
        awk '{ printf "%d %d\n", (($1*256+$2)*256+$3)*256+$4, (($5*256+$6)*256+$7)*256+$8 }')
    echo "${width}x${height}"
}

check_install_tree() {
    local build=$1 appId=$2 sizes=$3
    local root
    root=$(mktemp -d)
    trap 'rm -rf "$root"' RETURN
    DESTDIR=$root cmake --install "$build" --prefix /usr >/dev/null
    local usr=$root/usr failures=0

    local expected=(bin/ProyectoSandrel "share/applications/$appId.desktop" "share/metainfo/$appId.metainfo.xml"
                    "share/icons/hicolor/scalable/apps/$appId.svg" share/doc/sandrel/copyright)
    local size
    for size in $sizes; do
        expected+=("share/icons/hicolor/${size}x${size}/apps/$appId.png")
    done
    local want got
    want=$(printf '%s\n' "${expected[@]}" | sort)
    got=$(cd "$usr" && find . -type f -printf '%P\n' | sort)
    if [ "$want" != "$got" ]; then
        echo "The installed files differ from the expected ones (< expected, > installed):"
        diff <(echo "$want") <(echo "$got") || true
        failures=$((failures + 1))
    fi

    local magic
    magic=$(head -c4 "$usr/bin/ProyectoSandrel" 2>/dev/null | od -An -c | tr -d ' ')
    if [ ! -x "$usr/bin/ProyectoSandrel" ] || [ "$magic" != "177ELF" ]; then
        echo "bin/ProyectoSandrel is not an executable ELF file"
        failures=$((failures + 1))
    fi

    # An icon theme trusts the directory name, so a bitmap of the wrong size would be drawn blurred.
    for size in $sizes; do
        local icon=$usr/share/icons/hicolor/${size}x${size}/apps/$appId.png
        [ -f "$icon" ] || continue
        if [ "$(png_size "$icon")" != "${size}x${size}" ]; then
            echo "$icon is $(png_size "$icon"), not ${size}x${size}"
            failures=$((failures + 1))
        fi
    done
    if ! grep -q '<svg' "$usr/share/icons/hicolor/scalable/apps/$appId.svg" 2>/dev/null; then
        echo "The scalable icon is not an SVG file"
        failures=$((failures + 1))
    fi

    # The entry must start the installed binary and name the installed icon.
    local entry=$usr/share/applications/$appId.desktop
    check_desktop_entry "$entry" || failures=$((failures + 1))
    if ! grep -qx "Exec=ProyectoSandrel" "$entry" || ! grep -qx "Icon=$appId" "$entry"; then
        echo "The desktop entry does not start bin/ProyectoSandrel with the icon $appId"
        failures=$((failures + 1))
    fi

    # validate-tree also checks that the metainfo's launchable names a desktop entry of the tree.
    appstreamcli validate-tree --no-net --explain "$usr" || failures=$((failures + 1))

    if [ "$failures" -ne 0 ]; then
        echo "$failures check(s) of the installed tree failed"
        return 1
    fi
    echo "Installed tree under /usr:"
    echo "$got"
}

case ${1:-} in
    desktop-entry) check_desktop_entry "$2" ;;
    metainfo) check_metainfo "$2" ;;
    install-tree) check_install_tree "$2" "$3" "$4" ;;
    *)
        echo "usage: $0 desktop-entry FILE | metainfo FILE | install-tree BUILD_DIR APP_ID SIZES" >&2
        exit 2
        ;;
esac
