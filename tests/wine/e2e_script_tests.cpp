// The scripting interface: the registered messages of the change-request
// window and the command line of a second moritelda.exe.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "harness.h"

using namespace harness;

namespace {

const char QUIET_SETTINGS[] = "SetSkin 3,0\r\n";

class Scripting : public ::testing::Test {
protected:
    void SetUp() override {
        dir_.AddProgram("moritelda.exe");
        dir_.Write("moritelda.ini", QUIET_SETTINGS);
        app_ = std::make_unique<Program>(dir_.File("moritelda.exe"));
        window_ = WaitForWindow(app_->ProcessId(), "moritelda_keycom", nullptr, WAIT_MS, false);
        ASSERT_NE(window_, nullptr);
    }

    LRESULT Ask(const char* name, WPARAM wParam, LPARAM lParam) {
        DWORD_PTR answer = 0;
        EXPECT_TRUE(SendMessageTimeoutA(window_, RegisterWindowMessageA(name), wParam, lParam, SMTO_NORMAL, 20000,
                                        &answer))
            << name;
        return static_cast<LRESULT>(answer);
    }

    // A second moritelda.exe with these arguments; its exit code.
    DWORD RunCommand(const std::string& arguments) {
        Program second(dir_.File("moritelda.exe"), arguments);
        return second.WaitForExit();
    }

    CaseDir dir_{"scripting"};
    std::unique_ptr<Program> app_;
    HWND window_ = nullptr;
};

TEST_F(Scripting, MessagesGoToMoveAndQuery) {
    TaskWindows tasks({"Script A", "Script B"});
    ASSERT_TRUE(tasks.AllFound());
    const HWND a = tasks[0], b = tasks[1];

    EXPECT_EQ(Ask("WM_MORITELDA_QUERY", 0, 0), 1);
    EXPECT_EQ(Ask("WM_MORITELDA_GOTO", 0, 3), 3);
    EXPECT_FALSE(IsWindowVisible(a));
    EXPECT_EQ(Ask("WM_MORITELDA_GOTO", 0, 1), 1);
    EXPECT_TRUE(IsWindowVisible(a) && IsWindowVisible(b));
    EXPECT_EQ(Ask("WM_MORITELDA_GOTO", 0, 5), 0);
    EXPECT_EQ(Ask("WM_MORITELDA_QUERY", 0, 0), 1);

    // A task's desktops as a mask; a window that is no task has none.
    EXPECT_EQ(Ask("WM_MORITELDA_QUERY", reinterpret_cast<WPARAM>(a), 0), 0b0001);
    EXPECT_EQ(Ask("WM_MORITELDA_QUERY", reinterpret_cast<WPARAM>(window_), 0), 0);

    // Staying: A leaves the screen and waits on desktop 2.
    EXPECT_EQ(Ask("WM_MORITELDA_MOVE", reinterpret_cast<WPARAM>(a), 2), 1);
    EXPECT_FALSE(IsWindowVisible(a));
    EXPECT_TRUE(IsWindowVisible(b));
    EXPECT_EQ(Ask("WM_MORITELDA_QUERY", reinterpret_cast<WPARAM>(a), 0), 0b0010);
    EXPECT_EQ(Ask("WM_MORITELDA_QUERY", 0, 0), 1);
    // To the desktop it is on, or no task: nothing moves.
    EXPECT_EQ(Ask("WM_MORITELDA_MOVE", reinterpret_cast<WPARAM>(b), 1), 0);
    EXPECT_EQ(Ask("WM_MORITELDA_MOVE", reinterpret_cast<WPARAM>(window_), 3), 0);
    EXPECT_EQ(Ask("WM_MORITELDA_MOVE", reinterpret_cast<WPARAM>(b), 7), 0);

    // Following: B goes to the next desktop and the user with it.
    SwitchToThisWindow(b, TRUE);
    ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == b; }));
    EXPECT_EQ(Ask("WM_MORITELDA_MOVE", 0, -1 + 0x100), 1);
    EXPECT_EQ(Ask("WM_MORITELDA_QUERY", 0, 0), 2);
    EXPECT_TRUE(IsWindowVisible(a) && IsWindowVisible(b));
    EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == b; }, 2000));
    EXPECT_EQ(Ask("WM_MORITELDA_GOTO", 0, 1), 1);
    EXPECT_FALSE(IsWindowVisible(a) || IsWindowVisible(b));

    EXPECT_TRUE(app_->PostQuit());
    EXPECT_EQ(0u, app_->WaitForExit());
    EXPECT_TRUE(IsWindowVisible(a) && IsWindowVisible(b));
}

