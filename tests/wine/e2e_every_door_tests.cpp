// Every way the user switches (the wheel over the floating switcher, a press
// on one of its cells, the tray menu's items) is followed by what a hotkey's
// switch brings: the indicator tells the desktop, and the switcher or the
// icon shows it.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "harness.h"
#include "switcher_picture.h"

using namespace harness;
using namespace frontend;

namespace {

// --- every door is followed by the same step --------------------------------------

// The switch indicator of the process, shown now, telling that desktop: its
// first text is the desktop's number.
bool IndicatorTells(DWORD processId, int desktop) {
    return WaitUntil(
        [&] {
            const HWND indicator = WaitForWindow(processId, "moritelda_indicator", nullptr, 0);
            if (indicator == nullptr) return false;
            const HWND number = GetWindow(indicator, GW_CHILD);
            return number != nullptr && WindowTextA(number) == std::to_string(desktop);
        },
        5000);
}

// The wheel over the floating switcher and a press on one of its cells switch
// as a hotkey does: the indicator tells the desktop, and the switcher's
// picture on the screen marks the desktop shown, with the window that the
// switch gave back shown too. (That the switcher is drawn above a window given
// back over it is checked for every return by StackingOfManyPrograms.)
TEST(EveryDoor, TheWheelAndACellShowTheIndicatorAndLeaveTheSwitcherOnTop) {
    Moritelda app("SetSkin 2,0\r\nSwitchIndicator=1\r\n");
    ASSERT_TRUE(app.StartFloatingAt(1000, 500));
    const HWND switcher = app.Switcher();
    ASSERT_NE(nullptr, switcher);
    // The task lies away from the switcher: under Wine a window drawn over it
    // would take the pointer's input.
    TaskWindows tasks({"painted:Door cover"});
    ASSERT_TRUE(tasks.AllFound());
    ASSERT_TRUE(SetWindowPos(tasks[0], nullptr, 100, 100, 370, 300, SWP_NOZORDER | SWP_NOACTIVATE));
    SwitchToThisWindow(tasks[0], TRUE);
    ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == tasks[0]; }));
    const auto switcherShows = [&](int desktop) {
        return WaitUntil([&] { return MarkedCell(switcher, SKIN1, false) == desktop; }, 3000);
    };

    ASSERT_TRUE(TurnWheelOver(switcher, 5, 1));
    EXPECT_TRUE(IndicatorTells(app.Id(), 2)) << "after the wheel";
    EXPECT_TRUE(switcherShows(2)) << MarkedCell(switcher, SKIN1, false);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(tasks[0]); }));
    ASSERT_TRUE(TurnWheelOver(switcher, 4, 1));
    EXPECT_TRUE(IndicatorTells(app.Id(), 1)) << "after the wheel back";
    EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(tasks[0]) != FALSE; }));
    EXPECT_TRUE(switcherShows(1)) << MarkedCell(switcher, SKIN1, false);
    Screenshot("indicator-after-the-wheel");

    for (int n : {2, 1}) {
        const POINT cell = CellCentre(SKIN1, n);
        ASSERT_TRUE(ClickInWindow(switcher, cell.x, cell.y));
        EXPECT_TRUE(IndicatorTells(app.Id(), n)) << "after a press on cell " << n;
        EXPECT_TRUE(switcherShows(n)) << "after a press on cell " << n;
    }
    EXPECT_TRUE(IsWindowVisible(tasks[0]));
    EXPECT_EQ(0u, app.Quit());
}

// The tray menu's items switch as a hotkey does: the icon and the indicator
// follow.
TEST(EveryDoor, TheTrayMenuShowsTheIndicator) {
    Moritelda app("SetSkin 3,0\r\nSwitchIndicator=1\r\n");
    ASSERT_TRUE(app.StartReady());
    const HWND trayWindow = app.TrayWindow();
    ASSERT_NE(nullptr, trayWindow);
    ASSERT_TRUE(WaitUntil([&] { return IconPresent(trayWindow); }));
    // From the bottom of the menu: "1", then "2".
    ASSERT_TRUE(ChooseFromMenu("Up Up Return"));
    EXPECT_TRUE(IndicatorTells(app.Id(), 2));
    EXPECT_TRUE(WaitUntil([] { return IconDesktop() == 2; }, 3000));
    EXPECT_EQ(0u, app.Quit());
}

}  // namespace
