# Cross build for 64-bit Windows; the programs and tests run here under Wine.
#
# The -posix compilers: GoogleTest needs their threads, and the whole build
# uses one runtime.
set(MINGW_PREFIX x86_64-w64-mingw32)
set(MINGW_THREADS posix)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/lib/wine/wine64)
