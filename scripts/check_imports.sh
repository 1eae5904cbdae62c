#!/usr/bin/env bash
# Checks that 32-bit Windows programs import only functions that Windows 2000
# has, so that they load there: a program that imports a function its system
# lacks is refused by the loader before it runs a single line.
#
#     scripts/check_imports.sh program.exe...
#
# The allowed functions are listed in scripts/win2000-imports.txt (or in the
# file named by MORITELDA_IMPORT_LIST). Prints every import that is not listed,
# naming the program, the DLL and the function, and exits 1 if there is any.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
list=${MORITELDA_IMPORT_LIST:-$here/win2000-imports.txt}

objdump=""
for candidate in i686-w64-mingw32-objdump x86_64-w64-mingw32-objdump; do
    if command -v "$candidate" >/dev/null 2>&1; then objdump=$candidate; break; fi
done
[ -n "$objdump" ] || { echo "check_imports: no MinGW-w64 objdump found" >&2; exit 2; }
[ $# -gt 0 ] || { echo "usage: $0 program.exe..." >&2; exit 2; }
[ -r "$list" ] || { echo "check_imports: cannot read the list $list" >&2; exit 2; }

status=0
for program in "$@"; do
    name=$(basename "$program")
    if [ ! -f "$program" ]; then
        echo "check_imports: $program: no such file" >&2
        status=1
        continue
    fi
    # The list is for 32-bit x86 programs; a 64-bit one has other DLLs.
    if ! "$objdump" -f "$program" 2>/dev/null | grep -q 'file format pei-i386'; then
        echo "check_imports: $name is not a 32-bit Windows program" >&2
        status=1
        continue
    fi
    # One "dll function" line per import; the DLL name in lower case, an
    # import by ordinal as "#N".
    imports=$("$objdump" -p "$program" | awk '
        /^The Import Tables/ { inside = 1; next }
        inside && /^[A-Z]/ { inside = 0 }
        !inside { next }
        /^\tDLL Name: / { dll = tolower($3); next }
        dll != "" && /^\t[0-9a-fA-F]+\t +[0-9]+ +[^ ]/ {
            if ($3 == "<none>") print dll, "#" $2; else print dll, $3
        }')
    if [ -z "$imports" ]; then
        echo "check_imports: found no imports in $name; cannot check it" >&2
        status=1
        continue
    fi
    forbidden=$(awk '
        NR == FNR { if ($0 !~ /^[ \t]*(#|$)/) allowed[tolower($1) " " $2] = 1; next }
        !(($1 " " $2) in allowed)' "$list" - <<<"$imports")
    if [ -n "$forbidden" ]; then
        while read -r dll function; do
            echo "check_imports: $name imports $function from $dll, which Windows 2000 lacks" \
                 "(not in $(basename "$list"))" >&2
        done <<<"$forbidden"
        status=1
    else
        echo "check_imports: $name: all $(wc -l <<<"$imports") imports are in Windows 2000"
    fi
done
exit $status
