#!/usr/bin/env bash
# Makes the portable release archives:
#
#     build/packages/moritelda-<version>-win64.zip
#     build/packages/moritelda-<version>-win32.zip
#
# each with one folder holding moritelda.exe, keywatch.exe, README.txt and
# LICENSE.txt. The programs are release builds, without the test builds'
# crash hook: the 64-bit ones come from a tree of their own with the tests off
# (build/win64-release), the 32-bit ones from build/win32, which never has
# tests. The version is the one of resources/version.h. Each archive's list
# of files is checked, and the 64-bit one is unpacked to
# build/packages/unpacked-win64 for the end-to-end test that starts it.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

fail() { log "package: $*"; exit 1; }

VERSION=$(sed -n 's/^#define MORITELDA_VERSION_TEXT *"\([0-9.]*\)".*/\1/p' "$ROOT/resources/version.h")
[[ $VERSION =~ ^[0-9]+\.[0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "no version in resources/version.h"

BUILD_TARGETS="moritelda keywatch" configure_and_build win64-release \
    -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-x86_64.cmake" -DMORITELDA_TESTS=OFF
if [ ! -f "$BUILD/win32/bin/moritelda.exe" ] || [ ! -f "$BUILD/win32/bin/keywatch.exe" ]; then
    BUILD_TARGETS="moritelda keywatch" configure_and_build win32 \
        -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-i686.cmake" -DMORITELDA_TESTS=OFF
fi

OUT="$BUILD/packages"
STAGE="$OUT/stage"
rm -rf "$STAGE" "$OUT/unpacked-win64"
mkdir -p "$STAGE"

# The files carry the time of the last commit, so that the same sources give
# the same archives.
stamp=$(git -C "$ROOT" log -1 --format=%cd --date=format:%Y%m%d%H%M.%S 2>/dev/null || true)

# Windows' own editors want CRLF line ends; the byte order mark tells them
# that README.txt, which names the Japanese texts too, is UTF-8.
as_windows_text() {  # source, target, [with_bom]
    { [ -n "${3:-}" ] && printf '\357\273\277'; sed 's/\r*$/\r/' "$1"; } >"$2"
}

EXPECTED_FILES="LICENSE.txt README.txt keywatch.exe moritelda.exe"

package() {  # arch (win64, win32), build tree, strip tool
    local arch=$1 tree=$2 strip=$3
    local name="moritelda-$VERSION-$arch"
    local folder="$STAGE/$name" zip="$OUT/$name.zip"
    mkdir -p "$folder"
    local program
    for program in moritelda.exe keywatch.exe; do
        [ -f "$tree/bin/$program" ] || fail "$tree/bin/$program was not built"
        # The trees keep their debugging information; the users get none.
        "$strip" --strip-debug -o "$folder/$program" "$tree/bin/$program"
    done
    # A test build answers a registered message by crashing on purpose; no
    # such program may be shipped.
    if grep -q MORITELDA_TEST_CRASH "$folder/moritelda.exe"; then
        fail "$tree/bin/moritelda.exe is a test build"
    fi
    sed -e "s/@VERSION@/$VERSION/" -e "s/@ARCH@/$arch/" "$ROOT/packaging/README.txt" >"$folder/README.unix"
    as_windows_text "$folder/README.unix" "$folder/README.txt" bom
    rm "$folder/README.unix"
    as_windows_text "$ROOT/LICENSE" "$folder/LICENSE.txt"
    [ -n "$stamp" ] && touch -t "$stamp" "$folder" "$folder"/*
    rm -f "$zip"
    (cd "$STAGE" && zip -q -X -r "$zip" "$name")

    # The archive holds exactly the folder and its four files.
    local listed expected
    listed=$(unzip -Z1 "$zip" | sort)
    expected=$(printf '%s/\n' "$name"; for f in $EXPECTED_FILES; do printf '%s/%s\n' "$name" "$f"; done)
    expected=$(sort <<<"$expected")
    if [ "$listed" != "$expected" ]; then
        printf 'package: %s holds\n%s\ninstead of\n%s\n' "$zip" "$listed" "$expected" >&2
        exit 1
    fi
    unzip -tq "$zip" >/dev/null || fail "$zip does not test clean"
    if [ "$arch" = win32 ]; then
        bash "$ROOT/scripts/check_imports.sh" "$folder/moritelda.exe" "$folder/keywatch.exe" >/dev/null
    fi
    log "$(basename "$zip"):"
    unzip -l "$zip" >&2
}

package win64 "$BUILD/win64-release" x86_64-w64-mingw32-strip
package win32 "$BUILD/win32" i686-w64-mingw32-strip

# The 64-bit programs as a user unpacks them, for the end-to-end test.
unzip -q "$OUT/moritelda-$VERSION-win64.zip" -d "$OUT/unpacked-win64"
rm -rf "$STAGE"
