#!/usr/bin/env bash
# Sandrel as a web page.
#   bash scripts/web.sh                 builds the site into build-web/site/
#   bash scripts/web.sh --dist          builds it and makes build-web/dist/sandrel-web-VERSION.tar.gz and .zip: the
#                                       site, the guide for teachers (Spanish and English) and the web servers'
#                                       configuration, for copying to any static host
#   bash scripts/web.sh --serve [PORT]  builds it and serves it on 127.0.0.1 (port 8016 unless given), for testing
#                                       only: a school's server takes the package sandrel-web or the archive
#   bash scripts/web.sh --test          builds it and runs every browser test in Chromium, Firefox ESR and
#                                       WebKitGTK where installed, or in those SANDREL_WEB_ENGINES names
#                                       (chromium,firefox,webkit)
#   bash scripts/web.sh --prepare       builds it and readies the tests (npm's modules, the locales WebKitGTK reads)
#   bash scripts/web.sh --run ENGINE FILE
#                                       runs one test file (tests/web/*.test.mjs) in one engine, on the built site
#   bash scripts/web.sh --bench [RUNS]  builds it, measures the page's start-up in headless Chromium and,
#                                       in the same run, the desktop program's start-to-map (bench/startup.sh)
# Building needs only what debian/control's Build-Depends-Indep names (scripts/setup.sh --list site); the browsers, node's
# npm and the tests' node modules are installed for --test and --bench alone (scripts/packages/web-test.txt). The
# package sandrel-web is built by this same script (debian/rules), so it holds the same bytes.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build-web"
site="$build/site"

# install_packages [test]: what building needs, and with "test" what the browser tests need.
install_packages() {
    local lists=(--list site)
    [[ ${1:-} != test ]] || lists+=(--list web-test)
    bash "$root/scripts/setup.sh" "${lists[@]}"
    [[ ${1:-} == test ]] || return 0
    # Debian's node and npm, unless a node from elsewhere already brings npm (it conflicts with them).
    command -v npm >/dev/null || bash "$root/scripts/setup.sh" nodejs npm
}

# build_site: the site in build-web/site, and the web servers' configuration for it in build-web/server.
build_site() {
    # emcc's optimizer finds acorn through Debian's node module folder. The compiler flags a package build exports
    # (dpkg-buildflags) are the host compiler's hardening, which WebAssembly has no use for: the page's build sets
    # its own flags.
    export NODE_PATH=/usr/share/nodejs
    unset CFLAGS CXXFLAGS CPPFLAGS LDFLAGS
    # With VERBOSE set (a package build), every em++ call is printed and CMake's progress lines are left out: blhc
    # takes a progress line without a compiler call it knows after it for a hidden call.
    local messages=()
    [ -z "${VERBOSE:-}" ] || messages=(-DCMAKE_RULE_MESSAGES=OFF)
    emcmake cmake -S "$root/web" -B "$build/wasm" -DCMAKE_BUILD_TYPE=Release "${messages[@]}" >/dev/null
    cmake --build "$build/wasm" --parallel 2
    /usr/bin/python3 "$root/web/build_site.py" "$root" "$build/wasm" "$site"
    # Data, every file: emcc leaves sandrel.wasm executable.
    find "$site" -type f -exec chmod 0644 {} +
    /usr/bin/python3 "$root/scripts/web_server_config.py" "$site" "$build/server"
    echo "web.sh: site in $site"
}

install_node_modules() {
    local tests="$root/tests/web"
    if [[ ! -d $tests/node_modules ]] || [[ $tests/package-lock.json -nt $tests/node_modules ]]; then
        # A dropped connection to the registry is common enough to try again, twice, before failing.
        local attempt
        for attempt in 1 2 3; do
            (cd "$tests" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --fetch-retries=4) && return 0
            echo "web.sh: npm ci failed (attempt $attempt of 3)" >&2
            sleep $((attempt * 10))
        done
        return 1
    fi
}

# The locales whose numbers the tests read, generated into the build tree from Debian's locale sources (the
# locales package): WebKitGTK takes its language from LANG, which must name a generated locale.
generate_locales() {
    local name
    mkdir -p "$build/locales"
    for name in es_ES de_CH en_US fr_FR; do
        [[ -f $build/locales/$name.UTF-8/LC_NUMERIC ]] || localedef -i "$name" -f UTF-8 "$build/locales/$name.UTF-8"
    done
}

# The engines whose browsers are installed, in the order the tests run them.
installed_engines() {
    local engines=()
    command -v chromium >/dev/null && engines+=(chromium)
    [[ -x /usr/bin/firefox-esr ]] && engines+=(firefox)
    [[ -x /usr/bin/WebKitWebDriver ]] && engines+=(webkit)
    local IFS=,
    echo "${engines[*]}"
}

run_file() {
    local engine=$1 file=$2
    SANDREL_WEB_ENGINE="$engine" SANDREL_SITE="$site" SANDREL_ROOT="$root" SANDREL_LOCALES="$build/locales" \
        PUPPETEER_SKIP_DOWNLOAD=1 node --test "$file"
}

