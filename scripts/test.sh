#!/usr/bin/env bash
# Builds everything and runs every test: the native unit tests (under
# AddressSanitizer and UndefinedBehaviorSanitizer), a short fuzzing run of
# each fuzz target (scripts/fuzz.sh), the Windows-side tests and
# the end-to-end tests under Wine, and the 32-bit Windows build, whose programs
# must import only what Windows 2000 has; makes the release archives
# (scripts/package.sh). Exits non-zero on any failure.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

ensure_packages

configure_and_build native -DMORITELDA_SANITIZE=ON
log "native tests"
ctest --test-dir "$BUILD/native" --output-on-failure -j "$JOBS"
# A short run of each fuzz target over the readers of the data files and the
# taskbar records; scripts/fuzz.sh runs them longer.
bash "$ROOT/scripts/fuzz.sh" 5

build_windows64
configure_and_build win32 -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-i686.cmake" -DMORITELDA_TESTS=OFF
log "imports of the 32-bit programs against Windows 2000"
bash "$ROOT/scripts/check_imports.sh" "$BUILD/win32/bin/moritelda.exe" "$BUILD/win32/bin/keywatch.exe"
bash "$ROOT/scripts/package.sh"  # the release archives; an end-to-end case starts the unpacked 64-bit program

start_wine_session
log "Windows-side and end-to-end tests under Wine"
# One case at a time: the cases share one screen, one taskbar and the
# program's single-instance mutex.
ctest --test-dir "$BUILD/win64" --output-on-failure --timeout 120
