#!/usr/bin/env bash
# Takes the README's pictures again: runs the end-to-end cases that show the
# switchers and the settings pages under Wine, each saving what the user sees
# at its moment into docs/ (tests/wine/harness.h, Screenshot).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

ensure_packages
build_windows64

start_wine_session
export MORITELDA_SCREENSHOTS="$ROOT/docs"
log "screenshots into $MORITELDA_SCREENSHOTS"
ctest --test-dir "$BUILD/win64" --output-on-failure --timeout 120 \
    -R 'SkinSwitcher.Floating|TrayIcon|SettingsWindow|AssignmentPage|HotkeyPage.CtrlAlt|MoveHotkeys.TheNewRows|AboutPage|InLanguage.AFirstRun.*/English'
