// A program that stops answering in the middle of being minimized, hidden,
// shown, restacked or activated (its thread sleeps inside the handler of the
// message that the change sends it) holds no switch, no quit and no start-up
// of moritelda: each ends within about a second of its usual time, every
// other window ends exactly where it belongs (its state, its place in the
// order, the active window), the late window is put right by the first
// operation after it answers again, and nothing is left hidden at the quit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "harness.h"

using namespace harness;

namespace {

constexpr LPARAM NEXT = -1;
constexpr LPARAM PREVIOUS = -2;
constexpr LPARAM CURRENT = 0;
const char QUIET_SETTINGS[] = "SetSkin 3,0\r\n";
// How long the late window's thread sleeps; far longer than moritelda waits.
constexpr DWORD HANG_MS = 3000;
// "About a second" on top of a switch's usual time, with room for a loaded
// machine.
constexpr DWORD LATE_ALLOWANCE_MS = 1500;

// The next time the window receives `message`, its thread sleeps.
void HangIn(HWND window, UINT message, DWORD ms = HANG_MS) {
    PostMessageA(window, RegisterWindowMessageA("MoriteldaTaskHangIn"), message, static_cast<LPARAM>(ms));
    DWORD_PTR ignored = 0;
    SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, 1000, &ignored);  // armed once this returns
}

bool Answers(HWND window) {
    DWORD_PTR ignored = 0;
    return SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, 100, &ignored) != 0;
}

void Activate(HWND window) {
    SwitchToThisWindow(window, TRUE);
    EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == window; })) << WindowTextA(window);
}

std::vector<HWND> Without(std::vector<HWND> windows, HWND left) {
    windows.erase(std::remove(windows.begin(), windows.end(), left), windows.end());
    return windows;
}

const char* MessageName(UINT message) {
    switch (message) {
    case WM_SHOWWINDOW: return "WM_SHOWWINDOW";
    case WM_SIZE: return "WM_SIZE";
    case WM_WINDOWPOSCHANGING: return "WM_WINDOWPOSCHANGING";
    case WM_ACTIVATE: return "WM_ACTIVATE";
    default: return "another message";
    }
}

class LateWindow : public ::testing::Test {
protected:
    void SetUp() override {
        dir_.AddProgram("moritelda.exe");
        dir_.Write("moritelda.ini", QUIET_SETTINGS);
    }
    DWORD Start() {
        app_ = std::make_unique<Program>(dir_.File("moritelda.exe"));
        EXPECT_TRUE(WaitForWindow(app_->ProcessId(), "moritelda_keycom", nullptr, WAIT_MS, false) != nullptr);
        return app_->ProcessId();
    }

    CaseDir dir_{"late window"};
    std::unique_ptr<Program> app_;
};

