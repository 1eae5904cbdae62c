#include "desktop/leftovers.h"

namespace moritelda {

namespace {
constexpr int CLASS_NAME_BUFFER = 257;
}  // namespace

int ShowLeftoverWindows(WindowSystem& windows, const std::vector<HiddenWindowEntry>& entries) {
    int shown = 0;
    for (const HiddenWindowEntry& entry : entries) {
        const auto window = static_cast<WindowHandle>(entry.handle);
        if (window == NO_WINDOW || !windows.IsWindow(window)) continue;
        if (windows.WindowProcessId(window) != entry.processId) continue;
        if (windows.ClassName(window, CLASS_NAME_BUFFER) != entry.className) continue;
        // A window on screen was shown by its program or by the user since.
        if (windows.IsWindowVisible(window)) continue;
        if (!windows.IsResponding(window)) continue;
        windows.ShowWindow(window, SHOW_SHOW);
        ++shown;
    }
    return shown;
}

}  // namespace moritelda
