#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz with clang and runs each in turn.
#
#   scripts/fuzz.sh [seconds-per-target] [target...]
#
# Seconds default to 60; targets default to all of them (line_records,
# settings, position, rules, taskbar_records, journal). The build tree is
# $BUILD/fuzz (CMake option MORITELDA_FUZZ=ON, clang++). Each target starts
# from its seeds in tests/fuzz/corpus/<target>/, which stay as they are, and
# keeps the inputs it found interesting in $BUILD/fuzz-corpus/<target>/ for the
# next run.
#
# A finding is a crash, a sanitizer report (AddressSanitizer, UBSan, leaks), a
# failed expectation of the target, one input taking more than 10 s, or more
# than 2 GB of memory. Its input is kept in $BUILD/fuzz-findings/<target>/ and
# the log in $BUILD/fuzz-<target>.log; the other targets still run, and the
# script exits non-zero. Replay a kept input with
#   $BUILD/fuzz/bin/fuzz_<target> $BUILD/fuzz-findings/<target>/crash-...
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

ALL_TARGETS=(line_records settings position rules taskbar_records journal)

seconds=${1:-60}
[ $# -gt 0 ] && shift
if ! [[ $seconds =~ ^[1-9][0-9]*$ ]]; then
    echo "usage: scripts/fuzz.sh [seconds-per-target] [target...]" >&2
    exit 2
fi
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=("${ALL_TARGETS[@]}")

ensure_packages
configure_and_build fuzz -DMORITELDA_FUZZ=ON -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++

status=0
for target in "${targets[@]}"; do
    program="$BUILD/fuzz/bin/fuzz_$target"
    seeds="$ROOT/tests/fuzz/corpus/$target"
    if [ ! -x "$program" ] || [ ! -d "$seeds" ]; then
        log "no fuzz target '$target' (known: ${ALL_TARGETS[*]})"
        status=1
        continue
    fi
    corpus="$BUILD/fuzz-corpus/$target"
    findings="$BUILD/fuzz-findings/$target"
    logfile="$BUILD/fuzz-$target.log"
    mkdir -p "$corpus" "$findings"
    log "fuzzing $target for ${seconds} s"
    # New inputs go to the first folder; the seeds are only read.
    if "$program" "$corpus" "$seeds" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$findings/" >"$logfile" 2>&1; then
        outcome="no finding"
    else
        outcome="FINDING"
        status=1
    fi
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$logfile" | tail -n 1)
    coverage=$(grep -o 'cov: [0-9]* ft: [0-9]*' "$logfile" | tail -n 1 || true)
    log "$target: ${runs:-?} runs, ${coverage:-no coverage line}, $outcome"
    if [ "$outcome" = FINDING ]; then
        tail -n 40 "$logfile" >&2
        log "$target: input kept in $findings/, log in $logfile"
    fi
done
exit $status
