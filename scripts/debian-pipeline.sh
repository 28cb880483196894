#!/usr/bin/env bash
# The jobs of Debian's Salsa CI pipeline on the package, with Debian's own tools, each in clean roots of its own.
# As root (piuparts chroots, and the user namespaces of sbuild and autopkgtest map root's subordinate ids):
#   bash scripts/debian-pipeline.sh [JOB...]
#
# JOBS, every one by default, in this order:
#   sbuild-12 sbuild-13  sbuild in unshare mode on an mmdebstrap tarball (variant buildd) of Debian 12 / 13, from the
#                        source package (scripts/package.sh --source-only): both binary packages (-A and -B, the full
#                        build), the suites run in the build unless DEB_BUILD_OPTIONS holds nocheck (then the
#                        build profile nocheck too, as CI builds, whose own parts run the suites), lintian inside
#                        that release's root at every level (it fails on any tag; Debian 12's lintian, which knows
#                        Standards-Version 4.6.2 as the newest, has newer-standards-version suppressed), then
#                        the autopkgtests through autopkgtest's unshare runner, a test at a time (the build's and
#                        each test's root tarball have their own packages installed already: baked_tarball)
#   blhc                 blhc on the build logs of both releases: Debian's flags reach every compiler call (of the
#                        host compiler: the page's em++ calls build WebAssembly, which has none of those hardening
#                        features; blhc does not take them for compiler calls, and their lines are printed, so no
#                        call is hidden)
#   piuparts-12 piuparts-13  piuparts on both binary packages that release built, in a minbase root: install, remove
#                        and purge, with nothing left behind
#   reprotest            reprotest builds the source package twice with its variations (scripts/reprotest.conf lists
#                        the ones left out, and why) and compares the two, with diffoscope's report on a difference
#   wrap-and-sort        wrap-and-sort -abst leaves debian/ unchanged
# blhc and piuparts take the packages and logs that the sbuild jobs left in build-debian-pipeline/ (run those first).
#
# Every output is in build-debian-pipeline/ (SANDREL_PIPELINE_DIR): a folder a job, with its log; a job's time and
# verdict are printed at its end and gathered in times.txt. The tarballs are made once (again after a week) and kept in
# /var/tmp/sandrel-debian-tools (SANDREL_TOOLS_CACHE), from this machine's Debian mirror (SANDREL_MIRROR and
# SANDREL_SECURITY_MIRROR name others).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out=${SANDREL_PIPELINE_DIR:-$root/build-debian-pipeline}
cache=${SANDREL_TOOLS_CACHE:-/var/tmp/sandrel-debian-tools}
jobs=("$@")
[ ${#jobs[@]} -gt 0 ] || jobs=(sbuild-12 sbuild-13 blhc piuparts-12 piuparts-13 reprotest wrap-and-sort)
for job in "${jobs[@]}"; do
    case $job in
        sbuild-12 | sbuild-13 | blhc | piuparts-12 | piuparts-13 | reprotest | wrap-and-sort) ;;
        *) echo "debian-pipeline.sh: no job $job" >&2; exit 2 ;;
    esac
done
[ "$(id -u)" -eq 0 ] || { echo "debian-pipeline.sh: run it as root" >&2; exit 2; }
# The tools: all of them (scripts/packages/debian-pipeline.txt), or reprotest's alone when it is the one job, as where
# CI runs it, in a root that has the build's dependencies already.
if [ "${jobs[*]}" = reprotest ]; then
    bash "$root/scripts/setup.sh" --list reprotest
else
    bash "$root/scripts/setup.sh" --list debian-pipeline
fi
mkdir -p "$out" "$cache"
out=$(cd "$out" && pwd)
version=$(dpkg-parsechangelog -l "$root/debian/changelog" -SVersion)
arch=$(dpkg-architecture -qDEB_HOST_ARCH)
suite_of() { case $1 in 12) echo bookworm ;; 13) echo trixie ;; esac; }

# sbuild's and autopkgtest's unshare mode maps the user's subordinate ids; a machine that never had a user namespace
# lacks them for root.
for file in /etc/subuid /etc/subgid; do
    grep -q '^root:' "$file" 2>/dev/null || echo 'root:100000:65536' >>"$file"
