#include "platform/window_class.h"

#include "platform/trace.h"

namespace moritelda {

bool RegisterWindowClass(const WNDCLASSEXA& windowClass) {
    if (RegisterClassExA(&windowClass) != 0) return true;
    if (GetLastError() == ERROR_CLASS_ALREADY_EXISTS) return true;
    // A class may be named by an atom instead of a text.
    const LPCSTR name = windowClass.lpszClassName;
    TraceFailure("RegisterClassExA", name != nullptr && !IS_INTRESOURCE(name) ? name : "");
    return false;
}

}  // namespace moritelda
