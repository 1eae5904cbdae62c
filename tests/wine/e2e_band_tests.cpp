// The raise through the band always on top, with the floating switcher shown:
// under Wine a window given back is drawn raised only when it goes above
// every window, so moritelda puts it always on top and takes it back at
// once. No window may stay always on top that was not, neither the raised
// window (when the run ends between the two calls) nor the windows it owns
// (which the system takes into the band with it), and the windows always on
// top of other programs stay above those given back in the order.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "harness.h"

using namespace harness;

namespace {

constexpr LPARAM NEXT = -1;
constexpr LPARAM PREVIOUS = -2;
// The floating switcher, always on top, without a first-run notice.
const char FLOATING_SWITCHER[] = "SetSkin 2,0\r\nStart=3\r\n";

class RaiseThroughTheBand : public ::testing::Test {
protected:
    void SetUp() override {
        dir_.AddProgram("moritelda.exe");
        dir_.Write("moritelda.ini", FLOATING_SWITCHER);
    }
    Program& Start() {
        app_ = std::make_unique<Program>(dir_.File("moritelda.exe"));
        EXPECT_TRUE(WaitForWindow(app_->ProcessId(), "moritelda_keycom", nullptr, WAIT_MS, false) != nullptr);
        return *app_;
    }
    bool Change(LPARAM lParam) { return SendChange(app_->ProcessId(), lParam); }
    DWORD Quit() {
        EXPECT_TRUE(app_->PostQuit());
        return app_->WaitForExit();
    }

