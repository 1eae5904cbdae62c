// Sending a task to another desktop: the pure decisions, then the move over
// simulated windows.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "desktop/task_moves.h"
#include "engine_fixture.h"

namespace moritelda {
namespace {

// MoveTarget resolves a request against desktops 1 to 4. A named desktop in range comes back as
// is. MOVE_NEXT and MOVE_PREVIOUS wrap at the ends, so 4 next gives 1 and 1 previous gives 4. It
// returns 0, no desktop, for 0, 5 or -3, and for any request made while the current desktop is 0.
TEST(TaskMoves, TargetsAndShowCommands) {
    struct Target {
        std::int32_t current, request, expected;
    };
    const Target targets[] = {
        {1, 3, 3}, {2, 1, 1}, {4, 4, 4},                          // named
        {1, MOVE_NEXT, 2}, {4, MOVE_NEXT, 1},                     // next wraps
        {1, MOVE_PREVIOUS, 4}, {3, MOVE_PREVIOUS, 2},             // previous wraps
        {1, 0, 0}, {1, 5, 0}, {1, -3, 0}, {0, MOVE_NEXT, 0},      // no desktop
    };
    for (const Target& t : targets) {
        EXPECT_EQ(MoveTarget(t.current, t.request), t.expected) << t.current << " " << t.request;
    }

    struct Case {
        const char* name;
        std::int32_t current, target;
        std::vector<std::int32_t> before, after;  // desktops 0 to 4
    };
    // Each case traces one move through the array. In the first, current 1 and target 3 turn
    // {4,4,0,0,0} into {4,0,0,4,0}: desktop 1's entry is zeroed, desktop 3 receives it, and entry
    // 0 is untouched in every row. When only other desktops hold the window, all their entries are
    // cleared and the target gets one of them: {4,0,7,4,0} to 4 keeps the 7 of desktop 2. A target
    // that already has an entry keeps its own.
    const Case cases[] = {
        {"shown, to an empty desktop", 1, 3, {4, 4, 0, 0, 0}, {4, 0, 0, 4, 0}},
        {"maximized keeps its state", 2, 4, {3, 0, 3, 0, 0}, {3, 0, 0, 0, 3}},
        {"minimized keeps its state", 1, 2, {7, 7, 0, 0, 0}, {7, 0, 7, 0, 0}},
        {"already on the target keeps that command", 1, 3, {4, 4, 0, 3, 0}, {4, 0, 0, 3, 0}},
        {"on several desktops leaves only this one", 1, 2, {4, 4, 0, 4, 4}, {4, 0, 4, 4, 4}},
        // A window of another desktop leaves it, rather than gaining the
        // target beside it.
        {"of another desktop, leaves it", 1, 2, {4, 0, 0, 0, 4}, {4, 0, 4, 0, 0}},
        {"of another desktop, keeps its state there", 1, 4, {3, 0, 0, 3, 0}, {3, 0, 0, 0, 3}},
        {"of two other desktops, leaves both", 1, 4, {4, 0, 7, 4, 0}, {4, 0, 0, 0, 7}},
        {"of another desktop, to this one", 1, 1, {4, 0, 3, 0, 0}, {4, 3, 0, 0, 0}},
        {"of another desktop and the target", 1, 3, {4, 0, 4, 7, 0}, {4, 0, 0, 7, 0}},
        {"on no desktop, shown without activation there", 1, 2, {4, 0, 0, 0, 0}, {4, 0, 4, 0, 0}},
    };
    for (const Case& c : cases) {
        std::int32_t show[5];
        std::copy(c.before.begin(), c.before.end(), show);
        EXPECT_TRUE(MoveShowCommands(show, c.current, c.target)) << c.name;
        EXPECT_EQ(std::vector<std::int32_t>(show, show + 5), c.after) << c.name;
    }
    // A false return must leave the array exactly as it was, which the loop below checks. The
    // cases are a move to the desktop the window is already on, a move where the target is the
    // only desktop holding the window, and target 0.
    const Case unchanged[] = {
        {"the desktop it is on", 2, 2, {4, 0, 4, 0, 0}, {}},
        {"the only other desktop it is on", 1, 3, {4, 0, 0, 4, 0}, {}},
        {"no desktop", 1, 0, {4, 4, 0, 0, 0}, {}},
    };
    for (const Case& c : unchanged) {
        std::int32_t show[5];
        std::copy(c.before.begin(), c.before.end(), show);
        EXPECT_FALSE(MoveShowCommands(show, c.current, c.target)) << c.name;
        EXPECT_EQ(std::vector<std::int32_t>(show, show + 5), c.before) << c.name;
    }
    // DesktopMask sets bit d-1 for each desktop d from 1 to 4 with a nonzero entry and ignores
    // entry 0. Desktops 1, 3 and 4 give 1 + 4 + 8 = 13, that is 0b1101.
    const std::int32_t show[5] = {4, 4, 0, 7, 3};
    EXPECT_EQ(DesktopMask(show), 0b1101);
}

class MoveTest : public EngineTest {
protected:
    // Each Record call replaces last with the recorded handles and appends the number of fake
    // calls made so far. Comparing that number with a call's position shows whether the journal
    // was written before that window request. calls is dereferenced unchecked, so it must point at
    // fake.calls before any Record, as SetUp arranges.
    struct Journal : HiddenJournal {
        void Record(const std::vector<HiddenWindowEntry>& entries) override {
            last.clear();
            for (const HiddenWindowEntry& entry : entries) last.insert(static_cast<WindowHandle>(entry.handle));
            callsAtRecord.push_back(calls->size());
        }
        std::set<WindowHandle> last;
        std::vector<std::size_t> callsAtRecord;
        const std::vector<std::string>* calls = nullptr;
    } journal;

