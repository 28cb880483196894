#!/usr/bin/env bash
# What Orca speaks while a student uses the web page: bash scripts/orca-web-check.sh [site-dir]
#
# Serves the built site (build-web/site unless given; built with scripts/web.sh when missing) on
# 127.0.0.1, opens it in Firefox ESR, a real window on a virtual display that speaks AT-SPI on a
# session bus of its own, and runs the Orca screen reader beside it with its speech written to its
# debug log (the "SPEECH OUTPUT:" lines; no voice is needed; SANDREL_ORCA_LOG names a file to keep the
# whole log in). With real key presses (xdotool) it drives a calculation (10 ENTER 2 ENTER in mode 1),
# two equal rejections in a row (0 ENTER, -5 ENTER), the same calculation again, an overflow
# (1e200 ENTER 1e200 ENTER) with the error display, the second mode chosen from the keyboard and a
# square out of range (2 ENTER 1e200 ENTER) with the math-error report, each box closed with ENTER; then
# it opens the About window through the info icon's accessible action, as a screen reader user presses
# it. Each step waits until Orca has said what it must (or a generous limit has passed) and Orca has
# gone quiet. It prints what Orca said at each step and fails when something a student needs to hear
# was not said. Timing-dependent (Orca and Firefox answer asynchronously): not part of the test suite.
# Installs Orca, Firefox ESR and the other tools it needs from Debian's packages when they are missing.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
site=${1:-$root/build-web/site}

if [ "${SANDREL_INSIDE_SESSION:-}" != 1 ]; then
    bash "$root/scripts/setup.sh" orca firefox-esr at-spi2-core python3-pyatspi dbus-daemon xvfb xauth xdotool \
        x11-utils || {
        echo "orca-web-check: cannot install the tools it needs; nothing was checked" >&2
        exit 2
    }
    [ -f "$site/index.html" ] || bash "$root/scripts/web.sh"
    site=$(cd "$site" && pwd)
    # shellcheck source=SCRIPTDIR/xsession.sh
    . "$root/scripts/xsession.sh"
    status=0
    xsession_run -- env SANDREL_INSIDE_SESSION=1 dbus-run-session -- bash "${BASH_SOURCE[0]}" "$site" || status=$?
    exit "$status"
fi

# shellcheck source=SCRIPTDIR/accessibility-session.sh
. "$root/scripts/accessibility-session.sh"

workdir=$(mktemp -d)
log=$workdir/orca.log
spoken=$workdir/step.txt
pids=()
# Generous limits (SANDREL_ORCA_START_LIMIT, SANDREL_ORCA_SPEECH_LIMIT): on a busy machine Firefox takes long to
# start, and Orca to answer.
# shellcheck source=SCRIPTDIR/orca-steps.sh
. "$root/scripts/orca-steps.sh"
trap end_session EXIT
fail() {
    echo "orca-web-check: $*" >&2
    exit 2
}

# Orca's and Firefox's settings and caches in a home of their own, so that no user's preferences play a
# part. Orca's own words ("Focus mode") in English, whatever the machine's language.
export HOME=$workdir/home XDG_CONFIG_HOME=$workdir/home/.config XDG_DATA_HOME=$workdir/home/.local/share
export XDG_CACHE_HOME=$workdir/home/.cache XDG_RUNTIME_DIR=$workdir/run LANG=C.UTF-8 LANGUAGE=
export GTK_MODULES=gail:atk-bridge NO_AT_BRIDGE=0
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
gsettings set org.gnome.desktop.a11y.applications screen-reader-enabled true 2>/dev/null || true

# --replace ends every other Orca of this user: refuse instead when one runs.
if pgrep -x orca >/dev/null; then
    fail "another Orca is running; stop it first"
fi

start_accessibility_bus

/usr/bin/python3 "$root/web/serve.py" "$site" 0 >"$workdir/serve.out" 2>&1 &
pids+=($!)
url=
for _ in $(seq 300); do
    url=$(head -n 1 "$workdir/serve.out")
    [ -n "$url" ] && break
    sleep 0.1
done
[ -n "$url" ] || fail "the server did not start: $(cat "$workdir/serve.out")"

start_orca "$root"