done

# This machine's Debian mirror and its security mirror, as its apt sources name them.
mirrors() {
    local sources codename
    sources=$( (cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null | awk '$1 == "deb" { print $2, $3 }'
        awk '/^URIs:/ { uri = $2 } /^Suites:/ { for (i = 2; i <= NF; i++) print uri, $i }' \
            /etc/apt/sources.list.d/*.sources 2>/dev/null) | sed 's/^\[[^]]*\] *//')
    codename=$(sed -n 's/^VERSION_CODENAME=//p' /etc/os-release)
    mirror=${SANDREL_MIRROR:-$(awk -v suite="$codename" '$2 == suite { print $1; exit }' <<<"$sources")}
    security=${SANDREL_SECURITY_MIRROR:-$(awk -v suite="$codename-security" '$2 == suite { print $1; exit }' \
        <<<"$sources")}
    if [ -z "$mirror" ] || [ -z "$security" ]; then
        echo "Set SANDREL_MIRROR and SANDREL_SECURITY_MIRROR" >&2
        exit 2
    fi
}

# tarball SUITE VARIANT FILE [PACKAGE...]: makes the root tarball (mmdebstrap), with the suite, its updates and its
# security suite, and the packages given installed in it,
# as a fresh installation has them; once, and again when it is more than a week old, so that the upgrade that sbuild
# makes in it before each build stays small.
tarball() {
    local suite=$1 variant=$2 file=$3 include=()
    shift 3
    [ $# -eq 0 ] || include=(--include="$(IFS=,; echo "$*")")
    [ -f "$file" ] && [ -z "$(find "$file" -mtime +7)" ] && return 0
    mirrors
    echo "Making $file (mmdebstrap --variant=$variant $suite${*:+, with $*})"
    # Made under a name that ends as the file's does: mmdebstrap compresses as the name's ending says, and takes a
    # name it does not know for a folder's, which sbuild cannot unpack. What an interrupted or older run left
    # under either name goes first.
    local part="${file%/*}/part-${file##*/}"
    rm -rf "$part" "$file"
    mmdebstrap --format=tar --variant="$variant" --skip=output/mknod "${include[@]}" "$suite" "$part" \
        "deb $mirror $suite main" "deb $mirror $suite-updates main" "deb $security $suite-security main" \
        >"$file.log" 2>&1 || { tail -n 20 "$file.log"; return 1; }
    mv "$part" "$file"
}

# baked_tarball SUITE VARIANT NAME PACKAGES...: sets baked to a root tarball like tarball's, with PACKAGES installed in
# it too: a warm cache for the roots that sbuild and autopkgtest unpack for every build and every test, which would
# otherwise install the same hundreds of packages each time (on two processors, most of their time). The file's name
# holds a digest of the list, so a changed debian/control makes another; each is made once, and again when it is more
# than a week old, as tarball's are; the older ones of NAME go. Two runs that need one at the same moment make it
# once.
baked_tarball() {
    local suite=$1 variant=$2 name=$3 digest lock status=0
    shift 3
    digest=$(printf '%s\n' "$suite" "$variant" "$@" | LC_ALL=C sort | sha256sum | cut -c1-16)
    baked="$cache/$suite-$name-$digest.tar"
    exec {lock}>"$cache/$suite-$name.lock"
    flock "$lock"
    if tarball "$suite" "$variant" "$baked" "$@"; then
        find "$cache" -maxdepth 1 -name "$suite-$name-*.tar*" ! -name "$(basename "$baked")*" -delete
    else
        status=1
    fi
    exec {lock}>&-
    return "$status"
}

# build_dependencies PROFILE...: the source's build dependencies (Build-Depends, -Arch and -Indep, for both kinds of
# binary package), with those that the build profiles given leave out left out, a package name a line (the first
# of any alternatives): what sbuild installs before the build.
build_dependencies() {
    perl -MDpkg::Control::Info -MDpkg::Deps -e '
        my ($control, $arch, @profiles) = @ARGV;
        my $source = Dpkg::Control::Info->new($control)->get_source;
        my @fields = qw(Build-Depends Build-Depends-Arch Build-Depends-Indep);
        my $field = join ", ", grep { defined } map { $source->{$_} } @fields;
        my $deps = deps_parse($field, build_dep => 1, reduce_arch => 1, host_arch => $arch, reduce_profiles => 1,
            build_profiles => [@profiles]) or die "debian/control: its build dependencies cannot be read\n";
        for my $dep ($deps->get_deps) {
            ($dep) = $dep->get_deps if $dep->isa("Dpkg::Deps::OR");
            print $dep->{package}, "\n";
        }' "$root/debian/control" "$arch" "$@"
}

# source_package: makes the source package once; two jobs that run at the same moment (CI runs Debian 12's and 13's
# side by side) take turns, and the second finds it made.
source_package() {
    local lock
    exec {lock}>"$out/source.lock"
    flock "$lock"
    if [ ! -f "$out/source/sandrel_$version.dsc" ]; then
        rm -rf "$out/source"
        bash "$root/scripts/package.sh" --source-only "$out/source" >/dev/null
    fi
    exec {lock}>&-
}

job_sbuild() {
    local release=$1 suite work tar lintian_opts
    suite=$(suite_of "$release")
    work="$out/sbuild-$release"
    tar="$cache/$suite-$arch.tar"
    tarball "$suite" buildd "$tar"
    source_package
    rm -rf "$work"
    mkdir -p "$work"
    # shellcheck disable=SC2054 # the commas are lintian's
    lintian_opts=(--lintian-opts=--display-info --lintian-opts=--display-experimental --lintian-opts=--pedantic
        --lintian-opts=--tag-display-limit=0 --lintian-opts=--fail-on=error,warning,info,pedantic,experimental)
    # The .changes of a build for Debian 12 or 13 names that release (sbuild's --dist), where debian/changelog names
    # unstable, as a package bound for Debian does: distribution-and-changes-mismatch is about this build's upload
    # file, not the package, and is suppressed.
    local suppressed=distribution-and-changes-mismatch
    [ "$release" != 12 ] || suppressed+=,newer-standards-version
    lintian_opts+=(--lintian-opts=--suppress-tags="$suppressed")
    # DEB_BUILD_OPTIONS reaches the build (sbuild passes it on). With nocheck in it (CI, where the suites run in
    # parts of their own), the build profile nocheck leaves out the suites' build dependencies too; the build is
    # otherwise whole: both binary packages, lintian and the autopkgtests. Without parallel=N in it, the build uses
    # every processor of the machine, as a buildd does.
    local options=${DEB_BUILD_OPTIONS:-} profile=() profiles=()
    [[ " $options " == *" parallel="* ]] || options="$options parallel=$(nproc)"
    [[ " $options " != *" nocheck "* ]] || { profile=(--profiles=nocheck) && profiles=(nocheck); }
    # The build's root: the buildd tarball with the build dependencies (for those profiles) and lintian already in
    # it (baked_tarball). sbuild still resolves them against the source's, and installs any missing.
    local packages
    mapfile -t packages < <(build_dependencies "${profiles[@]}")
    baked_tarball "$suite" buildd "build${profiles:+-${profiles[*]}}" "${packages[@]}" lintian ||
        { echo "sbuild on Debian $release: the build's root could not be made"; return 1; }
    local build_tar=$baked status=0
    # The tarball has no package lists: sbuild updates them.
    (cd "$work" && DEB_BUILD_OPTIONS=${options# } sbuild --chroot-mode=unshare --chroot="$build_tar" --dist="$suite" \
        --arch-any --arch-all "${profile[@]}" --no-source --build-dir="$work" --no-run-piuparts --no-run-autopkgtest \
        --run-lintian "${lintian_opts[@]}" \
        "$out/source/sandrel_$version.dsc") >"$work/sbuild.log" 2>&1 || status=$?
    # sbuild's log, through the link it makes to its latest one.
    ln -sf "sandrel_${version}_$arch.build" "$work/build.log"
    # sbuild's own summary: the build's and lintian's verdicts.
    local summary
    summary=$(grep -E '^(Status|Lintian): ' "$work/build.log" || true)
    printf '%s\n' "$summary"
    grep -A200 '^| Lintian' "$work/build.log" | sed -n '/^Running lintian/,/^$/p' | grep -E '^[EWIPXO]: ' || true
    if [ "$status" -ne 0 ] || ! grep -qx 'Status: successful' <<<"$summary" ||
        ! grep -qx 'Lintian: pass' <<<"$summary"; then
        echo "sbuild on Debian $release: the build or lintian failed (sbuild status $status);" \
            "the whole log is $work/build.log"
        tail -n 60 "$work/sbuild.log"
        return 1
    fi
    autopkgtests "$release" "$work/sandrel_${version}_$arch.changes"
}

# autopkgtests RELEASE CHANGES: every autopkgtest of the source on the packages of CHANGES, through autopkgtest's
# unshare runner, a test at a time, each in a root that has its own dependencies (debian/tests/control) already:
# the test's packages, with the dependencies they bring, are installed in it as on a school's machine. -U: the
# root's packages are upgraded first.
autopkgtests() {
    local release=$1 changes=$2 suite tests name packages list status=0 result ours
    suite=$(suite_of "$release")
    local work="$out/sbuild-$release"
    mapfile -t ours < <(sed -n 's/^Package: *//p' "$root/debian/control")
    tests=$(/usr/bin/python3 "$root/scripts/test_dependencies.py" "$root/debian/tests/control" "${ours[@]}") ||
        tests=
    [ -n "$tests" ] || { echo "debian/tests/control: no test could be read from it"; return 1; }
    while read -r name packages; do
        baked="$cache/$suite-$arch.tar"
        if [ -n "$packages" ]; then
            IFS=, read -r -a list <<<"$packages"
            baked_tarball "$suite" buildd "test-$name" "${list[@]}" ||
                { echo "autopkgtest $name: FAILED, its root could not be made"; status=1; continue; }
        fi
        result=0
        autopkgtest "$out/source/sandrel_$version.dsc" "$changes" --test-name="$name" -U -- \
            unshare --release "$suite" --arch "$arch" --tarball "$baked" >"$work/autopkgtest-$name.log" 2>&1 ||
            result=$?
        if [ "$result" -eq 0 ]; then
            echo "autopkgtest $name: PASS"
        else
            echo "autopkgtest $name: FAILED (status $result); the end of $work/autopkgtest-$name.log:"
            tail -n 40 "$work/autopkgtest-$name.log"
            status=1
        fi
    done <<<"$tests"
    return "$status"
}

job_blhc() {
    local release log status=0
    for release in 12 13; do
        log="$out/sbuild-$release/build.log"
        [ -f "$log" ] || { echo "No build log of Debian $release: run sbuild-$release first"; return 1; }
        echo "blhc on Debian $release's build log"
        # --all: every hardening flag, bindnow and PIE included, as debian/rules asks for all of them. Debian 13's
        # CMake (3.31) prints AutoMoc's one preprocessor run a target (-dM -E on CMake's own CMakeCXXCompilerABI.cpp,
        # for the compiler's predefined macros; no object comes of it), which lacks CPPFLAGS: not a build call. blhc
        # matches a whole line.
        blhc --debian --all --line-numbers \
            --ignore-line '.* -dM -E -c /usr/share/cmake-[0-9.]+/Modules/CMakeCXXCompilerABI\.cpp .*' \
            "$log" || status=1
    done
    [ "$status" -eq 0 ] && echo "blhc: every compiler and linker call carries Debian's flags"
    return "$status"
}

job_piuparts() {
    local release=$1 suite tar debs work
    suite=$(suite_of "$release")
    tar="$cache/$suite-minbase.tar.gz"
    tarball "$suite" minbase "$tar"
    work="$out/piuparts-$release"
    rm -rf "$work"
    mkdir -p "$work"
    debs=("$out/sbuild-$release/sandrel_${version}_$arch.deb" "$out/sbuild-$release/sandrel-web_${version}_all.deb")
    for deb in "${debs[@]}"; do
        [ -f "$deb" ] || { echo "No $deb: run sbuild-$release first"; return 1; }
    done
    mirrors
    # Each package alone, then both together: installed, removed and purged in the clean root, which must end
    # as it began. The security suite comes in too, as on an installed system. /var/cache/debconf/tmp.ci/ is
    # debconf's own: apt's dpkg-preconfigure unpacks the config scripts of the packages it installs there (any
    # package's, here the dependencies'), and Debian 13's debconf leaves the empty folder behind, which Debian 12's
    # piuparts (1.1.7) does not know to leave out as it does debconf's other files.
    local deb status=0
    for deb in "${debs[@]}" ""; do
        local name=${deb:+$(basename "${deb%%_*}")}
        local set=("${deb:-${debs[0]}}")
        [ -n "$deb" ] || set=("${debs[@]}")
        echo "piuparts on Debian $release: ${name:-both packages}"
        piuparts --basetgz="$tar" --distribution="$suite" --mirror="$mirror main" \
            --extra-repo="deb $mirror $suite-updates main" --extra-repo="deb $security $suite-security main" \
            --ignore=/var/cache/debconf/tmp.ci/ --log-file="$work/piuparts${name:+-$name}.log" \
            "${set[@]}" >/dev/null 2>&1 || status=1
        tail -n 1 "$work/piuparts${name:+-$name}.log"
    done
    [ "$status" -eq 0 ] || { grep -E '^[0-9:]+ (FAIL|ERROR)' -A20 "$work"/piuparts*.log | head -n 80; }
    return "$status"
}

job_reprotest() {
    local work="$out/reprotest" variations
    # The build's own dependencies, on this machine, without the suites' (the build profile nocheck).
    bash "$root/scripts/setup.sh" --list run --list site
    source_package
    rm -rf "$work"
    mkdir -p "$work"
    variations=$(grep -vE '^\s*(#|$)' "$root/scripts/reprotest.conf" | paste -sd, -)
    echo "reprotest --variations=$variations"
    # Both builds on this machine (autopkgtest's null runner), as root: reprotest varies the time with faketime, the
    # file ordering with disorderfs, the host name in a UTS namespace; the build's dependencies are installed here.
    # The suites have run in the sbuild jobs; here the builds are what is compared.
    DEB_BUILD_OPTIONS="nocheck ${DEB_BUILD_OPTIONS:-}" DEB_BUILD_PROFILES=nocheck reprotest --variations="$variations" \
        --store-dir="$work/store" --min-cpus=2 \
        "$out/source/sandrel_$version.dsc" -- null >"$work/reprotest.log" 2>&1 || {
        tail -n 80 "$work/reprotest.log"
        echo "reprotest: the two builds differ, or a build failed; $work/reprotest.log, diffoscope's report in $work/store"
        return 1
    }
    grep -E 'Reproduction successful|Reproducible' "$work/reprotest.log" | tail -n 3
}

job_wrap_and_sort() {
    local work="$out/wrap-and-sort"
    rm -rf "$work"
    mkdir -p "$work"
    cp -r "$root/debian" "$work/"
    (cd "$work" && wrap-and-sort -abst)
    if ! diff -ru "$root/debian" "$work/debian"; then
        echo "wrap-and-sort -abst would change debian/ (the diff above)"
        return 1
    fi
    echo "wrap-and-sort -abst leaves debian/ unchanged"
}

status=0
for job in "${jobs[@]}"; do
    printf '\n== %s\n' "$job"
    start=$(date +%s)
    result=0
    case $job in
        sbuild-*) job_sbuild "${job#sbuild-}" || result=$? ;;
        piuparts-*) job_piuparts "${job#piuparts-}" || result=$? ;;
        blhc) job_blhc || result=$? ;;
        reprotest) job_reprotest || result=$? ;;
        wrap-and-sort) job_wrap_and_sort || result=$? ;;
    esac
    seconds=$(($(date +%s) - start))
    verdict=passed
    [ "$result" -eq 0 ] || { verdict=FAILED; status=1; }
    printf '%s %s in %d min %d s\n' "$job" "$verdict" $((seconds / 60)) $((seconds % 60))
    printf '%s %s %d\n' "$job" "$verdict" "$seconds" >>"$out/times.txt"
done
exit "$status"
