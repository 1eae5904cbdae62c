// moritelda.exe under Wine when the screen gets smaller while a desktop's
// windows are hidden (a monitor unplugged, a laptop taken off its dock, a
// remote session with a smaller screen): on return every window of that
// desktop can be taken hold of with the mouse again, and one that still could
// keeps its exact place.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "harness.h"

using namespace harness;

namespace {

constexpr LPARAM NEXT = -1;
constexpr LPARAM PREVIOUS = -2;
// A display type without a first-run notice; its switcher adds no window.
const char QUIET_SETTINGS[] = "SetSkin 3,0\r\n";

RECT RectOf(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect;
}

bool SetScreen(int width, int height) {
    DEVMODEA mode{};
    mode.dmSize = sizeof mode;
    mode.dmPelsWidth = static_cast<DWORD>(width);
    mode.dmPelsHeight = static_cast<DWORD>(height);
    mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT;
    return ChangeDisplaySettingsA(&mode, 0) == DISP_CHANGE_SUCCESSFUL &&
           WaitUntil([&] { return GetSystemMetrics(SM_CXSCREEN) == width && GetSystemMetrics(SM_CYSCREEN) == height; },
                     5000);
}

// The screen that the user sees, without the taskbar at its bottom edge.
// (This test process ran through the change of the screen, and Wine gives
// such a process the work area of the screen before it.)
RECT FreeScreen() {
    RECT free{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    RECT tray{};
    if (GetWindowRect(FindWindowA("Shell_TrayWnd", nullptr), &tray) && tray.bottom == free.bottom &&
        tray.top > free.top) {
        free.bottom = tray.top;
    }
    return free;
}

// The mouse can take hold of the window by its caption: a piece of the top
// 24 px of the window at least 40 px wide and 12 px tall is on the free
// screen.
bool CaptionInReach(HWND window) {
    const RECT rect = RectOf(window);
    const RECT free = FreeScreen();
    const LONG width = std::min(rect.right, free.right) - std::max(rect.left, free.left);
    const LONG height = std::min(rect.top + 24, free.bottom) - std::max(rect.top, free.top);
    return width >= 40 && height >= 12;
}

bool Inside(const RECT& inner, const RECT& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// The screen of every other case, put back whatever happens in this one.
class SmallerScreen : public ::testing::Test {
protected:
    void TearDown() override { EXPECT_TRUE(SetScreen(1280, 800)); }
};

TEST_F(SmallerScreen, WindowsHiddenWhereTheScreenHasGoneComeBackWithinReach) {
    ASSERT_EQ(GetSystemMetrics(SM_CXSCREEN), 1280);
    ASSERT_EQ(GetSystemMetrics(SM_CYSCREEN), 800);
    CaseDir dir("reach");
    dir.AddProgram("moritelda.exe");
    dir.Write("moritelda.ini", QUIET_SETTINGS);
    Program app(dir.File("moritelda.exe"));
    ASSERT_NE(WaitForWindow(app.ProcessId(), "moritelda_keycom", nullptr, WAIT_MS, false), nullptr);
    TaskWindows one({"Reach low", "Reach right", "Reach maximized", "Reach home"});
    ASSERT_TRUE(one.AllFound());
    const HWND low = one[0], right = one[1], maximized = one[2], home = one[3];
    const UINT PLACE = SWP_NOZORDER | SWP_NOACTIVATE;
    SetWindowPos(low, nullptr, 950, 550, 400, 300, PLACE);
    SetWindowPos(right, nullptr, 1100, 300, 400, 300, PLACE);
    // On the part of the screen that stays.
    SetWindowPos(home, nullptr, 100, 80, 400, 300, PLACE);
    ShowWindow(maximized, SW_SHOWMAXIMIZED);
    ASSERT_TRUE(WaitUntil([&] { return StateOf(maximized).zoomed; }));
    const RECT homeBefore = RectOf(home);
    ASSERT_EQ(RectText(homeBefore), "(100,80)-(500,380)");

    ASSERT_TRUE(SendChange(app.ProcessId(), NEXT));
    ASSERT_TRUE(NoneVisible(one.All()));
    ASSERT_TRUE(SetScreen(800, 600));
    ASSERT_TRUE(SendChange(app.ProcessId(), PREVIOUS));

    ASSERT_TRUE(AllVisible(one.All()));
    // The moves are queued for the windows' thread.
    const bool inReach = WaitUntil(
        [&] { return std::all_of(one.All().begin(), one.All().end(), [](HWND w) { return CaptionInReach(w); }); },
        3000);
    for (HWND window : one.All()) {
        EXPECT_TRUE(CaptionInReach(window))
            << WindowTextA(window) << " at " << RectText(RectOf(window)) << " on " << RectText(FreeScreen());
    }
    EXPECT_TRUE(inReach);
    const RECT screen{0, 0, 800, 600};
    for (HWND window : {low, right}) {
        const RECT rect = RectOf(window);
        EXPECT_TRUE(Inside(rect, screen)) << WindowTextA(window) << " at " << RectText(rect);
        EXPECT_EQ(rect.right - rect.left, 400) << WindowTextA(window);
        EXPECT_EQ(rect.bottom - rect.top, 300) << WindowTextA(window);
        EXPECT_FALSE(StateOf(window).iconic || StateOf(window).zoomed) << WindowTextA(window);
    }
    EXPECT_TRUE(StateOf(maximized).zoomed);
    EXPECT_EQ(RectText(RectOf(home)), RectText(homeBefore));
    EXPECT_FALSE(StateOf(home).iconic || StateOf(home).zoomed);

    EXPECT_TRUE(NoMessageBoxFor(app.ProcessId(), 100));
    EXPECT_TRUE(app.PostQuit());
    EXPECT_EQ(0u, app.WaitForExit());
}

}  // namespace
