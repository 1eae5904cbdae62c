// The notification icon as its user sees it: the desktop it shows, its menu
// that switches, gathers and opens the settings, its double-click, and the
// icon offered again until the notification area takes it.
#include <gtest/gtest.h>

#include <windows.h>
#include <shellapi.h>

#include <memory>
#include <string>

#include "harness.h"
#include "stand_in_shell.h"

using namespace harness;
using namespace frontend;

namespace {

// --- the notification icon ---------------------------------------------------

TEST(TrayIcon, ShowsTheDesktopAndSwitchesFromItsMenu) {
    Witness witness;
    Moritelda app("SetSkin 3,0\r\n");
    ASSERT_TRUE(app.StartReady());
    const HWND trayWindow = app.TrayWindow();
    ASSERT_NE(nullptr, trayWindow);
    EXPECT_TRUE(WaitUntil([&] { return IconPresent(trayWindow); }));
    EXPECT_TRUE(WaitUntil([] { return IconDesktop() == 1; }, 3000));

    // From the bottom of the menu: "1", then "2".
    ASSERT_TRUE(ChooseFromMenu("Up Up Return"));
    EXPECT_TRUE(witness.BecomesShown(false));
    EXPECT_TRUE(WaitUntil([] { return IconDesktop() == 2; }, 3000));

    // Change requests from elsewhere move the icon too.
    ASSERT_TRUE(SendChange(app.Id(), -1));
    EXPECT_TRUE(WaitUntil([] { return IconDesktop() == 3; }, 3000));
    ASSERT_TRUE(SendChange(app.Id(), -2));
    ASSERT_TRUE(SendChange(app.Id(), -2));
    EXPECT_TRUE(witness.BecomesShown(true));
    EXPECT_TRUE(WaitUntil([] { return IconDesktop() == 1; }, 3000));
    ASSERT_TRUE(SendChange(app.Id(), -2));
    EXPECT_TRUE(WaitUntil([] { return IconDesktop() == 4; }, 3000));
    EXPECT_TRUE(witness.BecomesShown(false));

    // The first item ends the program, with every window shown again.
    ASSERT_TRUE(ChooseFromMenu("Down"));
    RECT menu = {};
    GetWindowRect(ShownMenu(), &menu);
    ASSERT_TRUE(ClickAt(menu.left + 20, menu.top + 10));
    EXPECT_EQ(0u, app.Process().WaitForExit());
    EXPECT_TRUE(witness.Shown());
    EXPECT_FALSE(IconPresent(trayWindow));
}

// The tray menu's gather asks first: "No" changes nothing, "Yes" brings the
// windows of the other desktops here, in their states.
TEST(TrayIcon, GathersEveryWindowHereOnceTheUserSaysYes) {
    Moritelda app("SetSkin 3,0\r\n");
    ASSERT_TRUE(app.StartReady());
    const HWND trayWindow = app.TrayWindow();
    ASSERT_NE(nullptr, trayWindow);
    EXPECT_TRUE(WaitUntil([&] { return IconPresent(trayWindow); }));
    TaskWindows tasks({"Tray Here", "Tray Away"});
    ASSERT_TRUE(tasks.AllFound());
    ShowWindow(tasks[1], SW_SHOWMAXIMIZED);
    const HWND requests = FindWindowA("moritelda_keycom", nullptr);
    DWORD_PTR moved = 0;
    ASSERT_TRUE(SendMessageTimeoutA(requests, RegisterWindowMessageA("WM_MORITELDA_MOVE"),
                                    reinterpret_cast<WPARAM>(tasks[1]), 3, SMTO_NORMAL, WAIT_MS, &moved));
    ASSERT_EQ(moved, 1u);
    ASSERT_FALSE(IsWindowVisible(tasks[1]));
    const std::string question = Cp932("ほかのデスクトップのウィンドウをすべて、このデスクトップに集めますか？");

    // The fourth item, below the window list.
    ASSERT_TRUE(ChooseFromMenu("Down Down Down Down Return"));
    MessageBoxView box;
    ASSERT_TRUE(WaitForMessageBox(app.Id(), box));
    EXPECT_EQ(question, box.text);
    AnswerMessageBox(box, IDNO);
    Sleep(500);
    EXPECT_FALSE(IsWindowVisible(tasks[1]));

    ASSERT_TRUE(ChooseFromMenu("Down Down Down Down Return"));
    ASSERT_TRUE(WaitForMessageBox(app.Id(), box));
    EXPECT_EQ(question, box.text);
    AnswerMessageBox(box, IDYES);
    EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(tasks[1]); }));
    EXPECT_TRUE(IsZoomed(tasks[1]));
    EXPECT_TRUE(IsWindowVisible(tasks[0]));
    EXPECT_TRUE(NoMessageBoxFor(app.Id(), 100));
    EXPECT_EQ(0u, app.Quit());
}

