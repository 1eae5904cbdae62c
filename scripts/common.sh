# Shared set-up of the README's commands: packages, builds, and a private Wine
# session (its own X display, its own Wine prefix) that is ended by process id.
# Sourced by every script here.

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD="${MORITELDA_BUILD:-$ROOT/build}"
WINE=/usr/lib/wine/wine64
JOBS=$(nproc 2>/dev/null || echo 2)

PACKAGES="cmake make g++ python3 googletest g++-mingw-w64-x86-64 g++-mingw-w64-i686 mingw-w64-tools
wine wine64 xvfb xdotool x11-utils imagemagick locales fonts-ipafont-gothic clang libclang-rt-14-dev gnuplot-nox zip unzip"

log() { printf '== %s\n' "$*" >&2; }

ensure_packages() {
    local missing=""
    for p in $PACKAGES; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing="$missing $p"
    done
    if [ -n "$missing" ]; then
        log "installing:$missing"
        export DEBIAN_FRONTEND=noninteractive
        apt-get update -q >/dev/null
        apt-get install -y -q --no-install-recommends $missing >/dev/null
    fi
    # Wine runs with a Japanese locale, so the ANSI code page is 932 and the
    # program's texts come out as its users see them; the English cases start
    # the program under an American locale (code page 1252).
    local locale_name missing_locales=""
    for locale_name in ja_JP en_US; do
        locale -a 2>/dev/null | grep -qi "^$locale_name\.utf8\$" && continue
        missing_locales="$missing_locales $locale_name.UTF-8"
        sed -i "s/^# *$locale_name.UTF-8 UTF-8/$locale_name.UTF-8 UTF-8/" /etc/locale.gen
        grep -q "^$locale_name.UTF-8 UTF-8" /etc/locale.gen || echo "$locale_name.UTF-8 UTF-8" >> /etc/locale.gen
    done
    if [ -n "$missing_locales" ]; then
        log "enabling the locales:$missing_locales"
        locale-gen >/dev/null
    fi
}

