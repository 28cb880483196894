#!/usr/bin/env bash
# Sandrel as a web page.
#   bash scripts/web.sh                 builds the site into build-web/site/
#   bash scripts/web.sh --serve [PORT]  builds it and serves it on 127.0.0.1 (port 8016 unless given)
#   bash scripts/web.sh --test          builds it and runs every browser test in each engine installed, or in
#                                       those SANDREL_WEB_ENGINES names (chromium,firefox,webkit)
#   bash scripts/web.sh --prepare       builds it and readies the tests (npm's modules, the locales WebKitGTK reads)
#   bash scripts/web.sh --run ENGINE FILE
#                                       runs one test file (tests/web/*.test.mjs) in one engine, on the built site
#   bash scripts/web.sh --bench [RUNS]  builds it, measures the page's start-up in headless Chromium and,
#                                       in the same run, the desktop program's start-to-map (bench/startup.sh)
# Installs what it needs from Debian (scripts/packages/web.txt) when it is missing.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build-web"
site="$build/site"

install_packages() {
    local missing=() name
    while read -r name; do
        name=${name%%#*}
        name=${name//[[:space:]]/}
        [[ -n $name ]] || continue
        dpkg-query -W -f='${Status}' "$name" 2>/dev/null | grep -q 'install ok installed' || missing+=("$name")
    done <"$root/scripts/packages/web.txt"
    # Debian's node and npm, unless a node from elsewhere already brings npm (it conflicts with them).
    command -v npm >/dev/null || missing+=(nodejs npm)
    ((${#missing[@]} == 0)) && return 0
    if ((EUID != 0)); then
        echo "web.sh: missing Debian packages: ${missing[*]} (run as root to install them)" >&2
        exit 1
    fi
    apt-get -o Acquire::Retries=3 update -q
    DEBIAN_FRONTEND=noninteractive apt-get -o Acquire::Retries=3 install -y -q --no-install-recommends "${missing[@]}"
}

build_site() {
    # emcc's optimizer finds acorn through Debian's node module folder.
    export NODE_PATH=/usr/share/nodejs
    emcmake cmake -S "$root/web" -B "$build/wasm" -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$build/wasm" --parallel 2
    /usr/bin/python3 "$root/web/build_site.py" "$root" "$build/wasm" "$site"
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

[[ ${1:-} == --run ]] || install_packages
case "${1:-}" in
"")
    build_site
    ;;
--serve)
    build_site
    exec /usr/bin/python3 "$root/web/serve.py" "$site" "${2:-8016}"
    ;;
--test)
    build_site
    run_tests
    ;;
--prepare)
    build_site
    install_node_modules
    generate_locales
    ;;
--run)
    [[ $# -eq 3 ]] || { echo "usage: bash scripts/web.sh --run ENGINE FILE" >&2; exit 2; }
    run_file "$2" "$3"
    ;;
--bench)
    build_site
    install_node_modules
    SANDREL_SITE="$site" SANDREL_ROOT="$root" node "$root/tests/web/startup-bench.mjs" "${2:-10}"
    bash "$root/bench/startup.sh" "${2:-10}"
    ;;
*)
    echo "usage: bash scripts/web.sh [--serve [PORT] | --test | --prepare | --run ENGINE FILE | --bench [RUNS]]" >&2
    exit 2
    ;;
esac