    CaseDir dir_{"band"};
    std::unique_ptr<Program> app_;
};

std::vector<HWND> OnTop(const std::vector<HWND>& windows) {
    std::vector<HWND> onTop;
    for (HWND window : windows)
        if (StateOf(window).topmost) onTop.push_back(window);
    return onTop;
}

// A program whose windows own others, one a hidden tool window (a Find dialog
// put away), one a shown window; and another program's window always on top
// over them. Every return raises the program's windows through the band.
TEST_F(RaiseThroughTheBand, NoOwnedWindowStaysOnTopAndAnotherProgramsWindowOnTopStaysAboveInTheOrder) {
    Start();
    TaskWindows program({"Plain", "ownstool:Palette owner", "ownsshown:Dialog owner"});
    ASSERT_TRUE(program.AllFound());
    std::vector<HWND> all;
    ASSERT_TRUE(WaitUntil([&] {
        all = WindowsOfProcess(program.Process().ProcessId(), "MoriteldaTaskWindow");
        return all.size() == 5;
    })) << Titles(all);
    const HWND tool = FindWindowA("MoriteldaTaskWindow", "Palette owner tool");
    const HWND dialog = FindWindowA("MoriteldaTaskWindow", "Dialog owner owned");
    ASSERT_TRUE(tool != nullptr && dialog != nullptr);
    ASSERT_EQ(GetWindow(tool, GW_OWNER), program[1]);
    ASSERT_EQ(GetWindow(dialog, GW_OWNER), program[2]);
    ASSERT_FALSE(StateOf(tool).visible);
    ASSERT_TRUE(StateOf(dialog).visible);
    ASSERT_EQ(OnTop(all), std::vector<HWND>{}) << Titles(OnTop(all));

    TaskWindows pinned({"painted:Pinned"});
    ASSERT_TRUE(pinned.AllFound());
    SetWindowPos(pinned[0], HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ASSERT_TRUE(StateOf(pinned[0]).topmost);

    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE("round trip " + std::to_string(round));
        ASSERT_TRUE(Change(NEXT));
        ASSERT_TRUE(Change(PREVIOUS));
        for (HWND window : all) ASSERT_TRUE(ThreadCaughtUp(window)) << WindowTextA(window);
        ASSERT_TRUE(ThreadCaughtUp(pinned[0]));
        EXPECT_EQ(OnTop(all), std::vector<HWND>{}) << Titles(OnTop(all));
        EXPECT_FALSE(StateOf(tool).visible) << "a hidden owned window was shown";
        // The owned windows stay above their owners.
        EXPECT_EQ(StackingOrder({program[1], tool}).front(), tool);
        EXPECT_EQ(StackingOrder({program[2], dialog}).front(), dialog);
        // Reported above the windows given back. (Under Wine it is drawn
        // below those raised after it: the screen restacks a window only
        // when it goes above every window.)
        EXPECT_TRUE(StateOf(pinned[0]).topmost);
        std::vector<HWND> withPinned = all;
        withPinned.push_back(pinned[0]);
        if (StateOf(pinned[0]).visible) {
            EXPECT_EQ(StackingOrder(withPinned).front(), pinned[0]) << Titles(StackingOrder(withPinned));
        }
    }
    EXPECT_EQ(0u, Quit());
    EXPECT_EQ(OnTop(all), std::vector<HWND>{}) << Titles(OnTop(all));
}

// A window whose program stops answering once the raise's first call has put
// it always on top: the run ends before the second call, inside the switch,
// by the end of the session or a crash (both come in while moritelda waits
// for the raise), or a kill. The session's end and the crash take it back;
// after a kill, the next start does.
TEST_F(RaiseThroughTheBand, ARaiseCutAfterItsFirstCallIsTakenBackByTheSessionEndTheCrashOrTheNextStart) {
    enum class End { Session, Crash, Kill };
    const struct {
        End end;
        const char* name;
    } ends[] = {{End::Session, "session end"}, {End::Crash, "crash"}, {End::Kill, "kill"}};
    for (const auto& one : ends) {
        SCOPED_TRACE(one.name);
        Start();
        // Two windows: a desktop of one is not restacked.
        TaskWindows tasks({std::string("Cut by a ") + one.name, "Beside it"});
        ASSERT_TRUE(tasks.AllFound());
        const HWND window = tasks[0];
        ASSERT_TRUE(Change(NEXT));
        ASSERT_FALSE(StateOf(window).visible);
        PostMessageA(window, RegisterWindowMessageA("MoriteldaTaskHangOnTop"), 8000, 0);
        ASSERT_TRUE(ThreadCaughtUp(window));
        ASSERT_TRUE(PostChange(app_->ProcessId(), PREVIOUS));
        // The first call has landed: the window's thread sleeps, and
        // moritelda waits for the raise.
        const DWORD start = GetTickCount();
        while (!StateOf(window).topmost && GetTickCount() - start < WAIT_MS) Sleep(1);
        ASSERT_TRUE(StateOf(window).topmost) << "the first call did not land";

        const HWND requests = WaitForWindow(app_->ProcessId(), "moritelda_keycom", nullptr, WAIT_MS, false);
        DWORD_PTR answer = 0;
        switch (one.end) {
        case End::Session:
            SendMessageTimeoutA(requests, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_NORMAL, WAIT_MS, &answer);
            SendMessageTimeoutA(requests, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF, SMTO_NORMAL, WAIT_MS, &answer);
            break;
        case End::Crash:
            SendMessageTimeoutA(requests, RegisterWindowMessageA("MORITELDA_TEST_CRASH"), 0, 0, SMTO_NORMAL, 5000,
                                &answer);
            break;
        case End::Kill: app_->Kill(); break;
        }
        EXPECT_NE(STILL_ACTIVE, app_->WaitForExit(5000));
        ASSERT_TRUE(ThreadCaughtUp(window, 15000)) << "the program does not answer again";
        if (one.end == End::Kill) Start();
        EXPECT_TRUE(WaitUntil([&] { return !StateOf(window).topmost; }, 3000)) << "left always on top";
        if (one.end == End::Kill) {
            EXPECT_EQ(0u, Quit());
        }
        tasks.Process().Kill();
    }
}

}  // namespace