# Configures and builds one tree; BUILD_TARGETS, when set, limits the build to
# those targets.
configure_and_build() {  # name, extra cmake arguments...
    local name=$1; shift
    log "building $name"
    mkdir -p "$BUILD"
    # A tree configures its compilers once and keeps them in its cache; when
    # its arguments or the toolchain files change (another compiler), it is
    # configured afresh.
    local stamp fresh=()
    stamp=$({ printf '%s\n' "$@"; cat "$ROOT"/cmake/*.cmake; } | cksum)
    if [ -f "$BUILD/$name/CMakeCache.txt" ] && [ "$(cat "$BUILD/$name/.toolchain-stamp" 2>/dev/null)" != "$stamp" ]; then
        fresh=(--fresh)
    fi
    cmake "${fresh[@]}" -S "$ROOT" -B "$BUILD/$name" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >"$BUILD/$name.configure.log" 2>&1 \
        || { cat "$BUILD/$name.configure.log"; return 1; }
    echo "$stamp" >"$BUILD/$name/.toolchain-stamp"
    local targets=()
    [ -n "${BUILD_TARGETS:-}" ] && targets=(--target $BUILD_TARGETS)
    cmake --build "$BUILD/$name" -j "$JOBS" "${targets[@]}" >"$BUILD/$name.build.log" 2>&1 \
        || { tail -n 60 "$BUILD/$name.build.log"; return 1; }
}

build_windows64() {
    configure_and_build win64 -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-x86_64.cmake" -DMORITELDA_TESTS=ON "$@"
}

# --- the Wine session -------------------------------------------------------

WINE_PIDS=()
XVFB_PID=""
PREFIX_ROOT=/tmp/moritelda-wine

# The start time of a live process in clock ticks since boot (field 22 of its
# stat file); empty when there is no such process or it has ended and only
# awaits its parent (a zombie). With the process id it names one process for
# good: an id alone may be given to another process later.
process_start() {  # pid
    local stat fields
    stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 0
    # The fields after the command name, which is in parentheses and may hold
    # spaces: the state (field 3) first.
    read -r -a fields <<<"${stat##*") "}"
    [ "${fields[0]:-Z}" != Z ] || return 0
    echo "${fields[19]:-}"
}

# Removes the Wine prefixes of runs that were killed before they could clean
# up. Each prefix carries its owner, the shell of the run that made it, in its
# name (PREFIX_ROOT.PID-START.XXXXXX); a prefix whose owner is still running is
# left alone. The Wine processes of a dead run's prefix are ended through its
# own wineserver and its Xvfb by the process id it recorded, before the prefix
# goes.
remove_stale_prefixes() {
    local dir pid start xvfb_pid xvfb_start
    for dir in "$PREFIX_ROOT".*; do
        [ -d "$dir" ] || continue
        # A name without an owner was not made by this harness: not ours to judge.
        [[ ${dir#"$PREFIX_ROOT".} =~ ^([0-9]+)-([0-9]+)\.[^.]+$ ]] || continue
        pid=${BASH_REMATCH[1]}
        start=${BASH_REMATCH[2]}
        [ "$(process_start "$pid")" = "$start" ] && continue
        log "removing the Wine prefix of a run that ended without cleaning up: $dir"
        WINEPREFIX=$dir wineserver -k >/dev/null 2>&1 || true
        if [ -f "$dir/.moritelda-xvfb" ] && read -r xvfb_pid xvfb_start <"$dir/.moritelda-xvfb" \
            && [ -n "$xvfb_start" ] && [ "$(process_start "$xvfb_pid")" = "$xvfb_start" ]; then
            kill "$xvfb_pid" 2>/dev/null || true
        fi
        rm -rf "$dir"
    done
}

# Starts a private Xvfb screen unless use_display is given, and a fresh Wine
# prefix whose programs run inside Wine's virtual desktop with its taskbar.
# The session ends with the calling script, also when it fails or is
# interrupted: every script that runs Wine starts it here and nowhere else.
start_wine_session() {  # [use_display]
    trap stop_wine_session EXIT
    trap "exit 130" INT
    trap "exit 143" TERM
    mkdir -p "$BUILD"
    remove_stale_prefixes
    export WINEPREFIX
    WINEPREFIX=$(mktemp -d "$PREFIX_ROOT.$$-$(process_start $$).XXXXXX")
    if [ -n "${1:-}" ]; then
        export DISPLAY=$1
    else
        # Xvfb picks a display number no other server holds and writes it to
        # the given descriptor once it accepts connections, so two runs never
        # race for one display.
        local display_file
        display_file=$(mktemp "$WINEPREFIX/.display.XXXXXX")
        Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$display_file" >"$BUILD/xvfb.log" 2>&1 &
        XVFB_PID=$!
        echo "$XVFB_PID $(process_start "$XVFB_PID")" >"$WINEPREFIX/.moritelda-xvfb"
        local number=""
        for _ in $(seq 100); do
            number=$(head -n 1 "$display_file")
            [ -n "$number" ] && break
            kill -0 "$XVFB_PID" 2>/dev/null || break
            sleep 0.1
        done
        rm -f "$display_file"
        if [ -z "$number" ]; then
            log "Xvfb did not start:"
            cat "$BUILD/xvfb.log" >&2
            return 1
        fi
        export DISPLAY=":$number"
    fi
    export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8
    log "wine session: DISPLAY=$DISPLAY WINEPREFIX=$WINEPREFIX"
    "$WINE" wineboot -i >"$BUILD/wineboot.log" 2>&1
    "$WINE" reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d shell /f >/dev/null 2>&1
    "$WINE" reg add 'HKCU\Software\Wine\Explorer\Desktops' /v shell /d 1280x800 /f >/dev/null 2>&1
    # A persistent wineserver, warmed by one long-lived program, makes every
    # later program start in a fraction of a second.
    wineserver -p 2>/dev/null || true  # a server started by wineboot may be running already
    "$WINE" "$BUILD/win64/bin/wine_idle.exe" >/dev/null 2>&1 &
    WINE_PIDS+=($!)
    "$WINE" cmd /c exit >/dev/null 2>&1
}

# Ends everything the session started; keeps the exit status of the caller.
stop_wine_session() {
    local status=$?
    set +e
    [ -n "${WINEPREFIX:-}" ] || return $status
    wineserver -k >/dev/null 2>&1
    wineserver -w >/dev/null 2>&1
    local pid
    for pid in "${WINE_PIDS[@]}"; do kill "$pid" 2>/dev/null; done
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null
    case "$WINEPREFIX" in "$PREFIX_ROOT".*) rm -rf "$WINEPREFIX" ;; esac
    WINEPREFIX=""
    return $status
}
