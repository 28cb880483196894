#!/usr/bin/env bash
# The packaging tests, run by CTest:
#   checks.sh desktop-entry FILE                   the desktop entry validates without errors, warnings or hints
#   checks.sh metainfo FILE                        the AppStream metainfo validates without issues
#   checks.sh install-tree BUILD_DIR APP_ID SIZES
#                                                  cmake --install puts exactly the expected tree in place, with the
#                                                  manual page as Debian has it
#   checks.sh debian DEBIAN_DIR VERSION LICENSE    the Debian changelog's last entry is the program's version and the
#                                                  copyright file is machine-readable, with the project's licence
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
# appstreamcli before 1.0 does not know the <developer> element yet (AppStream 1.0 replaced <developer_name> with it),
# so there its unknown-tag remark is lowered to a pedantic one.
appstream_overrides=()
appstream_version=$(appstreamcli --version 2>/dev/null | sed -n 's/^AppStream[A-Za-z ]* version: *//p' | head -n 1)
if dpkg --compare-versions "${appstream_version:-0}" lt 1.0; then
    appstream_overrides=(--override=unknown-tag=pedantic)
fi
check_metainfo() {
    appstreamcli validate --no-net --strict --explain "${appstream_overrides[@]}" "$1"
}

# png_size FILE: "WIDTHxHEIGHT", read from the IHDR chunk that every PNG starts with.
png_size() {
    local width height
    read -r width height < <(od -An -tu1 -j16 -N8 "$1" |
        awk '{ printf "%d %d\n", (($1*256+$2)*256+$3)*256+$4, (($5*256+$6)*256+$7)*256+$8 }')
    echo "${width}x${height}"
}

# gzip_as_debian FILE: compressed at the highest level (XFL 2) without a file name or time stamp in its header (flag
# FNAME clear, MTIME 0), as Debian installs manual pages and changelogs and so that two builds give the same bytes.
gzip_as_debian() {
    gzip --test "$1" 2>/dev/null || { echo "$1 is not a gzip file"; return 1; }
    local header
    read -r -a header < <(od -An -tu1 -N10 "$1")
    if [ $((header[3] & 8)) -ne 0 ] || [ "${header[4]}${header[5]}${header[6]}${header[7]}" != 0000 ] ||
        [ "${header[8]}" -ne 2 ]; then
        echo "$1 is not compressed with gzip -9n (header ${header[*]})"
        return 1
    fi
}

# The manual page formats without a warning, and its NAME section gives both commands their whatis line.
check_manual_page() {
    local page=$1 warnings
    gzip_as_debian "$page" || return 1
    warnings=$(MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
    if [ -n "$warnings" ]; then
        printf 'man warns about %s:\n%s\n' "$page" "$warnings"
        return 1
    fi
    local whatis command
    whatis=$(lexgrog "$page")
    for command in ProyectoSandrel sandrel; do
        if ! grep -q "\"$command - " <<<"$whatis"; then
            printf 'The manual page has no whatis line for %s:\n%s\n' "$command" "$whatis"
            return 1
        fi
    done
}

# The changelog is Debian's format and its last entry is the program's version.
check_changelog() {
    local changelog=$1 version=$2 got
    got=$(dpkg-parsechangelog -l "$changelog" -SVersion 2>&1) || { echo "$got"; return 1; }
    if [ "$got" != "$version" ]; then
        echo "The changelog's last entry is version $got, the package's is $version"
        return 1
    fi
}

# The copyright file is machine-readable (DEP-5), covers every file and the artwork, and its Expat licence text is
# the project's LICENSE, word for word.
check_copyright() {
    local copyright=$1 license=$2 failures=0
    local format=https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
    if [ "$(head -n 1 "$copyright")" != "Format: $format" ]; then
        echo "The copyright file does not start with the machine-readable format's Format line"
        failures=$((failures + 1))
    fi
    local files
    for files in 'Files: \*' 'Files: resources/art/\* resources/pictures/\* resources/icons/\*'; do
        if ! awk -v RS= -v files="^$files\n" '$0 ~ files && /\nCopyright: / && /\nLicense: Expat(\n|$)/ { found = 1 }
                END { exit !found }' "$copyright"; then
            echo "The copyright file has no paragraph \"$files\" with a Copyright line and License: Expat"
            failures=$((failures + 1))
        fi
    done
    # The stand-alone licence paragraph, its lines unindented and its "." lines blank again.
    local text
    text=$(awk -v RS= '/^License: Expat\n/' "$copyright" | tail -n +2 | sed 's/^ //; s/^\.$//')
    if [ "$text" != "$(sed -n '/^Permission/,$p' "$license")" ]; then
        echo "The copyright file's Expat text differs from $license:"
        diff <(sed -n '/^Permission/,$p' "$license") <(echo "$text") || true
        failures=$((failures + 1))
    fi
    [ "$failures" -eq 0 ]
}

check_debian() {
    local debian=$1 version=$2 license=$3 failures=0
    check_changelog "$debian/changelog" "$version" || failures=$((failures + 1))
    check_copyright "$debian/copyright" "$license" || failures=$((failures + 1))
    [ "$failures" -eq 0 ] && echo "$debian: changelog at $version, copyright with the project's licence"
}

check_install_tree() {
    local build=$1 appId=$2 sizes=$3
    local root
    root=$(mktemp -d)
    trap 'rm -rf "$root"' RETURN
    DESTDIR=$root cmake --install "$build" --prefix /usr >/dev/null
    local usr=$root/usr failures=0

    local expected=(bin/ProyectoSandrel "share/applications/$appId.desktop" "share/metainfo/$appId.metainfo.xml"
                    "share/icons/hicolor/scalable/apps/$appId.svg" share/man/man1/ProyectoSandrel.1.gz)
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
    # The lowercase command and its manual page are links to the program's, relative so that they hold wherever the
    # tree is unpacked.
    local links
    links=$(cd "$usr" && find . -type l -printf '%P -> %l\n' | sort)
    if [ "$links" != "$(printf '%s\n' 'bin/sandrel -> ProyectoSandrel' \
        'share/man/man1/sandrel.1.gz -> ProyectoSandrel.1.gz')" ]; then
        printf 'The links are not bin/sandrel and its manual page, to the program and its page:\n%s\n' "$links"
        failures=$((failures + 1))
    fi

    check_manual_page "$usr/share/man/man1/ProyectoSandrel.1.gz" || failures=$((failures + 1))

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
    appstreamcli validate-tree --no-net --explain "${appstream_overrides[@]}" "$usr" || failures=$((failures + 1))

    if [ "$failures" -ne 0 ]; then
        echo "$failures check(s) of the installed tree failed"
        return 1
    fi
    echo "Installed tree under /usr:"
    echo "$got"
    echo "$links"
}

case ${1:-} in
    desktop-entry) check_desktop_entry "$2" ;;
    metainfo) check_metainfo "$2" ;;
    install-tree) check_install_tree "$2" "$3" "$4" ;;
    debian) check_debian "$2" "$3" "$4" ;;
    *)
        echo "usage: $0 desktop-entry FILE | metainfo FILE | install-tree BUILD_DIR APP_ID SIZES | debian DIR VERSION LICENSE" >&2
        exit 2
        ;;
esac
