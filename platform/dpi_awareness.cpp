#include "platform/dpi_awareness.h"

#include <cstring>

namespace moritelda {

namespace {

// The awareness contexts of Windows 10 1607 on, which are handles with
// fixed values, and the awareness of Windows 8.1's shell core.
const HANDLE CONTEXT_PER_MONITOR_V2 = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-4));
const HANDLE CONTEXT_PER_MONITOR = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-3));
constexpr int PROCESS_PER_MONITOR_AWARE = 2;
constexpr int EFFECTIVE_DPI = 0;
constexpr UINT DEFAULT_DPI = 96;

using SetAwarenessContext = BOOL(WINAPI*)(HANDLE);
using SetAwareness = HRESULT(WINAPI*)(int);
using SetAware = BOOL(WINAPI*)();
using GetDpiForMonitorFunction = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);

template <typename Function>
Function Lookup(HMODULE module, const char* name) {
    return module == nullptr ? nullptr : reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// A library of the system, loaded by its full path: by a bare name the
// program's own directory, which its user can write to, is searched first.
// It stays loaded for the whole run.
HMODULE SystemLibrary(const char* name) {
    char path[MAX_PATH];
    const UINT directoryLength = GetSystemDirectoryA(path, MAX_PATH);
    const std::size_t nameLength = std::strlen(name);
    if (directoryLength == 0 || directoryLength + 1 + nameLength + 1 > MAX_PATH) return nullptr;
    path[directoryLength] = '\\';
    std::memcpy(path + directoryLength + 1, name, nameLength + 1);
    return LoadLibraryA(path);
}

HMODULE ShellCore() {
    static const HMODULE library = SystemLibrary("shcore.dll");
    return library;
}

}  // namespace

void BecomeDpiAware() {
    // A call refused because the awareness is set already (by the manifest)
    // ends the search: the awareness of a process is set once.
    const HMODULE user = GetModuleHandleA("user32.dll");
    if (const auto setContext = Lookup<SetAwarenessContext>(user, "SetProcessDpiAwarenessContext")) {
        if (setContext(CONTEXT_PER_MONITOR_V2)) return;
        if (GetLastError() == ERROR_ACCESS_DENIED) return;
        // Windows 10 before 1703 knows contexts, but not the second version.
        if (setContext(CONTEXT_PER_MONITOR) || GetLastError() == ERROR_ACCESS_DENIED) return;
    }
    if (const auto setAwareness = Lookup<SetAwareness>(ShellCore(), "SetProcessDpiAwareness")) {
        const HRESULT result = setAwareness(PROCESS_PER_MONITOR_AWARE);
        if (result == S_OK || result == E_ACCESSDENIED) return;
    }
    if (const auto setAware = Lookup<SetAware>(user, "SetProcessDPIAware")) setAware();
}

UINT SystemDpi() {
    static const UINT dpi = [] {
        const HDC screen = GetDC(nullptr);
        if (screen == nullptr) return DEFAULT_DPI;
        const int pixels = GetDeviceCaps(screen, LOGPIXELSY);
        ReleaseDC(nullptr, screen);
        return pixels > 0 ? static_cast<UINT>(pixels) : DEFAULT_DPI;
    }();
    return dpi;
}

int ScaledForDpi(int length, UINT dpi) {
    // Rounded to the nearest pixel, halves away from zero: a place left of
    // or above the origin scales as its mirror image does.
    const long long scaled = static_cast<long long>(length) * dpi;
    const long long half = DEFAULT_DPI / 2;
    return static_cast<int>((scaled >= 0 ? scaled + half : scaled - half) / static_cast<long long>(DEFAULT_DPI));
}

UINT MonitorDpi(HMONITOR monitor) {
    static const auto getDpi = Lookup<GetDpiForMonitorFunction>(ShellCore(), "GetDpiForMonitor");
    UINT x = 0, y = 0;
    if (getDpi != nullptr && monitor != nullptr && getDpi(monitor, EFFECTIVE_DPI, &x, &y) == S_OK && x != 0) return x;
    return SystemDpi();
}

}  // namespace moritelda
