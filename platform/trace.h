// A trace of the system's calls that failed. The program goes on as it
// would have, but a debugger or a viewer of debug output sees what failed and
// why: "moritelda: <what> failed (error N)", N being the call's error code.
#pragma once

#include <string>

namespace moritelda {

// The line a failure is traced with (without its line end); detail, when not
// empty, follows after a colon (the file or key it was about).
std::string TraceLine(const char* what, unsigned long error, const std::string& detail = std::string());

#ifdef _WIN32
// Traces the failure of the call named what with the caller's last error,
// which it leaves as it found it, so that the caller can still decide by it.
void TraceFailure(const char* what);
void TraceFailure(const char* what, const std::string& detail);
// For the calls that answer their error instead of setting it (the registry).
void TraceError(const char* what, unsigned long error, const std::string& detail = std::string());
#endif

}  // namespace moritelda