// Every window here, for the day something went wrong: the windows of the
// other desktops join the one shown in their states (a maximized one
// maximized, a minimized one minimized) and leave their desktops; the message
// answers how many were brought, the command line ends with 0.
TEST_F(Scripting, GatherBringsEveryWindowToTheDesktopShownInItsState) {
    TaskWindows tasks({"Gather Here", "Gather Wide", "Gather Small", "Gather Far"});
    ASSERT_TRUE(tasks.AllFound());
    const HWND here = tasks[0], wide = tasks[1], little = tasks[2], away = tasks[3];
    ShowWindow(wide, SW_SHOWMAXIMIZED);
    ShowWindow(little, SW_SHOWMINNOACTIVE);
    EXPECT_EQ(Ask("WM_MORITELDA_QUERY", 0, 0), 1);
    EXPECT_EQ(Ask("WM_MORITELDA_MOVE", reinterpret_cast<WPARAM>(wide), 2), 1);
    EXPECT_EQ(Ask("WM_MORITELDA_MOVE", reinterpret_cast<WPARAM>(little), 2), 1);
    EXPECT_EQ(Ask("WM_MORITELDA_MOVE", reinterpret_cast<WPARAM>(away), 4), 1);
    EXPECT_EQ(Ask("WM_MORITELDA_GOTO", 0, 3), 3);
    EXPECT_FALSE(IsWindowVisible(here) || IsWindowVisible(wide) || IsWindowVisible(little) || IsWindowVisible(away));
    EXPECT_EQ(Ask("WM_MORITELDA_GOTO", 0, 2), 2);
    EXPECT_TRUE(IsWindowVisible(wide) && IsWindowVisible(little));

    // From desktop 2: Here from 1 and Far from 4 are brought.
    EXPECT_EQ(Ask("WM_MORITELDA_GATHER", 0, 0), 2);
    EXPECT_EQ(Ask("WM_MORITELDA_QUERY", 0, 0), 2);
    for (HWND window : {here, wide, little, away}) {
        EXPECT_TRUE(IsWindowVisible(window)) << WindowTextA(window);
        EXPECT_EQ(Ask("WM_MORITELDA_QUERY", reinterpret_cast<WPARAM>(window), 0), 0b0010) << WindowTextA(window);
    }
    EXPECT_TRUE(IsZoomed(wide));
    EXPECT_TRUE(IsIconic(little));
    EXPECT_FALSE(IsIconic(here) || IsIconic(away));
    // Nothing left elsewhere: the command line brings none and ends with 0.
    EXPECT_EQ(RunCommand("--gather"), 0u);
    EXPECT_EQ(Ask("WM_MORITELDA_GATHER", 0, 0), 0);
    EXPECT_EQ(Ask("WM_MORITELDA_GOTO", 0, 1), 1);
    EXPECT_FALSE(IsWindowVisible(here) || IsWindowVisible(away));
    EXPECT_EQ(RunCommand("--gather"), 0u);
    EXPECT_TRUE(IsWindowVisible(here) && IsWindowVisible(wide) && IsWindowVisible(little) && IsWindowVisible(away));
    EXPECT_TRUE(IsZoomed(wide));
    EXPECT_EQ(RunCommand("--gather now"), 102u);

    EXPECT_TRUE(app_->PostQuit());
    EXPECT_EQ(0u, app_->WaitForExit());
}

TEST_F(Scripting, TheCommandLineAsksTheRunningProgramAndEndsWithItsAnswer) {
    TaskWindows tasks({"Command A"});
    ASSERT_TRUE(tasks.AllFound());
    const HWND a = tasks[0];

    EXPECT_EQ(RunCommand("--current"), 1u);
    EXPECT_EQ(RunCommand("--goto 3"), 0u);
    EXPECT_EQ(Ask("WM_MORITELDA_QUERY", 0, 0), 3);
    EXPECT_EQ(RunCommand("--next"), 0u);
    EXPECT_EQ(RunCommand("--current"), 4u);
    EXPECT_EQ(RunCommand("--next"), 0u);
    EXPECT_EQ(RunCommand("--current"), 1u);
    EXPECT_EQ(RunCommand("--prev"), 0u);
    EXPECT_EQ(RunCommand("--current"), 4u);
    EXPECT_EQ(RunCommand("--goto 1"), 0u);
    EXPECT_TRUE(IsWindowVisible(a));

    // The foreground window goes to desktop 3; the user stays.
    SwitchToThisWindow(a, TRUE);
    ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == a; }));
    EXPECT_EQ(RunCommand("--move 3"), 0u);
    EXPECT_FALSE(IsWindowVisible(a));
    EXPECT_EQ(RunCommand("--current"), 1u);
    EXPECT_EQ(Ask("WM_MORITELDA_QUERY", reinterpret_cast<WPARAM>(a), 0), 0b0100);

    // Not understood: 102, and nothing changes.
    for (const char* bad : {"--goto 9", "--goto", "--move", "--help", "--next now"}) {
        EXPECT_EQ(RunCommand(bad), 102u) << bad;
    }
    EXPECT_EQ(Ask("WM_MORITELDA_QUERY", 0, 0), 1);
    EXPECT_TRUE(NoMessageBoxFor(app_->ProcessId(), 200));

    EXPECT_TRUE(app_->PostQuit());
    EXPECT_EQ(0u, app_->WaitForExit());
    // No moritelda runs: 100.
    EXPECT_EQ(RunCommand("--current"), 100u);
    EXPECT_EQ(RunCommand("--goto 2"), 100u);
}

}  // namespace