// --- the tray icon's double-click, its settings command, a lost icon ---------

bool DoubleClickIcon() {
    const POINT p = IconPoint();
    return RunHostCommand("xdotool mousemove 640 400 sleep 0.2 mousemove " + std::to_string(p.x) + " " +
                          std::to_string(p.y) + " sleep 0.2 click --repeat 2 --delay 80 1");
}

TEST(TrayIcon, OpensTheSettingsByDoubleClickAndMenuAndComesBackWhenTheAreaForgotIt) {
    Moritelda app("SetSkin 3,0\r\n");
    ASSERT_TRUE(app.StartReady());
    const HWND trayWindow = app.TrayWindow();
    ASSERT_NE(nullptr, trayWindow);
    ASSERT_TRUE(WaitUntil([&] { return IconPresent(trayWindow); }));

    ASSERT_TRUE(DoubleClickIcon());
    EXPECT_TRUE(app.SettingsShown());
    ASSERT_TRUE(app.HideSettings());

    // "設定画面" is the second item from the top. On a loaded machine Wine's
    // menu sometimes loses the keys typed into it; a user would choose again.
    ASSERT_TRUE(ChooseFromMenu("Down Down Return"));
    if (!app.SettingsShown(3000)) {
        ASSERT_TRUE(ChooseFromMenu("Down Down Return"));
    }
    EXPECT_TRUE(app.SettingsShown());
    ASSERT_TRUE(app.HideSettings());

    // The notification area lost the icon, and the shell says it made a new
    // taskbar: the icon is added again.
    NOTIFYICONDATAA data = {};
    data.cbSize = NOTIFYICONDATAA_V1_SIZE;
    data.hWnd = trayWindow;
    data.uID = 1;
    ASSERT_TRUE(Shell_NotifyIconA(NIM_DELETE, &data));
    ASSERT_FALSE(IconPresent(trayWindow));
    PostMessageA(trayWindow, RegisterWindowMessageA("TaskbarCreated"), 0, 0);
    EXPECT_TRUE(WaitUntil([&] { return IconPresent(trayWindow); }, 5000));
    EXPECT_EQ(0u, app.Quit());
}

TEST(TrayIcon, IsOfferedAgainUntilTheNotificationAreaTakesIt) {
    // The stand-in taskbar takes no icons, as a shell still starting at
    // log-on; when it goes, Wine's notification area is there, and no
    // "TaskbarCreated" comes.
    auto shell = std::make_unique<StandInShell>();
    ASSERT_TRUE(shell->Ready());
    Moritelda app("SetSkin 3,0\r\n");
    ASSERT_TRUE(app.StartReady());
    const HWND trayWindow = app.TrayWindow();
    ASSERT_NE(nullptr, trayWindow);
    EXPECT_FALSE(IconPresent(trayWindow));
    PostMessageA(shell->Tray(), WM_CLOSE, 0, 0);
    EXPECT_EQ(0u, shell->Process().WaitForExit());
    shell.reset();
    EXPECT_TRUE(WaitUntil([&] { return IconPresent(trayWindow); }, 5000));
    EXPECT_EQ(0u, app.Quit());
}

}  // namespace
