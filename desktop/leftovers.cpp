#include "desktop/leftovers.h"

#include "desktop/taskbar.h"

namespace moritelda {

namespace {
constexpr int CLASS_NAME_BUFFER = 257;
constexpr int TITLE_BUFFER = 260;
}  // namespace

bool HasTaskShape(const LeftoverShape& shape) {
    TaskbarCandidate candidate;
    candidate.visible = true;  // as it would be once shown
    candidate.exStyle = shape.exStyle;
    candidate.owned = shape.owned;
    candidate.title = shape.title;
    // No rule of size: older programs keep their taskbar button on an
    // application window of 0 x 0, which the taskbar walk hides as any task.
    return ShowsOnTaskbar(candidate);
}

bool IsSameWindow(WindowSystem& windows, const HiddenWindowEntry& entry) {
    const auto window = static_cast<WindowHandle>(entry.handle);
    return window != NO_WINDOW && windows.IsWindow(window) && windows.WindowProcessId(window) == entry.processId &&
           windows.ClassName(window, CLASS_NAME_BUFFER) == entry.className;
}

bool IsLeftoverToShow(WindowSystem& windows, const HiddenWindowEntry& entry) {
    if (!IsSameWindow(windows, entry)) return false;
    const auto window = static_cast<WindowHandle>(entry.handle);
    LeftoverShape shape;
    shape.exStyle = windows.ExtendedStyle(window);
    shape.owned = windows.Owner(window) != NO_WINDOW;
    shape.title = windows.WindowTitle(window, TITLE_BUFFER);
    PlacementRecord placement{};
    placement.length = PLACEMENT_LENGTH;
    if (!windows.GetPlacement(window, placement)) return false;
    shape.normalPosition = placement.normalPosition;
    return HasTaskShape(shape);
}

}  // namespace moritelda
