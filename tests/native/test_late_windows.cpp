// Windows that are late: their thread does not take a request in time, a
// placement or an activation outlives its wait, or they die while late. None
// of them may undo what the user did on a desktop, nor stay shown on a
// desktop where the table has them hidden.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "engine_fixture.h"

namespace moritelda {
namespace {

class LateWindowTest : public EngineTest {
protected:
    void SetUp() override {
        late = fake.AddWindow("late");
        editor = fake.AddWindow("Editor");
        mail = fake.AddWindow("Mail");
        engine.MergeTaskbarTasks();
        engine.PruneTasks();
    }

    WindowHandle late = NO_WINDOW;
    WindowHandle editor = NO_WINDOW;
    WindowHandle mail = NO_WINDOW;
};

// The late window keeps desktop 1's restore from finishing. The first
// operation after it answers again runs the restore once more, to put it
// right; once it is gone, or after that, what the user then does on desktop 1
// is captured when he leaves it, and comes back on the return.
TEST_F(LateWindowTest, TheUsersArrangementIsKeptOnceTheLateWindowIsGoneOrPutRight) {
    struct Case {
        const char* name;
        bool destroyed;
    };
    for (const Case c : {Case{"destroyed", true}, Case{"answers again", false}}) {
        SCOPED_TRACE(c.name);
        engine.SwitchDesktop(2);
        fake.Window(late).hung = true;
        engine.SwitchDesktop(1);
        ASSERT_EQ(engine.Unsettled().count(late), 1u);
        if (c.destroyed) {
            fake.DestroyWindow(late);
        } else {
            fake.Window(late).hung = false;
            fake.RunQueuedRequests();
            engine.SwitchDesktop(1);  // puts the late window right
        }
        // The user moves the editor and works in it.
        const RectRecord moved{300, 200, 900, 700};
        fake.Window(editor).normalPosition = moved;
        fake.SetWindowPos(editor, INSERT_TOP, POS_NOMOVE | POS_NOSIZE);

        engine.SwitchDesktop(2);
        engine.SwitchDesktop(1);

        EXPECT_TRUE(engine.Unsettled().empty());
        EXPECT_EQ(fake.Window(editor).normalPosition.left, moved.left);
        EXPECT_EQ(fake.Window(editor).normalPosition.bottom, moved.bottom);
        EXPECT_EQ(fake.ForegroundWindow(), editor);
        EXPECT_EQ(fake.TopWindow(), editor);
        if (c.destroyed) late = fake.AddWindow("late again");
        engine.MergeTaskbarTasks();
        engine.PruneTasks();
    }
}

// One slow answer during a return: the late window's thread comes back at
// once afterwards, and the user goes on working there, opening a new window
// and working in the editor, then leaves the desktop with no operation in
// between. The visit is the user's: the next return brings back the editor
// active on top and the new window with the others.
TEST_F(LateWindowTest, AfterOneSlowReturnTheUsersLaterArrangementComesBack) {
    engine.SwitchDesktop(2);
    fake.Window(late).hung = true;
    engine.SwitchDesktop(1);
    ASSERT_EQ(engine.Unsettled().count(late), 1u);
    fake.Window(late).hung = false;
    fake.RunQueuedRequests();

    const WindowHandle fresh = fake.AddWindow("new window");
    fake.SetWindowPos(editor, INSERT_TOP, POS_NOMOVE | POS_NOSIZE);
    fake.SetForeground(editor);
    std::vector<WindowHandle> left;
    for (WindowHandle window : fake.TopLevelWindows()) {
        if (window == editor || window == fresh || window == mail || window == late) left.push_back(window);
    }
    ASSERT_EQ(left.front(), editor);

    engine.SwitchDesktop(2);
    engine.SwitchDesktop(1);

    std::vector<WindowHandle> back;
    for (WindowHandle window : fake.TopLevelWindows()) {
        if (window == editor || window == fresh || window == mail || window == late) back.push_back(window);
    }
    EXPECT_EQ(back, left);
    EXPECT_EQ(fake.ForegroundWindow(), editor);
    EXPECT_TRUE(fake.IsWindowVisible(fresh));
    EXPECT_TRUE(engine.Unsettled().empty());
}

// The late window lies between the two others on desktop 1. While it does not
// answer, the others come back above and below it as they were, not both
// above it; once it answers, the next operation leaves all three as left.
TEST_F(LateWindowTest, AWindowThatDoesNotAnswerKeepsItsPlaceBetweenTheOthers) {
    std::vector<WindowHandle> left = {editor, late, mail};
    for (auto at = left.rbegin(); at != left.rend(); ++at) {
        fake.SetWindowPos(*at, INSERT_TOP, POS_NOMOVE | POS_NOSIZE);
    }
    fake.SetForeground(editor);
    const auto order = [&] {
        std::vector<WindowHandle> stacked;
        for (WindowHandle window : fake.TopLevelWindows()) {
            if (std::find(left.begin(), left.end(), window) != left.end()) stacked.push_back(window);
        }
        return stacked;
    };
    ASSERT_EQ(order(), left);
    engine.SwitchDesktop(2);
    fake.Window(late).hung = true;
    engine.SwitchDesktop(1);
    ASSERT_EQ(engine.Unsettled().count(late), 1u);
    EXPECT_EQ(order(), left);
    engine.SwitchDesktop(1);  // still late at the next operation
    EXPECT_EQ(order(), left);

    fake.Window(late).hung = false;
    fake.RunQueuedRequests();
    engine.SwitchDesktop(1);
    EXPECT_EQ(order(), left);
    EXPECT_TRUE(fake.IsWindowVisible(late));
    EXPECT_EQ(fake.ForegroundWindow(), editor);
    EXPECT_TRUE(engine.Unsettled().empty());
}

// A placement asked on the return to desktop 2 outlives its wait and lands
// after the switch to desktop 1, where the window is shown too: desktop 1
// must not capture desktop 2's placement as its own, and on the next return
// to desktop 1 the window is placed as it was there.
TEST_F(LateWindowTest, APlacementThatLandsAfterALaterSwitchIsNotTakenForTheUsers) {
    state.tasks[0]->show[2] = SHOW_NOACTIVATE;  // the late window is on desktops 1 and 2
    const RectRecord onDesktop1 = fake.Window(late).normalPosition;
    engine.SwitchDesktop(2);
    const RectRecord onDesktop2{500, 100, 900, 500};
    fake.Window(late).normalPosition = onDesktop2;
    engine.SwitchDesktop(1);
    EXPECT_EQ(fake.Window(late).normalPosition.left, onDesktop1.left);

    // Back on desktop 2 its placement is asked for; the call outlives its
    // wait and lands after the next switch.
    fake.Window(late).callsLate = true;
    engine.SwitchDesktop(2);
    EXPECT_TRUE(fake.CallInFlight(late));
    engine.SwitchDesktop(1);
    fake.Window(late).callsLate = false;
    fake.LandLateCalls();
    EXPECT_EQ(fake.Window(late).normalPosition.left, onDesktop2.left);

    engine.SwitchDesktop(3);
    EXPECT_FALSE(fake.IsWindowVisible(late));
    engine.SwitchDesktop(1);
    EXPECT_TRUE(fake.IsWindowVisible(late));
    EXPECT_EQ(fake.Window(late).normalPosition.left, onDesktop1.left);
    EXPECT_TRUE(engine.Unsettled().empty());
}

// An activation that lands after the switch that hid its window shows it on
// a desktop where it is hidden; the next operation hides it again, whatever
// state it seems to have when that operation begins.
TEST_F(LateWindowTest, AnActivationThatLandsLateIsPutRightByTheNextOperation) {
    // The late window is on desktop 2 only.
    state.tasks[0]->show[2] = SHOW_NOACTIVATE;
    state.tasks[0]->show[1] = SHOW_HIDE;
    engine.SwitchDesktop(2);
    fake.SetForeground(late);  // the window the user works in on desktop 2
    engine.SwitchDesktop(1);
    ASSERT_EQ(state.activeWindow[2], late);
    fake.Window(late).callsLate = true;
    engine.SwitchDesktop(2);  // its activation outlives the wait
    ASSERT_TRUE(fake.CallInFlight(late));
    engine.SwitchDesktop(1);
    EXPECT_FALSE(fake.IsWindowVisible(late));
    fake.Window(late).callsLate = false;
    fake.LandLateCalls();
    EXPECT_TRUE(fake.IsWindowVisible(late));  // landed on desktop 1

    engine.SwitchDesktop(1);
    EXPECT_FALSE(fake.IsWindowVisible(late));
    EXPECT_TRUE(fake.IsWindowVisible(editor));
    EXPECT_TRUE(fake.IsWindowVisible(mail));
}

// The journal as a kill finds it while the taskbar-not-found notice is up (an
// Explorer restart) in a switch that first showed an earlier run's window
// again: the windows hidden on other desktops are still named.
TEST_F(LateWindowTest, AKillWhileTheSwitchWaitsOnItsNoticeLosesNoHiddenWindow) {
    struct Journal : HiddenJournal {
        void Record(const std::vector<HiddenWindowEntry>& entries) override { last = entries; }
        std::vector<HiddenWindowEntry> last;
    } journal;
    engine.SetJournal(&journal);
    FakeWindowOptions options;
    options.title = "left by the run before";
    options.visible = false;
    const WindowHandle leftover = fake.AddWindow(options);
    fake.Window(leftover).hung = true;
    engine.AdoptLeftovers({{leftover, 1, "FakeWindow"}});
    engine.SwitchDesktop(2);                    // the late window, the editor and mail are hidden
    state.tasks[1]->show[3] = SHOW_NOACTIVATE;  // the editor is on desktop 3 too

    fake.DestroyWindow(fake.FindChildWindow(NO_WINDOW, NO_WINDOW, "Shell_TrayWnd"));
    std::set<WindowHandle> journaledAtTheNotice;
    fake.whileNoticeOpen = [&] {
        for (const HiddenWindowEntry& entry : journal.last) journaledAtTheNotice.insert(entry.handle);
        fake.Pause(2000);  // the user reads the notice
    };
    fake.Window(editor).lagging = true;
    engine.SwitchDesktop(3);
    EXPECT_EQ(journaledAtTheNotice, (std::set<WindowHandle>{late, editor, mail, leftover}));
    // Neither the leftover's turn, where nothing was asked, nor the notice
    // took the bound of the windows asked afterwards.
    EXPECT_TRUE(fake.IsWindowVisible(editor));
    EXPECT_TRUE(engine.Unsettled().empty());
}

// A program that serves its windows from several threads: each thread is
// waited for, not only the first of the program.
TEST_F(EngineTest, EveryThreadOfAProgramIsWaitedFor) {
    FakeWindowOptions options;
    options.processId = 7;
    std::vector<WindowHandle> windows;
    for (std::uint32_t thread : {70u, 71u, 71u, 72u}) {
        options.title = "thread " + std::to_string(thread);
        options.threadId = thread;
        windows.push_back(fake.AddWindow(options));
    }
    engine.MergeTaskbarTasks();
    engine.PruneTasks();
    for (WindowHandle window : windows) fake.Window(window).lagging = true;
    fake.threadWaits = 0;
    engine.SwitchDesktop(2);
    EXPECT_EQ(fake.threadWaits, 3);
    for (WindowHandle window : windows) {
        EXPECT_FALSE(fake.IsWindowVisible(window));
        EXPECT_EQ(fake.QueuedRequests(window), 0u);
    }
}

// Eight programs stop answering for good while a switch takes them off the
// screen, or as it brings them back, or just after their windows came back
// (drawing them again takes long): the switch costs the bound once, not once
// per program, per phase or per round of the restack.
TEST_F(EngineTest, EightHungProgramsCostOneBoundPerSwitch) {
    enum class When { AsHidden, AsShown, OnceShown, OnceMoved };
    const struct {
        const char* name;
        When when;
    } cases[] = {{"as they are hidden", When::AsHidden},
                 {"as they are shown", When::AsShown},
                 {"once shown", When::OnceShown},
                 {"once put in their place", When::OnceMoved}};
    for (const auto& c : cases) {
        // With the floating switcher always on top under Wine, raises wait.
        for (const bool raisesWait : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (raisesWait ? ", raises that wait" : ""));
            FakeWindowSystem windows;
            windows.raisesWait = raisesWait;
        windows.probesWait = true;
            DesktopState desktops;
            RuleTable noRules;
            ShellLinks links;
            DesktopEngine switches{windows, desktops, noRules, links};
            FakeWindowOptions tray;
            tray.className = "Shell_TrayWnd";
            tray.exStyle = EXSTYLE_TOOLWINDOW | EXSTYLE_NOACTIVATE;
            windows.AddWindow(tray);
            std::vector<WindowHandle> programs;
            for (std::uint32_t program = 0; program < 8; ++program) {
                for (int window = 0; window < 3; ++window) {
                    FakeWindowOptions options;
                    options.title = "program " + std::to_string(program) + " window " + std::to_string(window);
                    options.processId = 10 + program;
                    options.threadId = 100 + program;
                    programs.push_back(windows.AddWindow(options));
                }
            }
            switches.MergeTaskbarTasks();
            switches.PruneTasks();
            switches.SwitchDesktop(2);  // every window stays on desktop 1
            for (std::int32_t i = 0; i < desktops.taskCount; ++i) desktops.tasks[i]->show[2] = SHOW_HIDE;
            windows.AddWindow("on desktop 2");
            switches.SwitchDesktop(1);
            const auto hang = [&] {
                for (WindowHandle window : programs) windows.Window(window).hung = true;
            };
            std::uint64_t start = windows.Microseconds();
            if (c.when == When::AsHidden) hang();
            switches.SwitchDesktop(2);
            const std::uint64_t away = windows.Microseconds() - start;
            if (c.when == When::AsShown) hang();
            if (c.when == When::OnceShown) {
                for (WindowHandle window : programs) windows.Window(window).hangsOnceShown = true;
            }
            if (c.when == When::OnceMoved) {
                for (WindowHandle window : programs) windows.Window(window).hangsOnceMoved = true;
            }
            start = windows.Microseconds();
            switches.SwitchDesktop(1);
            const std::uint64_t back = windows.Microseconds() - start;
            std::printf("  eight hung programs, %s%s: away %llu ms, back %llu ms\n", c.name,
                        raisesWait ? ", raises wait" : "", static_cast<unsigned long long>(away / 1000),
                        static_cast<unsigned long long>(back / 1000));
            EXPECT_LE(away, SETTLE_BOUND_US + 100000);
            EXPECT_LE(back, SETTLE_BOUND_US + 100000);
            EXPECT_TRUE(windows.callsOnHungWindows.empty()) << ::testing::PrintToString(windows.callsOnHungWindows);
            // Once they answer again, what was queued for them puts them on
            // desktop 1, where the user is.
            for (WindowHandle window : programs) {
                FakeWindow& state = windows.Window(window);
                state.hung = state.hangsOnceShown = state.hangsOnceMoved = false;
            }
            windows.LandLateCalls();
            windows.RunQueuedRequests();
            for (WindowHandle window : programs) EXPECT_TRUE(windows.IsWindowVisible(window)) << window;
        }
    }
}

}  // namespace
}  // namespace moritelda