// Each message, once while the window leaves the screen (minimized, then
// hidden) and once while it comes back (shown, restacked, activated).
TEST_F(LateWindow, ASwitchNeitherWaitsForItNorLeavesAnyOtherWindowOutOfPlace) {
    struct Case {
        UINT message;
        bool leaving;
    };
    const Case cases[] = {
        {WM_SHOWWINDOW, true},  {WM_SIZE, true},  {WM_WINDOWPOSCHANGING, true},
        {WM_SHOWWINDOW, false}, {WM_SIZE, false}, {WM_WINDOWPOSCHANGING, false},
        {WM_ACTIVATE, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(MessageName(c.message)) + (c.leaving ? " while leaving" : " while coming back"));
        const DWORD app = Start();
        TaskWindows others({"Other A", "Other B", "Other C"});
        TaskWindows late({"Late"});  // a program of its own: its thread alone sleeps
        ASSERT_TRUE(others.AllFound() && late.AllFound());
        const HWND lateWindow = late[0];
        std::vector<HWND> all = others.All();
        all.push_back(lateWindow);
        // The late window is the active one when it is to hang in its
        // activation; otherwise another window is.
        const HWND active = c.message == WM_ACTIVATE ? lateWindow : others[1];
        Activate(active);
        ASSERT_TRUE(SendChange(app, NEXT));
        const Timed usual = TimedChange(app, PREVIOUS);
        ASSERT_TRUE(usual.answered);
        ASSERT_TRUE(AllVisible(all));
        Activate(active);
        const std::vector<HWND> order = StackingOrder(all);

        if (c.leaving) {
            HangIn(lateWindow, c.message);
            const Timed away = TimedChange(app, NEXT);
            ASSERT_TRUE(away.answered);
            EXPECT_LT(away.ms, usual.ms + LATE_ALLOWANCE_MS) << "usual switch " << usual.ms << " ms";
            EXPECT_TRUE(NoneVisible(others.All())) << Titles(others.All());
            ASSERT_TRUE(WaitUntil([&] { return Answers(lateWindow); }, HANG_MS + 2000));
            // Its queued requests end as desktop 2 wants it: hidden.
            EXPECT_TRUE(WaitUntil([&] { return !StateOf(lateWindow).visible; }, 2000));
            ASSERT_TRUE(SendChange(app, PREVIOUS));
        } else {
            ASSERT_TRUE(SendChange(app, NEXT));
            ASSERT_TRUE(NoneVisible(all));
            HangIn(lateWindow, c.message);
            const Timed back = TimedChange(app, PREVIOUS);
            ASSERT_TRUE(back.answered);
            EXPECT_LT(back.ms, usual.ms + LATE_ALLOWANCE_MS) << "usual switch " << usual.ms << " ms";
            EXPECT_TRUE(AllVisible(others.All())) << Titles(others.All());
            EXPECT_EQ(StackingOrder(others.All()), Without(order, lateWindow)) << Titles(StackingOrder(others.All()));
            // Nor are they all raised above the late window: it keeps its
            // place between them.
            EXPECT_EQ(StackingOrder(all), order) << Titles(StackingOrder(all)) << " instead of " << Titles(order);
            if (active != lateWindow) {
                EXPECT_EQ(GetForegroundWindow(), active);
            }
            ASSERT_TRUE(WaitUntil([&] { return Answers(lateWindow); }, HANG_MS + 2000));
            // The first operation after it answers again puts it right.
            ASSERT_TRUE(SendChange(app, CURRENT));
        }
        EXPECT_TRUE(AllVisible(all)) << Titles(all);
        for (HWND window : all) EXPECT_FALSE(StateOf(window).iconic) << WindowTextA(window);
        EXPECT_EQ(StackingOrder(all), order) << Titles(StackingOrder(all)) << " instead of " << Titles(order);
        EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == active; }, 2000));

        // Nothing is left hidden at the quit.
        ASSERT_TRUE(SendChange(app, NEXT));
        ASSERT_TRUE(app_->PostQuit());
        EXPECT_EQ(0u, app_->WaitForExit());
        EXPECT_TRUE(WaitUntil([&] { return AllVisible(all); }, 2000)) << Titles(all);
        app_.reset();
    }
}

// The quit shows every window again; one that hangs while being shown does
// not hold the end of the program, and shows itself once it answers.
TEST_F(LateWindow, TheQuitEndsInTimeAndTheLateWindowComesBackWhenItAnswers) {
    const DWORD app = Start();
    TaskWindows others({"Other A", "Other B"});
    TaskWindows late({"Late"});
    ASSERT_TRUE(others.AllFound() && late.AllFound());
    std::vector<HWND> all = others.All();
    all.push_back(late[0]);
    ASSERT_TRUE(SendChange(app, NEXT));
    ASSERT_TRUE(NoneVisible(all));

    HangIn(late[0], WM_SHOWWINDOW);
    const DWORD start = GetTickCount();
    ASSERT_TRUE(app_->PostQuit());
    EXPECT_EQ(0u, app_->WaitForExit());
    // The hide before the show is taken at once; the show then hangs.
    EXPECT_LT(GetTickCount() - start, 2500u);
    EXPECT_TRUE(AllVisible(others.All())) << Titles(others.All());
    EXPECT_TRUE(WaitUntil([&] { return StateOf(late[0]).visible; }, HANG_MS + 3000));
}

