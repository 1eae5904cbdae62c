// The shell's pure decisions: where the program lives, which Windows family
// it runs on, and the exit code of the run. No platform types, so that they
// are tested natively.
#pragma once

#include <cstdint>
#include <string>

#include "desktop/os_kind.h"

namespace moritelda {

constexpr std::uint32_t PLATFORM_WIN32_NT = 2;

// The Windows family from the version that the system reports.
OsKind OsKindFromVersion(std::uint32_t platformId, std::uint32_t major, std::uint32_t minor);

// The program's directory from the full path of its own module, without a
// trailing backslash ("C:\x.exe" gives "C:"). The data files are opened
// relative to it, so it must be right whatever the path holds: blanks, quotes
// on the command line, or more than 255 bytes.
std::string ProgramDirFromModulePath(const std::string& modulePath);

// The program's exit code from the last answer of GetMessage and the wParam
// of the quit message. An answer of -1 (the loop failed) delivered no
// message at all: the program then ends with 0, as every quit request does.
int LoopExitCode(int lastGetMessage, std::uintptr_t quitWParam);

}  // namespace moritelda
