#!/usr/bin/env bash
# Measures one desktop switch of moritelda.exe under Wine with 10, 30, 60 and
# 120 task windows, with and without the minimize before each hide, against
# the least work of a switch with and without it (the design and the bare
# floor), with the windows of one program and of many, timing both the moment
# every window is in its state and moritelda's answer and counting the
# desktops that come back in their stacking order and with their active
# window; with the program's account of each phase and a switch with one hung
# window, and prints the tables. Arguments go to switch_bench.exe:
# [--rounds R] [--blocks B] [--hang N] [--hang-programs P] [--hang-windows W] [--hang-ms MS]
# [--hang-rounds K] [--hang-only] [--layout one|many|both] [--poll-pause MS] [--indicator] [--floating] [N...].
# The hang case makes P programs of W windows each stop answering for MS ms at
# once, as their windows leave and as they arrive (K switches each way; by
# default one program of one window, 3000 ms, 3 switches); --hang-only runs it
# alone, e.g. eight programs that hang for 4 s:
#   --hang 40 --hang-programs 8 --hang-windows 2 --hang-ms 4000 --hang-rounds 5 --rounds 5 --hang-only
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
# windows left hidden and the trials where a window hidden at the kill was
# named by no journal. With --gather after it, kills it in the middle of a
# gather instead (desktop 2's 60 hidden windows brought to desktop 1).
# Further arguments go to kill_bench.exe: [--gather] [--trials T] [--seed S].
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

# Draws the median switch of moritelda, with and without the minimize, and of
# both floors against N from the BENCH lines: one panel per layout of the task
# windows, the reply (until moritelda answers) solid, the state (until every
# window is in its state) dotted, the floors dashed. Lines without a layout
# (from before there were layouts) count as the layout "one".
plot_switch_times() {  # bench output, png
    local layout data title panels=0 script=""
    for layout in one many; do
        data="$BUILD/bench-switch-$layout.dat"
        # N, the replies of the four series, the states of the two program
        # series; a field that the line does not have is drawn as missing.
        awk -v layout="$layout" '
            $1 == "BENCH" {
                delete f
                for (i = 2; i <= NF; i++) { split($i, kv, "="); f[kv[1]] = kv[2] }
                if ((("layout" in f) ? f["layout"] : "one") != layout) next
                line = f["n"]
                split("moritelda_ms nominimize_ms design_floor_ms bare_floor_ms moritelda_state_ms nominimize_state_ms", keys, " ")
                for (k = 1; k <= 6; k++) line = line " " ((keys[k] in f) ? f[keys[k]] : "?")
                print line
            }' "$1" >"$data"
        [ -s "$data" ] || continue
        panels=$((panels + 1))
        title="one program, one thread"
        [ "$layout" = many ] && title="many programs: window i served by thread i mod 10"
        script+="set title \"$title\"
plot \"$data\" using 1:2 with linespoints lw 2 pt 7 lc rgb \"#1f5fbf\" title \"moritelda, reply\", \\
     \"$data\" using 1:6 with linespoints lw 1 pt 7 dt 3 lc rgb \"#1f5fbf\" title \"moritelda, state\", \\
     \"$data\" using 1:4 with linespoints lw 2 pt 6 dt 2 lc rgb \"#1f5fbf\" title \"design floor: read, minimize, hide, restore, restack, activate\", \\
     \"$data\" using 1:3 with linespoints lw 2 pt 5 lc rgb \"#d9771a\" title \"without minimize, reply\", \\
     \"$data\" using 1:7 with linespoints lw 1 pt 5 dt 3 lc rgb \"#d9771a\" title \"without minimize, state\", \\
     \"$data\" using 1:5 with linespoints lw 2 pt 4 dt 2 lc rgb \"#d9771a\" title \"bare floor: read, hide, show, restack, activate\"
"
    done
    [ "$panels" -gt 0 ] || return 0
    # Both panels on one scale, so that the layouts compare at a glance.
    local top
    top=$(cat "$BUILD"/bench-switch-one.dat "$BUILD"/bench-switch-many.dat 2>/dev/null |
        awk '{ for (i = 2; i <= NF; i++) if ($i != "?" && $i + 0 > m) m = $i + 0 } END { print m * 1.1 }')
    gnuplot <<PLOT
set terminal pngcairo size $((panels * 640)),520 font ",10"
set output "$2"
set datafile missing "?"
set xlabel "task windows (N)"
set ylabel "ms (median)"
set key top left
set grid
set yrange [0:$top]
set multiplot layout 1,$panels title "One desktop switch under Wine"
$script
unset multiplot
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
    log "kill in the middle of a $([ "${1:-}" = --gather ] && echo gather || echo switch) under Wine"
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