    // Each test starts with two tasks on desktop 1: the maximized browser and the editor, with the
    // editor in the foreground. The merge must run first, because MoveTask refuses a window
    // without a task record.
    void SetUp() override {
        journal.calls = &fake.calls;
        engine.SetJournal(&journal);
        FakeWindowOptions options;
        options.title = "Browser";
        options.maximized = true;
        browser = fake.AddWindow(options);
        editor = fake.AddWindow("Editor");
        engine.MergeTaskbarTasks();
        engine.PruneTasks();
        fake.SetForeground(editor);
    }

    WindowHandle browser = NO_WINDOW;
    WindowHandle editor = NO_WINDOW;
};

// Without following, desktop 1 stays current, and the browser is force-minimized, hidden and
// journaled. Back on desktop 3 it appears maximized, so the move kept the state it had before
// minimizing.
TEST_F(MoveTest, StayingTheTaskLeavesTheScreenJournaledAndComesBackWithItsStateOnTheTarget) {
    fake.calls.clear();
    EXPECT_TRUE(engine.MoveTask(browser, 3, false));
    EXPECT_EQ(state.currentDesktop, 1);
    EXPECT_FALSE(fake.IsWindowVisible(browser));
    EXPECT_TRUE(fake.IsIconic(browser));  // minimized before it was hidden
    EXPECT_TRUE(fake.IsWindowVisible(editor));
    EXPECT_EQ(journal.last, std::set<WindowHandle>{browser});
    // Journaled before the first request reached it.
    const auto hide = std::find(fake.calls.begin(), fake.calls.end(), ShowWindowCall(browser, SHOW_FORCEMINIMIZE));
    ASSERT_NE(hide, fake.calls.end());
    // callsAtRecord.front() counts the calls made before the first Record. It must be no greater
    // than the position of the force-minimize call, so the journal was written before that call
    // was issued.
    EXPECT_LE(journal.callsAtRecord.front(), static_cast<std::size_t>(hide - fake.calls.begin()));
    // Mask bit d-1 stands for desktop d: 0b0100 is desktop 3 only and 0b0001 is desktop 1 only.
    EXPECT_EQ(engine.TaskDesktopMask(browser), 0b0100);
    EXPECT_EQ(engine.TaskDesktopMask(editor), 0b0001);

    engine.SwitchDesktop(3);
    EXPECT_TRUE(fake.IsWindowVisible(browser));
    EXPECT_TRUE(fake.IsZoomed(browser));
    EXPECT_FALSE(fake.IsWindowVisible(editor));
    engine.SwitchDesktop(1);
    EXPECT_FALSE(fake.IsWindowVisible(browser));
    EXPECT_TRUE(fake.IsWindowVisible(editor));
}

TEST_F(MoveTest, FollowingItTheTargetIsShownWithTheTaskActive) {
    // The last window of desktop 1 goes: desktop 1 is left empty.
    EXPECT_TRUE(engine.MoveTask(browser, 2, false));
    // Following switches to desktop 2. The editor is shown restored and active beside the still
    // maximized browser, and the latest journal record is empty because neither window is hidden
    // any more.
    EXPECT_TRUE(engine.MoveTask(editor, 2, true));
    EXPECT_EQ(state.currentDesktop, 2);
    EXPECT_TRUE(fake.IsWindowVisible(editor));
    EXPECT_FALSE(fake.IsIconic(editor));
    EXPECT_TRUE(fake.IsZoomed(browser));
    EXPECT_EQ(fake.ForegroundWindow(), editor);
    EXPECT_TRUE(journal.last.empty());
    engine.SwitchDesktop(1);
    EXPECT_FALSE(fake.IsWindowVisible(editor));
    EXPECT_FALSE(fake.IsWindowVisible(browser));
}

// Each refusal returns false with no notice and no change in visibility. The tool window has no
// task record, desktop 1 is where the editor already is, 5 is out of range, and a nonzero
// settingsShown blocks any move.
TEST_F(MoveTest, NothingMovesForAWindowThatIsNoTaskOrWhileTheSettingsWindowIsShown) {
    const WindowHandle tool = fake.AddWindow(FakeWindowOptions{"Palette", "FakeWindow", EXSTYLE_TOOLWINDOW});
    EXPECT_FALSE(engine.MoveTask(tool, 2, false));
    EXPECT_FALSE(engine.MoveTask(editor, 1, false));  // the desktop it is on
    EXPECT_FALSE(engine.MoveTask(editor, 5, false));
    state.settingsShown = 1;
    EXPECT_FALSE(engine.MoveTask(editor, 2, false));
    EXPECT_TRUE(fake.notices.empty());
    for (WindowHandle window : {browser, editor, tool}) EXPECT_TRUE(fake.IsWindowVisible(window));
    EXPECT_EQ(engine.TaskDesktopMask(tool), 0);
}

// With the browser hung, MoveTask must return within SETTLE_BOUND_US plus 10000 microseconds of
// the fake clock and make no call on the window. Its handle is journaled at once, and the hide
// takes effect only when RunQueuedRequests runs after the window answers again.
TEST_F(MoveTest, AHungTaskIsMovedWithoutWaitingAndLeavesWhenItAnswers) {
    fake.Window(browser).hung = true;
    const std::uint64_t start = fake.Microseconds();
    EXPECT_TRUE(engine.MoveTask(browser, 2, false));
    EXPECT_LE(fake.Microseconds() - start, SETTLE_BOUND_US + 10000);
    EXPECT_TRUE(fake.callsOnHungWindows.empty());
    EXPECT_EQ(journal.last, std::set<WindowHandle>{browser});
    fake.Window(browser).hung = false;
    fake.RunQueuedRequests();
    EXPECT_FALSE(fake.IsWindowVisible(browser));
    engine.SwitchDesktop(2);
    EXPECT_TRUE(fake.IsWindowVisible(browser));
    EXPECT_TRUE(fake.IsZoomed(browser));
}

}  // namespace
}  // namespace moritelda
