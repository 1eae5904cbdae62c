#!/usr/bin/env bash
# Takes the README's pictures again: runs the end-to-end cases that show the
# switchers, the notice, the settings pages and the window list under Wine,
# each saving the whole screen at its moment (tests/wine/harness.h,
# Screenshot), and crops each to what it is about into docs/. A picture whose
# case did not take it keeps its old file.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

ensure_packages
build_windows64

SHOTS="$BUILD/screenshots"
rm -rf "$SHOTS"
mkdir -p "$SHOTS"
start_wine_session
export MORITELDA_SCREENSHOTS="$SHOTS"
log "screenshots into $MORITELDA_SCREENSHOTS"
status=0
ctest --test-dir "$BUILD/win64" --output-on-failure --timeout 120 \
    -R 'DesktopNames|SettingsWindow|AssignmentPage|HotkeyPage.CtrlAlt|MoveHotkeys.TheNewRows|AboutPage|InLanguage.AFirstRun.*/English|WindowList.FromTheTrayMenu.*/ja|SwitchIndicator.OffByDefault|SettingsAtDpi.*/At144|WindowListAtDpi.*/At144|WindowCalls.LeftWhere' \
    || status=$?

# Each picture of the README, from the shot of the same name unless another
# is given, and how it is cropped (scripts/crop_picture.py): the window
# around a point with a margin of the desktop (the floating switcher's wide
# enough for the tip of the cell under the pointer), or the corner of the
# screen where the notification icons sit, with the icon's menu open above
# them. The settings window and the floating
# switcher open at the top left, the notice in the middle of the screen; the
# window list opens over the notification icon that it was opened from, which
# the picture keeps.
PICTURES=(
    "display-type-2       -                          window 10 10 50"
    "display-type-3       -                          corner 200 180"
    "first-run-notice-en  -                          window 640 400 16"
    "settings-tasks       -                          window 10 10 0"
    "settings-rules       -                          window 10 10 0"
    "settings-display     settings-display-names     window 10 10 0"
    "settings-display-en  settings-display-names-en  window 10 10 0"
    "settings-hotkeys     -                          window 10 10 0"
    "settings-hotkeys-en  -                          window 10 10 0"
    "settings-hotkeys-144 -                          window 10 10 0"
    "settings-about       -                          window 10 10 0"
    "window-list          window-list-ja             window -40 -60 16"
    "window-list-144      -                          window -40 -60 16"
    "switch-indicator     -                          window 640 390 16"
    "calling-cell         -                          window 10 10 16 100 57"
)
for entry in "${PICTURES[@]}"; do
    read -r name shot how <<<"$entry"
    [ "$shot" = - ] && shot=$name
    if [ ! -f "$SHOTS/$shot.png" ]; then
        log "no shot $shot.png: docs/$name.png stays as it was"
        status=1
        continue
    fi
    # shellcheck disable=SC2086  # the crop and its numbers, as separate words
    python3 "$ROOT/scripts/crop_picture.py" "$SHOTS/$shot.png" "$ROOT/docs/$name.png" $how || status=1
done
log "pictures in $ROOT/docs"
exit $status
