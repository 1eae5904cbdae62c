#include "shell.h"

#include "pixels.h"
#include "processes.h"
#include "remote_controls.h"

#include <gtest/gtest.h>
#include <shellapi.h>

namespace harness {

std::vector<HWND> ShownMenus() {
    std::vector<HWND> menus;
    for (HWND menu = FindWindowExA(nullptr, nullptr, "#32768", nullptr); menu != nullptr;
         menu = FindWindowExA(nullptr, menu, "#32768", nullptr)) {
        if (IsWindowVisible(menu)) menus.push_back(menu);
    }
    return menus;
}

std::string TrayTip() {
    DWORD shell = 0;
    GetWindowThreadProcessId(FindWindowA("Shell_TrayWnd", ""), &shell);
    for (const TipTool& tool : TipToolsOfProcess(shell)) {
        if (tool.text.rfind("moritelda", 0) == 0) return tool.text;
    }
    return "(no tip)";
}

POINT IconPoint() { return POINT{GetSystemMetrics(SM_CXSCREEN) - 10, GetSystemMetrics(SM_CYSCREEN) - 10}; }

// The tray icon's menu, opened by a real right click on the icon; drawn in
// full before it is returned, with the pointer gone from the icon, whose tip
// would cover the menu's last item.
HWND OpenTrayMenu() {
    for (int attempt = 0; attempt < 3 && ShownMenus().empty(); ++attempt) {
        RunHostCommand("xdotool mousemove 640 400 sleep 0.2 mousemove " + std::to_string(IconPoint().x) + " " +
                       std::to_string(IconPoint().y) + " click 3");
        WaitUntil([] { return !ShownMenus().empty(); }, 3000);
    }
    if (ShownMenus().size() != 1) return nullptr;
    RunHostCommand("xdotool mousemove 640 400");
    Sleep(600);
    return ShownMenus()[0];
}

bool CloseMenus() {
    RunHostCommand("xdotool key Escape sleep 0.1 key Escape");
    return WaitUntil([] { return ShownMenus().empty(); }, 3000);
}

HWND OpenListFromTray() {
    for (int attempt = 0; attempt < 3 && ShownMenus().empty(); ++attempt) {
        const POINT icon = IconPoint();
        RunHostCommand("xdotool mousemove 640 400 sleep 0.2 mousemove " + std::to_string(icon.x) + " " +
                       std::to_string(icon.y) + " click 3");
        WaitUntil([] { return !ShownMenus().empty(); }, 3000);
    }
    if (ShownMenus().size() != 1) {
        ADD_FAILURE() << ShownMenus().size() << " menus shown after the right clicks on the icon";
        return nullptr;
    }
    RECT trayMenu = {};
    GetWindowRect(ShownMenus()[0], &trayMenu);
    RunHostCommand("xdotool key Down Down Down Return");
    // The list is another menu (its window may be the same one reused).
    HWND list = nullptr;
    WaitUntil(
        [&] {
            for (HWND shown : ShownMenus()) {
                RECT box = {};
                GetWindowRect(shown, &box);
                if (box.bottom - box.top != trayMenu.bottom - trayMenu.top || box.left != trayMenu.left) list = shown;
            }
            return list != nullptr;
        },
        5000);
    // Drawn in full before it is read.
    Sleep(300);
    return list;
}

std::vector<int> ListHeadingBottoms(HWND list) {
    RECT box = {};
    GetWindowRect(list, &box);
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    std::vector<int> bottoms;
    const HDC screen = GetDC(nullptr);
    bool inLine = false;
    for (int y = box.top + 1; y < box.bottom; ++y) {
        const bool here = GetPixel(screen, box.left + 5, y) == shadow;
        if (here && !inLine && bottoms.size() < 4) bottoms.push_back(y);
        inLine = here;
    }
    ReleaseDC(nullptr, screen);
    return bottoms;
}

HWND ShownMenu() {
    for (HWND menu = FindWindowExA(nullptr, nullptr, "#32768", nullptr); menu != nullptr;
         menu = FindWindowExA(nullptr, menu, "#32768", nullptr)) {
        if (IsWindowVisible(menu)) return menu;
    }
    return nullptr;
}

bool IconPresent(HWND trayWindow) {
    NOTIFYICONDATAA data = {};
    data.cbSize = NOTIFYICONDATAA_V1_SIZE;
    data.hWnd = trayWindow;
    data.uID = 1;
    return Shell_NotifyIconA(NIM_MODIFY, &data) != FALSE;
}

int IconDesktop() {
    const POINT p = IconPoint();
    const ScreenPixels icon(p.x - 14, p.y - 14, 24, 24);
    struct Digit {
        COLORREF colour;
        int desktop;
    };
    const Digit digits[] = {{RGB(255, 0, 0), 1}, {RGB(0, 255, 0), 2}, {RGB(128, 0, 128), 3}, {RGB(255, 255, 0), 4}};
    int found = 0;
    for (const Digit& d : digits) {
        if (icon.Count(0, 0, 23, 23, d.colour) > 0) {
            if (found != 0) return -1;
            found = d.desktop;
        }
    }
    return found;
}

bool ChooseFromMenu(const char* keys) {
    // From elsewhere, so that the icon sees the pointer arrive. On a busy
    // machine Wine's tray sometimes drops a press that comes right after the
    // last menu closed; the user would press again, and so does the test.
    for (int attempt = 0; attempt < 3 && ShownMenu() == nullptr; ++attempt) {
        if (!RunHostCommand("xdotool mousemove 640 400 sleep 0.2 mousemove " + std::to_string(IconPoint().x) + " " +
                            std::to_string(IconPoint().y) + " click 3"))
            return false;
        WaitUntil([] { return ShownMenu() != nullptr; }, 3000);
    }
    if (ShownMenu() == nullptr) return false;
    return RunHostCommand(std::string("xdotool key ") + keys);
}

}  // namespace harness
