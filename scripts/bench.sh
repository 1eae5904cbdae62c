#!/usr/bin/env bash
# Measures one desktop switch of moritelda.exe under Wine with 10, 30, 60 and
# 120 task windows against the bare hide/show/restack work, and the cost of
# its journal and hang checks, and prints the table. Arguments go to
# switch_bench.exe: [--rounds R] [N...].
#
# With --soak first, runs the soak instead: 1000 switches in a row with 100
# task windows on the four desktops, checking every switch and moritelda's
# objects and memory. Further arguments go to soak_bench.exe:
# [--switches K] [--tasks W] [--every E] [--seed S].
#
# With --settings, times the opening of the settings window with 120 task
# windows, one of whose programs hangs.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

started=$SECONDS
ensure_packages
mkdir -p "$BUILD"
build_windows64

trap stop_wine_session EXIT
trap "exit 130" INT
trap "exit 143" TERM
start_wine_session
if [ "${1:-}" = --soak ]; then
    shift
    log "soak under Wine"
    "$WINE" "$BUILD/win64/bin/soak_bench.exe" "$@"
elif [ "${1:-}" = --settings ]; then
    shift
    log "settings window benchmark under Wine"
    "$WINE" "$BUILD/win64/bin/settings_bench.exe" "$@"
else
    log "switch benchmark under Wine"
    "$WINE" "$BUILD/win64/bin/switch_bench.exe" "$@"
fi
log "bench.sh took $((SECONDS - started)) s in all"
