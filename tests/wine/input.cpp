/*
 * Drives real mouse input on the host display through xdotool, converting window-relative points
 * to screen coordinates first. Clicks on window centres, close boxes, list lines and tabs all
 * funnel into ClickAt; ClickTab also waits for the tab control to report the new selection.
 */
#include "input.h"

#include "processes.h"
#include "remote_controls.h"

#include <cstdio>

#include <commctrl.h>

namespace harness {

bool ClickAt(int x, int y, int button) {
    char command[128];
    std::snprintf(command, sizeof command, "xdotool mousemove %d %d click %d", x, y, button);
    return RunHostCommand(command);
}

bool ClickInWindow(HWND window, int x, int y, int button) {
    POINT point = {x, y};
    ClientToScreen(window, &point);
    return ClickAt(point.x, point.y, button);
}

bool ClickCentre(HWND window) {
    RECT rect = {};
    GetClientRect(window, &rect);
    return ClickInWindow(window, rect.right / 2, rect.bottom / 2);
}

bool ClickCloseBox(HWND window) {
    RECT rect = {};
    GetWindowRect(window, &rect);
    // Aims at the middle of the rightmost caption button: the window's right edge, less the dialog
    // frame, less half a button width, less one pixel.
    const int x = rect.right - GetSystemMetrics(SM_CXDLGFRAME) - GetSystemMetrics(SM_CXSIZE) / 2 - 1;
    const int y = rect.top + GetSystemMetrics(SM_CYDLGFRAME) + GetSystemMetrics(SM_CYCAPTION) / 2;
    return ClickAt(x, y);
}

bool ClickListLine(HWND list, int position) {
    const int height = static_cast<int>(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0));
    // Targets the vertical middle of a row, 20 pixels in: row 3 with height 16 gives y = 56.
    return ClickInWindow(list, 20, position * height + height / 2);
}

bool ClickTab(HWND settings, int index) {
    const HWND tabs = FindControl(settings, 0, WC_TABCONTROLA);
    RECT item = {};
    if (tabs == nullptr || !TabItemRect(tabs, index, item)) return false;
    if (!ClickInWindow(tabs, (item.left + item.right) / 2, (item.top + item.bottom) / 2)) return false;
    // Succeeds only once the tab control reports the clicked index as selected.
    return WaitUntil([&] { return SendMessageA(tabs, TCM_GETCURSEL, 0, 0) == index; }, 5000);
}

bool TurnWheelOver(HWND over, int button, int notches) {
    RECT rect = {};
    GetWindowRect(over, &rect);
    const int x = (rect.left + rect.right) / 2, y = (rect.top + rect.bottom) / 2;
    // The pause lets the pointer settle before the clicks, one per notch, 150 ms apart.
    return RunHostCommand("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) +
                          " sleep 0.3 click --repeat " + std::to_string(notches) + " --delay 150 " +
                          std::to_string(button));
}

}  // namespace harness