# Firefox in a profile of its own: no first-run pages, no updates or reports, the page's language Spanish
# (Spain). It runs with a window, not headless: only then does it speak AT-SPI. As root it needs nothing
# more than the profile of its own and a home it owns.
profile=$workdir/profile
mkdir -p "$profile"
cat >"$profile/user.js" <<'EOF'
user_pref("browser.shell.checkDefaultBrowser", false);
user_pref("browser.aboutwelcome.enabled", false);
user_pref("browser.startup.homepage_override.mstone", "ignore");
user_pref("startup.homepage_welcome_url", "");
user_pref("datareporting.policy.dataSubmissionEnabled", false);
user_pref("toolkit.telemetry.reportingpolicy.firstRun", false);
user_pref("app.update.disabledForTesting", true);
user_pref("browser.sessionstore.resume_from_crash", false);
user_pref("intl.accept_languages", "es-ES");
user_pref("intl.locale.requested", "es-ES");
EOF
MOZ_CRASHREPORTER_DISABLE=1 firefox-esr --no-remote --new-instance --profile "$profile" "$url" \
    >"$workdir/firefox.log" 2>&1 &
pids+=($!)

# Ready: the page is loaded with the first field focused, and Orca has said so and switched to its
# focus mode, so that the digits typed next reach the field instead of Orca's browse-mode commands.
/usr/bin/python3 "$root/scripts/orca_web.py" ready "$START_LIMIT" || fail "Firefox: see $workdir/firefox.log"
# The mode Orca is in now: the last of its "Focus mode" and "Browse mode" announcements.
orca_mode() {
    spoken_all "$log" | grep -E '^(Focus|Browse) mode$' | tail -n 1
}
in_focus_mode() {
    [ "$(orca_mode)" = 'Focus mode' ]
}
wait_until "$START_LIMIT" in_focus_mode || fail "Orca did not take the page's first field"

# Real key presses. A text goes into a field only once Orca is in its focus mode there: in its browse
# mode, digits are Orca's commands (1 to 6 move between headings).
keys() {
    local text
    for text in "$@"; do
        case $text in
        ENTER) xdotool key Return ;;
        SHIFT+TAB) xdotool key shift+Tab ;;
        DOWN) xdotool key Down ;;
        SPACE) xdotool key space ;;
        ALT+N) xdotool key alt+n ;;
        *)
            wait_until "$SPEECH_LIMIT" in_focus_mode || echo "    (Orca is not in its focus mode)"
            xdotool type --delay 60 -- "$text"
            ;;
        esac
        sleep 0.4
    done
}
press() {
    /usr/bin/python3 "$root/scripts/orca_web.py" press "$1"
}

step 'Calculation, 10 ENTER 2 ENTER:' '20,00 W|20.00 W' keys 10 ENTER 2 ENTER
step 'New data, then a rejected first value, 0 ENTER:' 'Valor no aceptado' keys ENTER 0 ENTER
step 'A second, equal rejection in a row, -5 ENTER:' 'Valor no aceptado' keys -5 ENTER
step 'The same calculation again, 10 ENTER 2 ENTER:' '20,00 W|20.00 W' keys 10 ENTER 2 ENTER
step 'New data, then an overflow, 1e200 ENTER 1e200 ENTER:' 'Floating point overflow' \
    keys ENTER 1e200 ENTER 1e200 ENTER
step 'The box closed with ENTER:' '' keys ENTER
# On a mode button Orca is in its browse mode: Down moves its reading point to the next button, and Space
# checks that one, as a screen reader user chooses a mode.
step 'New data (Alt+N), the second mode (Shift+Tab, Down, Space):' 'Resistencia(R)' keys ALT+N SHIFT+TAB DOWN SPACE
step 'A square out of range, 2 ENTER 1e200 ENTER:' 'pow: OVERFLOW error' keys 2 ENTER 1e200 ENTER
step 'The box closed with ENTER:' 'INF W' keys ENTER
step 'The About window, through the info icon'"'"'s action:' $'Brunaleth\nAño 2003\nIES Valdeloba' press 'Información'

if [ "$failures" -gt 0 ]; then
    echo "orca-web-check: $failures of the things a student must hear were not spoken"
    exit 1
fi
echo "orca-web-check: everything was spoken"
