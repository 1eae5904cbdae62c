// Switching desktops and applying show commands.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine_fixture.h"

namespace moritelda {
namespace {

TEST_F(EngineTest, ApplyMinimizesOnlyWindowsThatLeaveTheScreen) {
    struct Case {
        const char* name;
        std::int32_t previousDesktop;
        std::int32_t showOnPrevious;
        std::int32_t showOnCurrent;
        std::vector<int> expected;  // show commands passed, in order
    };
    const Case cases[] = {
        {"shown, then hidden", 1, SHOW_NOACTIVATE, SHOW_HIDE, {SHOW_FORCEMINIMIZE, SHOW_HIDE}},
        {"hidden on both", 1, SHOW_HIDE, SHOW_HIDE, {SHOW_HIDE}},
        {"hidden, no previous desktop", 0, SHOW_HIDE, SHOW_HIDE, {SHOW_FORCEMINIMIZE, SHOW_HIDE}},
        {"normal, then minimized", 1, SHOW_NOACTIVATE, SHOW_MINNOACTIVE, {SHOW_MINNOACTIVE}},
        {"hidden, then maximized", 1, SHOW_HIDE, SHOW_MAXIMIZED, {SHOW_MAXIMIZED}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WindowHandle window = fake.AddWindow(c.name);
        AddRecord(window, {c.showOnPrevious, c.showOnCurrent, 0, 0});
        state.currentDesktop = 2;
        state.previousDesktop = c.previousDesktop;
        state.lastDeactivated = window;
        fake.calls.clear();

        engine.ApplyShowCommands();

        std::vector<std::string> expected;
        for (int command : c.expected) expected.push_back(ShowWindowCall(window, command));
        EXPECT_EQ(fake.calls, expected);
        EXPECT_EQ(state.previousDesktop, 2);
        EXPECT_EQ(state.lastDeactivated, NO_WINDOW);
        state.tasks[--state.taskCount].reset();
    }
}

TEST_F(EngineTest, SwitchIsRefusedWhileTheSettingsWindowIsShown) {
    shell.switcherWindow = fake.AddWindow("moritelda");
    fake.AddWindow("Editor");
    state.settingsShown = 1;

    engine.SwitchDesktop(3);

    EXPECT_EQ(fake.notices, (std::vector<FakeNotice>{{EngineNotice::SwitchRefused, shell.switcherWindow}}));
    EXPECT_EQ(fake.calls.size(), 1u);
    EXPECT_EQ(state.currentDesktop, 1);
    EXPECT_EQ(state.taskCount, 0);
    EXPECT_EQ(state.snapshots[1].count, 0);
}

class SwitchTest : public EngineTest {
protected:
    // Editor on desktop 1, Mail on desktops 1 and 2, Music maximized on 2.
    void SetUp() override {
        editor = fake.AddWindow("Editor");
        mail = fake.AddWindow("Mail");
        engine.MergeTaskbarTasks();
        engine.PruneTasks();
        state.tasks[1]->show[2] = SHOW_NOACTIVATE;
        FakeWindowOptions options;
        options.title = "Music";
        options.visible = false;
        music = fake.AddWindow(options);
        AddRecord(music, {0, 3, 0, 0});
    }

    WindowHandle editor = NO_WINDOW;
    WindowHandle mail = NO_WINDOW;
    WindowHandle music = NO_WINDOW;
};

TEST_F(SwitchTest, FirstSwitchMinimizesAndHidesWhatLeavesAndShowsTheNewDesktop) {
    fake.SetForeground(editor);
    fake.calls.clear();

    engine.SwitchDesktop(2);

    // No desktop was applied before, so every window to hide is minimized
    // first. Mail, on screen as desktop 2 wants it, is left alone.
    const std::vector<std::string> apply{ShowWindowCall(editor, SHOW_FORCEMINIMIZE), ShowWindowCall(editor, SHOW_HIDE),
                                         ShowWindowCall(music, SHOW_MAXIMIZED)};
    ASSERT_GE(fake.calls.size(), apply.size());
    EXPECT_EQ(std::vector<std::string>(fake.calls.begin(), fake.calls.begin() + 3), apply);
    EXPECT_EQ(fake.calls.back(), SwitchCall(NO_WINDOW));
    EXPECT_EQ(state.currentDesktop, 2);
    EXPECT_EQ(state.previousDesktop, 2);
    EXPECT_EQ(state.activeWindow[1], editor);
    EXPECT_EQ(Snapshot(1), (std::vector<WindowHandle>{mail, editor}));
    EXPECT_FALSE(fake.IsWindowVisible(editor));
    EXPECT_TRUE(fake.IsIconic(editor));
    EXPECT_TRUE(fake.IsZoomed(music));
}

TEST_F(SwitchTest, ReturningRestoresTheDesktopAsItWasLeft) {
    fake.SetForeground(editor);
    engine.SwitchDesktop(2);
    // On desktop 2 the user minimizes Mail and brings Music to the front.
    fake.ShowWindow(mail, SHOW_MINNOACTIVE);
    fake.ShowWindow(music, SHOW_MAXIMIZED);
    fake.calls.clear();

    engine.SwitchDesktop(1);

    EXPECT_EQ(Show(1), (std::vector<std::int32_t>{4, 4, 7, 0, 0}));
    // Music leaves the screen; Editor comes back restored; Mail, shown on both, is not minimized again.
    const std::vector<std::string> apply{
        ShowWindowCall(editor, SHOW_NOACTIVATE), ShowWindowCall(mail, SHOW_NOACTIVATE),
        ShowWindowCall(music, SHOW_FORCEMINIMIZE), ShowWindowCall(music, SHOW_HIDE)};
    EXPECT_EQ(std::vector<std::string>(fake.calls.begin(), fake.calls.begin() + 4), apply);
    EXPECT_EQ(fake.calls.back(), SwitchCall(editor));
    std::vector<WindowHandle> stacking;
    for (WindowHandle window : fake.TopLevelWindows()) {
        if (fake.IsWindowVisible(window)) stacking.push_back(window);
    }
    EXPECT_EQ(std::vector<WindowHandle>(stacking.begin(), stacking.begin() + 2),
              (std::vector<WindowHandle>{editor, mail}));
    EXPECT_FALSE(fake.IsIconic(editor));
    EXPECT_FALSE(fake.IsWindowVisible(music));
    EXPECT_EQ(fake.ForegroundWindow(), editor);
}

// Requests that came while the switch walked the taskbar join it: the
// switch goes where they lead, and the windows of the desktop it would have
// gone to are never shown. A switch that brings a window asks nothing.
TEST_F(SwitchTest, RequestsQueuedDuringTheWalkJoinTheSwitch) {
    std::vector<std::int32_t> asked;
    shell.foldQueuedSwitches = [&](std::int32_t target) {
        asked.push_back(target);
        return 3;
    };
    fake.calls.clear();

    engine.SwitchDesktop(2);

    EXPECT_EQ(asked, std::vector<std::int32_t>{2});
    EXPECT_EQ(state.currentDesktop, 3);
    for (const std::string& call : fake.calls) {
        EXPECT_NE(call, ShowWindowCall(music, SHOW_MAXIMIZED)) << "desktop 2's window was shown on the way";
    }
    for (WindowHandle window : {editor, mail, music}) EXPECT_FALSE(fake.IsWindowVisible(window));

    engine.SwitchDesktop(1, mail);
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_EQ(state.currentDesktop, 1);
}

// Editor on 1, Mail on 1 and 2, Music maximized on 2 only, and a minimized
// Notes on 3 and 4: gathered on desktop 1, Music and Notes join it in their
// states and leave their desktops; Mail keeps desktop 2 as it is here.
TEST_F(SwitchTest, GatherBringsEveryTaskToTheDesktopShownInItsState) {
    FakeWindowOptions options;
    options.title = "Notes";
    options.visible = false;
    const WindowHandle notes = fake.AddWindow(options);
    AddRecord(notes, {0, 0, SHOW_MINNOACTIVE, SHOW_MINNOACTIVE});
    state.settingsShown = 1;
    EXPECT_EQ(engine.GatherTasks(), -1);
    EXPECT_FALSE(fake.IsWindowVisible(music));
    state.settingsShown = 0;

    EXPECT_EQ(engine.GatherTasks(), 2);

    EXPECT_EQ(state.currentDesktop, 1);
    std::vector<std::int32_t> here;
    for (std::int32_t i = 0; i < state.taskCount; ++i) here.push_back(state.tasks[i]->show[1]);
    EXPECT_EQ(here, (std::vector<std::int32_t>{SHOW_NOACTIVATE, SHOW_NOACTIVATE, SHOW_MAXIMIZED, SHOW_MINNOACTIVE}));
    EXPECT_EQ(engine.TaskDesktopMask(music), 0b0001);
    EXPECT_EQ(engine.TaskDesktopMask(notes), 0b0001);
    EXPECT_EQ(engine.TaskDesktopMask(mail), 0b0011);
    for (WindowHandle window : {editor, mail, music, notes}) EXPECT_TRUE(fake.IsWindowVisible(window));
    EXPECT_TRUE(fake.IsZoomed(music));
    EXPECT_TRUE(fake.IsIconic(notes));
    // Everything is here now: a second gather brings none.
    EXPECT_EQ(engine.GatherTasks(), 0);
}

// A gather, a bring and a move here change a hidden window's show command
// before they ask it to show: every write of the journal until then must
// still name it, or a kill in that moment leaves it hidden for good.
TEST_F(SwitchTest, AWindowBroughtHereStaysJournaledUntilItIsShown) {
    struct Spy : HiddenJournal {
        FakeWindowSystem* fake = nullptr;
        WindowHandle watched = NO_WINDOW;
        int writes = 0;
        std::vector<int> missedAt;
        void Check(const std::vector<HiddenWindowEntry>& entries) {
            ++writes;
            const bool named = std::any_of(entries.begin(), entries.end(),
                                           [this](const HiddenWindowEntry& e) { return e.handle == watched; });
            if (fake->EndsHidden(watched) && !named) missedAt.push_back(writes);
        }
        void Record(const std::vector<HiddenWindowEntry>& entries) override { Check(entries); }
        void Narrow(const std::vector<HiddenWindowEntry>& entries) override { Check(entries); }
    };
    struct Case {
        const char* door;
        std::function<void()> run;
    };
    const Case cases[] = {
        {"gather", [this] { engine.GatherTasks(); }},
        {"bring", [this] { engine.BringTask(music, 2); }},
        {"move here", [this] { engine.MoveTask(music, 1, false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.door);
        Spy spy;
        spy.fake = &fake;
        spy.watched = music;
        engine.SetJournal(&spy);
        // Music, hidden by this run on desktop 1.
        engine.SwitchDesktop(2);
        engine.SwitchDesktop(1);
        ASSERT_FALSE(fake.IsWindowVisible(music));
        spy.writes = 0;
        spy.missedAt.clear();

        c.run();

        EXPECT_TRUE(fake.IsWindowVisible(music));
        EXPECT_TRUE(spy.missedAt.empty()) << "not named by write " << ::testing::PrintToString(spy.missedAt);
        engine.SetJournal(nullptr);
        // Back to desktop 2 alone for the next door.
        engine.MoveTask(music, 2, false);
    }
}

TEST_F(SwitchTest, SwitchingToTheShownDesktopRefreshesItInPlace) {
    engine.SwitchDesktop(2);
    fake.ShowWindow(mail, SHOW_MAXIMIZED);
    fake.calls.clear();

    engine.SwitchDesktop(2);

    EXPECT_EQ(state.currentDesktop, 2);
    EXPECT_EQ(Show(1)[2], SHOW_MAXIMIZED);
    EXPECT_EQ(Snapshot(2), (std::vector<WindowHandle>{mail, music}));
    // Editor was hidden already; nothing leaves the screen.
    for (WindowHandle window : {editor, mail, music}) {
        EXPECT_EQ(std::count(fake.calls.begin(), fake.calls.end(), ShowWindowCall(window, SHOW_FORCEMINIMIZE)), 0);
    }
    EXPECT_TRUE(fake.IsZoomed(mail));
    EXPECT_TRUE(fake.IsWindowVisible(music));
    EXPECT_FALSE(fake.IsWindowVisible(editor));
}

TEST_F(SwitchTest, HideAllAndApplyHidesEveryTaskThenAppliesAsIfNothingWasShown) {
    engine.SwitchDesktop(2);
    fake.calls.clear();

    engine.HideAllAndApply();

    // Editor, hidden on desktop 2, is minimized and hidden already.
    EXPECT_EQ(fake.calls, (std::vector<std::string>{
                              ShowWindowCall(editor, SHOW_HIDE), ShowWindowCall(mail, SHOW_HIDE),
                              ShowWindowCall(music, SHOW_HIDE), ShowWindowCall(mail, SHOW_NOACTIVATE),
                              ShowWindowCall(music, SHOW_MAXIMIZED)}));
    EXPECT_EQ(state.previousDesktop, 2);
    EXPECT_FALSE(fake.IsWindowVisible(editor));
    EXPECT_TRUE(fake.IsIconic(editor));
}

TEST_F(SwitchTest, ShowAllTasksShowsEveryTrackedWindowAndActivatesTheLastDesktopsTop) {
    // Before any switch no desktop was applied, so nothing is activated.
    engine.ShowAllTasks();
    EXPECT_EQ(fake.calls.back(), ShowWindowCall(music, SHOW_SHOW));

    engine.SwitchDesktop(2);
    engine.CaptureSnapshot();
    state.currentDesktop = 0;
    fake.calls.clear();

    engine.ShowAllTasks();

    // Every window is hidden, then every window shown.
    std::vector<std::string> expected;
    for (WindowHandle window : {editor, mail, music}) expected.push_back(ShowWindowCall(window, SHOW_HIDE));
    for (WindowHandle window : {editor, mail, music}) expected.push_back(ShowWindowCall(window, SHOW_SHOW));
    expected.push_back(SwitchCall(state.snapshots[2].windows[0]));
    EXPECT_EQ(fake.calls, expected);
    for (WindowHandle window : {editor, mail, music}) EXPECT_TRUE(fake.IsWindowVisible(window));
}

}  // namespace
}  // namespace moritelda

namespace moritelda {
namespace {

// A window whose program hangs: every call that acts on it would wait for
// its thread for good. The switch, the restore and the showing of every
// window at the end leave it alone and treat the others as usual; it stays
// in the table and is put right by the first switch that finds it answering.
TEST_F(EngineTest, AHungWindowIsLeftAloneUntilItAnswersAgain) {
    const WindowHandle editor = fake.AddWindow("Editor");
    const WindowHandle stuck = fake.AddWindow("Stuck");
    const WindowHandle mail = fake.AddWindow("Mail");
    engine.MergeTaskbarTasks();
    engine.PruneTasks();
    ASSERT_EQ(state.taskCount, 3);
    fake.Window(stuck).hung = true;

    engine.SwitchDesktop(2);

    EXPECT_TRUE(fake.callsOnHungWindows.empty()) << ::testing::PrintToString(fake.callsOnHungWindows);
    EXPECT_FALSE(fake.IsWindowVisible(editor));
    EXPECT_FALSE(fake.IsWindowVisible(mail));
    EXPECT_TRUE(fake.IsWindowVisible(stuck));
    EXPECT_EQ(state.taskCount, 3);
    // Alone on the screen of desktop 2, it is the window the user works in.
    fake.SetForeground(stuck);

    engine.SwitchDesktop(1);
    EXPECT_TRUE(fake.callsOnHungWindows.empty()) << ::testing::PrintToString(fake.callsOnHungWindows);
    EXPECT_TRUE(fake.IsWindowVisible(editor));
    EXPECT_TRUE(fake.IsWindowVisible(mail));

    // It answers again: the next switch hides it like the others.
    fake.Window(stuck).hung = false;
    engine.SwitchDesktop(2);
    EXPECT_FALSE(fake.IsWindowVisible(stuck));

    // Quitting while it hangs shows every window that answers.
    fake.Window(stuck).hung = true;
    fake.Window(editor).hung = false;
    engine.ShowAllTasks();
    EXPECT_TRUE(fake.callsOnHungWindows.empty()) << ::testing::PrintToString(fake.callsOnHungWindows);
    EXPECT_TRUE(fake.IsWindowVisible(editor));
    EXPECT_TRUE(fake.IsWindowVisible(mail));
}

// Every request is queued for the window's thread, so a window that
// answers is never probed; one that did not reach its state in time is
// asked once per operation whether it answers again, until it does.
TEST_F(EngineTest, OnlyAWindowThatWasLateIsProbed) {
    for (int i = 0; i < 5; ++i) fake.AddWindow("Window " + std::to_string(i));
    const WindowHandle stuck = fake.AddWindow("Stuck");
    engine.MergeTaskbarTasks();
    engine.PruneTasks();
    fake.probes = 0;
    engine.SwitchDesktop(2);
    engine.SwitchDesktop(1);
    EXPECT_EQ(fake.probes, 0);

    fake.Window(stuck).hung = true;
    engine.SwitchDesktop(2);
    EXPECT_EQ(fake.probes, 0);
    EXPECT_EQ(engine.Unsettled(), std::set<WindowHandle>{stuck});
    engine.SwitchDesktop(1);
    EXPECT_EQ(fake.probes, 1);
    fake.Window(stuck).hung = false;
    engine.SwitchDesktop(2);
    EXPECT_EQ(fake.probes, 2);
    EXPECT_TRUE(engine.Unsettled().empty());
    engine.SwitchDesktop(1);
    EXPECT_EQ(fake.probes, 2);
}

// A window that stops answering while it is being hidden (it hangs in its
// handler of the hide) holds the switch no longer than the bound; every other
// window ends exactly where the design puts it; the late one stays in the
// table and in the journal, and the first operation after it answers again
// puts it right.
TEST_F(EngineTest, AWindowThatHangsWhileBeingHiddenCostsAtMostTheBound) {
    struct Journal : HiddenJournal {
        void Record(const std::vector<HiddenWindowEntry>& entries) override {
            last.clear();
            for (const HiddenWindowEntry& entry : entries) last.insert(static_cast<WindowHandle>(entry.handle));
        }
        std::set<WindowHandle> last;
    } journal;
    engine.SetJournal(&journal);
    const WindowHandle low = fake.AddWindow("low");
    const WindowHandle stuck = fake.AddWindow("stuck");
    const WindowHandle high = fake.AddWindow("high");
    engine.MergeTaskbarTasks();
    engine.PruneTasks();
    engine.SwitchDesktop(2);  // all three stay on desktop 1
    for (int i = 0; i < state.taskCount; ++i) state.tasks[i]->show[2] = SHOW_HIDE;
    const WindowHandle other = fake.AddWindow("other");  // first seen on desktop 2
    engine.SwitchDesktop(1);
    fake.SetForeground(high);
    fake.Window(stuck).hung = true;  // from now on, it takes no request

    std::uint64_t start = fake.Microseconds();
    engine.SwitchDesktop(2);
    EXPECT_LE(fake.Microseconds() - start, SETTLE_BOUND_US + 10000);
    EXPECT_TRUE(fake.callsOnHungWindows.empty()) << ::testing::PrintToString(fake.callsOnHungWindows);
    EXPECT_FALSE(fake.IsWindowVisible(low));
    EXPECT_FALSE(fake.IsWindowVisible(high));
    EXPECT_TRUE(fake.IsWindowVisible(stuck));  // its thread has not taken the hide
    EXPECT_TRUE(fake.IsWindowVisible(other));
    EXPECT_EQ(state.taskCount, 4);
    EXPECT_EQ(journal.last, (std::set<WindowHandle>{low, stuck, high}));

    // Still hung at the next switch: one probe, no wait.
    start = fake.Microseconds();
    engine.SwitchDesktop(1);
    EXPECT_LE(fake.Microseconds() - start, 10000u);
    EXPECT_TRUE(fake.IsWindowVisible(low));
    EXPECT_TRUE(fake.IsWindowVisible(high));
    std::vector<WindowHandle> shown;
    for (WindowHandle window : fake.TopLevelWindows()) {
        if (fake.IsWindowVisible(window) && window != stuck && !fake.WindowTitle(window, 260).empty()) {
            shown.push_back(window);
        }
    }
    EXPECT_EQ(shown, (std::vector<WindowHandle>{high, low}));
    EXPECT_EQ(fake.ForegroundWindow(), high);

    // It answers again: its queued requests end in desktop 1's state, and the
    // next operation takes it back into the table's care.
    fake.Window(stuck).hung = false;
    fake.RunQueuedRequests();
    engine.SwitchDesktop(2);
    EXPECT_FALSE(fake.IsWindowVisible(stuck));
    EXPECT_TRUE(engine.Unsettled().empty());
    engine.SwitchDesktop(1);
    EXPECT_TRUE(fake.IsWindowVisible(stuck));
    EXPECT_FALSE(fake.IsIconic(stuck));

    // The quit while it hangs: every other window is shown, it stays
    // journaled, and its thread shows it once it answers.
    fake.Window(stuck).hung = true;
    engine.SwitchDesktop(2);
    engine.ShowAllTasks();
    for (WindowHandle window : {low, high, other}) EXPECT_TRUE(fake.IsWindowVisible(window));
    EXPECT_EQ(journal.last, std::set<WindowHandle>{stuck});
    fake.Window(stuck).hung = false;
    fake.RunQueuedRequests();
    EXPECT_TRUE(fake.IsWindowVisible(stuck));
}

// Hiding without minimizing: a window leaves the screen as it is, and comes
// back as it left.
TEST_F(EngineTest, WithoutMinimizingAWindowIsOnlyHidden) {
    EngineOptions hideAsItIs;
    hideAsItIs.minimizeBeforeHide = false;
    engine.SetOptions(hideAsItIs);
    const WindowHandle editor = fake.AddWindow("Editor");
    FakeWindowOptions options;
    options.title = "Browser";
    options.maximized = true;
    const WindowHandle browser = fake.AddWindow(options);
    engine.MergeTaskbarTasks();
    engine.PruneTasks();
    fake.calls.clear();

    engine.SwitchDesktop(2);

    for (WindowHandle window : {editor, browser}) {
        EXPECT_EQ(std::count(fake.calls.begin(), fake.calls.end(), ShowWindowCall(window, SHOW_FORCEMINIMIZE)), 0);
        EXPECT_FALSE(fake.IsWindowVisible(window));
        EXPECT_FALSE(fake.IsIconic(window));
    }
    engine.SwitchDesktop(1);
    EXPECT_TRUE(fake.IsWindowVisible(editor));
    EXPECT_FALSE(fake.IsZoomed(editor));
    EXPECT_TRUE(fake.IsZoomed(browser));
}

}  // namespace
}  // namespace moritelda
