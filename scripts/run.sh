#!/usr/bin/env bash
# Builds moritelda and starts it in a Wine virtual desktop with a taskbar, on
# $DISPLAY.
#
# With no display it shows the main job on a private screen instead and ends
# everything it started: moritelda with its floating switcher and three sample
# windows on desktop 1, a switch to desktop 2 and back, the foreground window
# sent to desktop 3 by a second moritelda.exe (--move 3), and desktop 3 with
# that window. It keeps a screenshot of each step and prints their paths, and
# fails when the return to desktop 1 draws its windows in another order than
# they were left.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

ensure_packages
BUILD_TARGETS="moritelda keywatch wine_idle task_windows" build_windows64

if [ -n "${DISPLAY:-}" ]; then
    # moritelda keeps its files in its own directory.
    APP_DIR="$BUILD/app"
    mkdir -p "$APP_DIR"
    cp "$BUILD/win64/bin/moritelda.exe" "$BUILD/win64/bin/keywatch.exe" "$APP_DIR/"
    start_wine_session "$DISPLAY"
    log "moritelda runs on $DISPLAY; its files are in $APP_DIR"
    "$WINE" "$APP_DIR/moritelda.exe"
    exit
fi

# --- the show on a private screen ---------------------------------------------

# A directory of its own, made afresh each time, with a settings file as a
# user leaves it after choosing the floating switcher: no first-run notice,
# no autostart, Windows+Right and Windows+Left for the next and previous
# desktop.
APP_DIR="$BUILD/run-show"
SHOTS="$BUILD/run-shots"
rm -rf "$APP_DIR" "$SHOTS"
mkdir -p "$APP_DIR" "$SHOTS"
cp "$BUILD/win64/bin/moritelda.exe" "$BUILD/win64/bin/keywatch.exe" "$APP_DIR/"
printf 'SetSkin 2,0\r\nStart=3\r\nHKCHG=0,0,0,0\r\nHKNEXT=2087,1,8,0\r\nHKPREV=2085,1,8,0\r\n' >"$APP_DIR/moritelda.ini"

start_wine_session

# The colour of one pixel of the screen, as hex digits (FFFFFF for white).
pixel() {  # x, y
    import -display "$DISPLAY" -window root png:- 2>/dev/null | convert png:- -format "%[hex:p{$1,$2}]" info:
}

# Waits until the command succeeds, for at most a minute: on a busy machine
# Wine may take seconds to start a program or to draw.
wait_until() {  # what is awaited, command...
    local what=$1
    shift
    for _ in $(seq 120); do
        "$@" && return 0
        sleep 0.5
    done
    log "gave up waiting for $what"
    return 1
}
shows() { [ "$(pixel "$1" "$2")" = "$3" ]; }

# Calendar's title bar at (400, 170) lies inside Notes' window: it is seen,
# in the grey of an inactive title bar, only while Calendar is drawn above
# Notes, as they were left. Fails the run when a picture shows otherwise.
drawn_in_order() {  # picture
    local colour
    colour=$(convert "$1" -format "%[hex:p{400,170}]" info:)
    [ "$colour" = 808080 ] && return 0
    log "$1: (400, 170) shows $colour, not Calendar's title bar above Notes: the windows are not drawn in the order left"
    return 1
}
shows_not() { [ "$(pixel "$1" "$2")" != "$3" ]; }

# A second moritelda.exe passes a request to the running one and ends with
# its answer as exit code.
answers() {  # exit code, arguments...
    local expected=$1 status=0
    shift
    "$WINE" "$APP_DIR/moritelda.exe" "$@" >/dev/null 2>&1 || status=$?
    [ "$status" = "$expected" ]
}
request() {  # exit code, arguments...
    answers "$@" && return 0
    log "moritelda.exe ${*:2} did not end with $1"
    return 1
}

# Each step's screenshot, cropped to the part of the 1280 x 800 screen that
# the switcher, the sample windows and the taskbar's buttons use.
step=0
shot() {  # name, what it shows
    step=$((step + 1))
    local file="$SHOTS/$step-$1.png"
    sleep 0.5
    import -display "$DISPLAY" -window root png:- | convert png:- -crop 820x800+0+0 +repage "$file"
    printf '%s  %s\n' "$file" "$2"
}

# Three sample windows, cascaded: the last, "Mail", lies on top; the point
# (600, 480) shows Mail alone, white while it is on the screen.
WHITE=FFFFFF
"$WINE" "$BUILD/win64/bin/task_windows.exe" "Notes" "Calendar" "Mail" >/dev/null 2>&1 &
WINE_PIDS+=($!)
wait_until "the sample windows" shows 600 480 $WHITE
"$WINE" "$APP_DIR/moritelda.exe" >/dev/null 2>&1 &
WINE_PIDS+=($!)
wait_until "moritelda" answers 1 --current
# A click on Mail's title bar makes it the foreground window: the bar turns
# from the grey of an inactive window to the active colour.
xdotool mousemove 420 212 click 1
wait_until "Mail in the foreground" shows_not 450 212 808080
shot desktop-1 "desktop 1: moritelda's floating switcher (top left) and three windows, Mail in the foreground"
drawn_in_order "$SHOTS/1-desktop-1.png"

request 0 --goto 2
wait_until "desktop 2" shows_not 600 480 $WHITE
shot desktop-2 "moritelda.exe --goto 2: desktop 2, still empty"

request 0 --goto 1
wait_until "desktop 1" shows 600 480 $WHITE
shot back-on-desktop-1 "moritelda.exe --goto 1: back on desktop 1, with its three windows"
drawn_in_order "$SHOTS/3-back-on-desktop-1.png"

request 0 --move 3
wait_until "Mail to leave" shows_not 600 480 $WHITE
shot mail-sent-to-3 "moritelda.exe --move 3: Mail, the foreground window, went to desktop 3; desktop 1 keeps the other two"

request 0 --goto 3
wait_until "desktop 3" shows 600 480 $WHITE
request 3 --current
shot desktop-3 "moritelda.exe --goto 3: desktop 3 with Mail"
log "the screenshots are in $SHOTS"
