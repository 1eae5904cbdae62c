#!/usr/bin/env bash
# Measures one desktop switch of moritelda.exe under Wine with 10, 30, 60 and
# 120 task windows, with and without the minimize before each hide, against
# the least work of a switch with and without it (the design and the bare
# floor), with the program's account of each phase and a switch with one hung
# window, and prints the tables. Arguments go to switch_bench.exe:
# [--rounds R] [--blocks B] [--hang N] [N...].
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
#
# With --kill, kills moritelda at a random moment of a switch with 120 task
# windows, starts it again at once and quits it, over and over, and counts the
# windows left hidden. Further arguments go to kill_bench.exe:
# [--trials T] [--seed S].
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

# Draws the median switch of moritelda, with and without the minimize, and of
# both floors against N, from the BENCH lines.
plot_switch_times() {  # bench output, png
    local data="$BUILD/bench-switch.dat"
    sed -n 's/^BENCH n=\([0-9]*\) .*moritelda_ms=\([0-9.]*\) nominimize_ms=\([0-9.]*\) design_floor_ms=\([0-9.]*\) bare_floor_ms=\([0-9.]*\) .*/\1 \2 \3 \4 \5/p' \
        "$1" >"$data"
    [ -s "$data" ] || return 0
    gnuplot <<PLOT
set terminal pngcairo size 800,500 font ",10"
set output "$2"
set title "One desktop switch under Wine (median)"
set xlabel "task windows (N)"
set ylabel "ms"
set key top left
set grid
# Each program series beside its floor: one colour, the floor dashed.
plot "$data" using 1:2 with linespoints lw 2 pt 7 lc rgb "#1f5fbf" title "moritelda", \\
     "$data" using 1:4 with linespoints lw 2 pt 6 dt 2 lc rgb "#1f5fbf" title "design floor: minimize, hide, restore, restack", \\
     "$data" using 1:3 with linespoints lw 2 pt 5 lc rgb "#d9771a" title "moritelda without minimize", \\
     "$data" using 1:5 with linespoints lw 2 pt 4 dt 2 lc rgb "#d9771a" title "bare floor: hide, show, restack"
PLOT
}

started=$SECONDS
ensure_packages
build_windows64

start_wine_session
if [ "${1:-}" = --soak ]; then
    shift
    log "soak under Wine"
    "$WINE" "$BUILD/win64/bin/soak_bench.exe" "$@"
elif [ "${1:-}" = --kill ]; then
    shift
    log "kill in the middle of a switch under Wine"
    "$WINE" "$BUILD/win64/bin/kill_bench.exe" "$@"
elif [ "${1:-}" = --settings ]; then
    shift
    log "settings window benchmark under Wine"
    "$WINE" "$BUILD/win64/bin/settings_bench.exe" "$@"
else
    log "switch benchmark under Wine"
    # The plot is drawn from what was measured even when a check failed; the
    # bench's exit code is the script's.
    status=0
    "$WINE" "$BUILD/win64/bin/switch_bench.exe" "$@" | tee "$BUILD/bench.txt" || status=$?
    plot_switch_times "$BUILD/bench.txt" "$BUILD/bench-switch.png"
    log "plot of the median switches against N: $BUILD/bench-switch.png"
    [ "$status" = 0 ] || { log "bench.sh: the switch benchmark failed ($status)"; exit "$status"; }
fi
log "bench.sh took $((SECONDS - started)) s in all"
