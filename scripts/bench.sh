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
# windows, one of whose programs hangs, then opens and closes it 1000 times
# with every task answering and prints moritelda's private memory before and
# after, and per open. Further arguments go to settings_bench.exe:
# [--rounds R] [--opens K] [--tasks N].
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

# Draws the median switch time and the floor against N from the BENCH lines.
plot_switch_times() {  # bench output, png
    local data="$BUILD/bench-switch.dat"
    sed -n 's/^BENCH n=\([0-9]*\) .*switch_median_ms=\([0-9.]*\) floor_median_ms=\([0-9.]*\).*/\1 \2 \3/p' "$1" >"$data"
    [ -s "$data" ] || return 0
    gnuplot <<PLOT
set terminal png size 800,500 font ",11"
set output "$2"
set title "One desktop switch under Wine (median)"
set xlabel "task windows (N)"
set ylabel "ms"
set key top left
set grid
plot "$data" using 1:2 with linespoints lw 2 pt 7 title "moritelda", \\
     "$data" using 1:3 with linespoints lw 2 pt 5 title "floor: hide, show, restack"
PLOT
}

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
    "$WINE" "$BUILD/win64/bin/switch_bench.exe" "$@" | tee "$BUILD/bench.txt"
    plot_switch_times "$BUILD/bench.txt" "$BUILD/bench-switch.png"
    log "plot of the median switch against N: $BUILD/bench-switch.png"
fi
log "bench.sh took $((SECONDS - started)) s in all"