run_tests() {
    local tests="$root/tests/web" engines engine file status=0 started
    install_node_modules
    generate_locales
    IFS=, read -r -a engines <<<"${SANDREL_WEB_ENGINES:-$(installed_engines)}"
    # One file at a time (node 18 has no --test-concurrency): each starts its own browser.
    for engine in "${engines[@]}"; do
        started=$SECONDS
        for file in "$tests"/*.test.mjs; do
            run_file "$engine" "$file" || status=1
        done
        echo "web.sh: $engine took $((SECONDS - started)) s"
    done
    return "$status"
}

# make_dist: the archives of the site, the guides and the servers' configuration, the same bytes from the same
# sources: files in name order, their times the last changelog entry's, no owner, no gzip time stamp.
make_dist() {
    local version epoch name dist stage
    version=$(sed -n '1s/^[^(]*(\([^)]*\)).*/\1/p' "$root/debian/changelog")
    epoch=${SOURCE_DATE_EPOCH:-$(date -d "$(sed -n 's/^ -- .*>  //p' "$root/debian/changelog" | head -n 1)" +%s)}
    name="sandrel-web-$version"
    dist="$build/dist"
    stage="$dist/$name"
    rm -rf "$dist"
    mkdir -p "$stage/servidor-server"
    cp -r "$site" "$stage/sandrel"
    cp "$root/docs/teachers/GUIA-DOCENTES.md" "$root/docs/teachers/TEACHERS-GUIDE.md" "$stage/"
    # The configuration for the archive's own folder name; the guides say what to change for another path.
    /usr/bin/python3 "$root/scripts/web_server_config.py" "$site" "$stage/servidor-server" /sandrel/ /var/www/html/sandrel
    mv "$stage/servidor-server/apache2/sandrel-web.conf" "$stage/servidor-server/apache2-sandrel-web.conf"
    mv "$stage/servidor-server/nginx/sandrel-web.conf" "$stage/servidor-server/nginx-sandrel-web.conf"
    rmdir "$stage/servidor-server/apache2" "$stage/servidor-server/nginx"
    find "$stage" -exec touch --no-dereference --date="@$epoch" {} +
    (cd "$dist" && find "$name" -print0 | LC_ALL=C sort -z |
        tar --null --no-recursion -T - --owner=0 --group=0 --numeric-owner --mode=u+rw,go+r,go-w --format=gnu -cf - |
        gzip -9n >"$name.tar.gz")
    (cd "$dist" && /usr/bin/python3 - "$name" "$epoch" <<'PYTHON'
import os, sys, time, zipfile
name, epoch = sys.argv[1], int(sys.argv[2])
stamp = time.gmtime(max(epoch, 315532800))[:6]
paths = []
for folder, dirs, files in os.walk(name):
    paths += [os.path.join(folder, d) + "/" for d in dirs] + [os.path.join(folder, f) for f in files]
with zipfile.ZipFile(name + ".zip", "w") as archive:
    for path in sorted(paths):
        info = zipfile.ZipInfo(path, stamp)
        info.create_system = 3
        if path.endswith("/"):
            info.external_attr = (0o40755 << 16) | 0x10
            archive.writestr(info, b"")
        else:
            info.external_attr = 0o100644 << 16
            info.compress_type = zipfile.ZIP_DEFLATED
            with open(path, "rb") as f:
                archive.writestr(info, f.read(), compresslevel=9)
PYTHON
    )
    rm -rf "$stage"
    echo "web.sh: $dist/$name.tar.gz and $dist/$name.zip"
}

case "${1:-}" in
"")
    install_packages
    build_site
    ;;
--dist)
    install_packages
    build_site
    make_dist
    ;;
--serve)
    install_packages
    build_site
    echo "web.sh: serving for testing only, on this machine alone; a school's server takes the package" \
        "sandrel-web or the archive of web.sh --dist (README: For teachers)" >&2
    exec /usr/bin/python3 "$root/web/serve.py" "$site" "${2:-8016}"
    ;;
--test)
    install_packages test
    build_site
    run_tests
    ;;
--prepare)
    install_packages test
    build_site
    install_node_modules
    generate_locales
    ;;
--run)
    [[ $# -eq 3 ]] || { echo "usage: bash scripts/web.sh --run ENGINE FILE" >&2; exit 2; }
    run_file "$2" "$3"
    ;;
--bench)
    install_packages test
    build_site
    install_node_modules
    SANDREL_SITE="$site" SANDREL_ROOT="$root" node "$root/tests/web/startup-bench.mjs" "${2:-10}"
    bash "$root/bench/startup.sh" "${2:-10}"
    ;;
*)
    echo "usage: bash scripts/web.sh [--dist | --serve [PORT] | --test | --prepare | --run ENGINE FILE | --bench [RUNS]]" >&2
    exit 2
    ;;
esac
