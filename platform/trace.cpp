#include "platform/trace.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace moritelda {

std::string TraceLine(const char* what, unsigned long error, const std::string& detail) {
    std::string line = "moritelda: ";
    line += what != nullptr ? what : "?";
    line += " failed (error " + std::to_string(error) + ")";
    if (!detail.empty()) line += ": " + detail;
    return line;
}

#ifdef _WIN32

void TraceFailure(const char* what) { TraceFailure(what, std::string()); }

void TraceFailure(const char* what, const std::string& detail) {
    // Read before anything else can set it, and set again afterwards: the
    // caller may still look at it.
    const DWORD error = GetLastError();
    TraceError(what, error, detail);
    SetLastError(error);
}

void TraceError(const char* what, unsigned long error, const std::string& detail) {
    const DWORD lastError = GetLastError();
    const std::string line = TraceLine(what, error, detail) + "\n";
    OutputDebugStringA(line.c_str());
    SetLastError(lastError);
}

#endif

}  // namespace moritelda
