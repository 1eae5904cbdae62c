/*
 * Pure helpers: the Windows family from the reported version, the program directory cut from the
 * module path at its last separator, and the exit code of the message loop.
 */
#include "shell/shell_logic.h"

namespace moritelda {

OsKind OsKindFromVersion(std::uint32_t platformId, std::uint32_t major, std::uint32_t minor) {
    if (platformId != PLATFORM_WIN32_NT) return OsKindOther;
    // Version 5.0 gives OsKindOther; 5.1 and later 5.x give OsKindXp.
    if (major == 5) return minor >= 1 ? OsKindXp : OsKindOther;
    if (major == 6) return OsKindVista;
    return OsKindOther;
}

std::string ProgramDirFromModulePath(const std::string& modulePath) {
    // Either slash counts; a path with none gives an empty directory.
    const std::string::size_type lastSeparator = modulePath.find_last_of("\\/");
    if (lastSeparator == std::string::npos) return std::string();
    return modulePath.substr(0, lastSeparator);
}

int LoopExitCode(int lastGetMessage, std::uintptr_t quitWParam) {
    // Any nonzero answer, -1 among them, means no quit message arrived.
    if (lastGetMessage != 0) return 0;
    return static_cast<int>(quitWParam);
}

}  // namespace moritelda