// A killed run's windows come back at the next start; one whose program
// hangs while being shown neither holds the start-up nor leaves the journal
// until it is shown.
TEST_F(LateWindow, TheStartUpRestoreDoesNotWaitAndKeepsTheLateWindowJournaled) {
    const DWORD app = Start();
    TaskWindows others({"Other A", "Other B"});
    TaskWindows late({"Late"});
    ASSERT_TRUE(others.AllFound() && late.AllFound());
    ASSERT_TRUE(SendChange(app, NEXT));
    app_->Kill();
    ASSERT_TRUE(NoneVisible(others.All()));
    ASSERT_FALSE(StateOf(late[0]).visible);
    ASSERT_TRUE(dir_.Exists("hiddenwnd.dat"));

    // A hang long enough that a start which waited for it could not be over
    // while it lasts, however loaded the machine: no clock is read.
    constexpr DWORD LONG_HANG_MS = 8000;
    HangIn(late[0], WM_SHOWWINDOW, LONG_HANG_MS);
    Start();
    EXPECT_FALSE(Answers(late[0]));
    EXPECT_TRUE(WaitUntil([&] { return AllVisible(others.All()); }, 2000)) << Titles(others.All());
    // Still on its way: the journal names it, and no other window.
    std::string journal;
    ASSERT_TRUE(dir_.Read("hiddenwnd.dat", journal));
    EXPECT_NE(journal.find(std::to_string(reinterpret_cast<std::uintptr_t>(late[0]))), std::string::npos) << journal;
    for (HWND window : others.All()) {
        EXPECT_EQ(journal.find(std::to_string(reinterpret_cast<std::uintptr_t>(window))), std::string::npos) << journal;
    }
    // Its queued show brings it back once it answers; the next operation
    // lets the journal go.
    ASSERT_TRUE(WaitUntil([&] { return StateOf(late[0]).visible; }, LONG_HANG_MS + 3000));
    ASSERT_TRUE(SendChange(app_->ProcessId(), CURRENT));
    EXPECT_TRUE(WaitUntil([&] { return !dir_.Exists("hiddenwnd.dat"); }, 2000))
        << (dir_.Read("hiddenwnd.dat", journal) ? journal : std::string()) << " late " << late[0];
    ASSERT_TRUE(app_->PostQuit());
    EXPECT_EQ(0u, app_->WaitForExit());
}

// One slow answer in a return does not throw away the visit that follows:
// the user opens a new window and works in another one, and at the next
// return the desktop comes back as the user left it (its order, the window
// worked in active, the new window in its place), not as it was before.
TEST_F(LateWindow, AfterOneSlowReturnTheUsersLaterArrangementComesBack) {
    const DWORD app = Start();
    TaskWindows others({"Other A", "Other B"});
    TaskWindows slow({"Slow"});  // a program of its own
    ASSERT_TRUE(others.AllFound() && slow.AllFound());
    Activate(slow[0]);
    Activate(others[0]);
    ASSERT_TRUE(SendChange(app, NEXT));

    // The return: the slow window takes 400 ms over each change of its place
    // in the order, far longer than moritelda waits, and answers at once
    // afterwards.
    PostMessageA(slow[0], RegisterWindowMessageA("MoriteldaTaskSlowMoves"), 400, 3);
    ASSERT_TRUE(Answers(slow[0]));  // armed
    ASSERT_TRUE(SendChange(app, PREVIOUS));
    ASSERT_TRUE(WaitUntil([&] { return Answers(slow[0]); }, 3000));

    // The user's visit: a new window, then work in another one.
    TaskWindows fresh({"New"});
    ASSERT_TRUE(fresh.AllFound());
    Activate(others[1]);
    std::vector<HWND> all = others.All();
    all.push_back(slow[0]);
    all.push_back(fresh[0]);
    ASSERT_TRUE(AllVisible(all)) << Titles(all);
    const std::vector<HWND> left = StackingOrder(all);
    ASSERT_EQ(left.front(), others[1]) << Titles(left);

    ASSERT_TRUE(SendChange(app, NEXT));
    ASSERT_TRUE(NoneVisible(all)) << Titles(all);
    ASSERT_TRUE(SendChange(app, PREVIOUS));
    EXPECT_TRUE(AllVisible(all)) << Titles(all);
    EXPECT_EQ(StackingOrder(all), left) << Titles(StackingOrder(all)) << " instead of " << Titles(left);
    EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == others[1]; }, 2000))
        << WindowTextA(GetForegroundWindow());

    ASSERT_TRUE(app_->PostQuit());
    EXPECT_EQ(0u, app_->WaitForExit());
}

}  // namespace
