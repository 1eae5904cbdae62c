# Cross build for 32-bit Windows (old systems); it is compiled here, not run,
# and has no tests.
#
# The -win32 compilers: the runtime of the -posix ones, linked statically,
# imports GetTickCount64 and AddVectoredExceptionHandler from kernel32, so the
# programs would not load on Windows 2000 or XP. scripts/check_imports.sh
# checks what the programs of this build import.
set(MINGW_PREFIX i686-w64-mingw32)
set(MINGW_THREADS win32)
set(CMAKE_SYSTEM_PROCESSOR i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
