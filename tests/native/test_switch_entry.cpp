// The one switch entry: a request that arrives inside a message box of the
// engine (whose modal loop lets other messages in), or after the program
// began to end, is dropped, so the engine never runs inside itself.
#include "ui/switch_entry.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine_fixture.h"

namespace moritelda {
namespace {

class SwitchEntryTest : public EngineTest {
protected:
    // Makes every notice of the engine try a switch of its own, as a hotkey
    // pressed while its message box is open would.
    void RequestInsideEveryNotice() {
        fake.whileNoticeOpen = [this] {
            nested.push_back(entry.Request(Direction::Next));
        };
    }

    SwitchEntry entry{engine, state};
    std::vector<bool> nested;
};

// A request that a notice's modal loop lets in is held, not run inside the
// operation, and served once that is over; while the settings window is
// shown it would be refused as the outer one was, and is dropped.
TEST_F(SwitchEntryTest, ARequestInsideTheEnginesNoticesIsHeldAndServedAfterIt) {
    struct Case {
        const char* name;
        EngineNotice notice;  // the one that opens
    };
    const Case cases[] = {
        {"no taskbar", EngineNotice::TaskButtonNotFound},
        {"settings window shown", EngineNotice::SwitchRefused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake.notices.clear();
        nested.clear();
        const bool noTaskbar = std::string(c.name) == "no taskbar";
        const WindowHandle tray = fake.FindChildWindow(NO_WINDOW, NO_WINDOW, "Shell_TrayWnd");
        if (noTaskbar) fake.DestroyWindow(tray);
        state.settingsShown = noTaskbar ? 0 : 1;
        const std::int32_t before = state.currentDesktop;
        fake.whileNoticeOpen = [&] {
            // One press while the first notice is open.
            if (nested.empty()) nested.push_back(entry.Request(Direction::Next));
        };

        EXPECT_TRUE(entry.Request(Direction::Next));

        EXPECT_EQ(nested, std::vector<bool>{false});
        ASSERT_FALSE(fake.notices.empty());
        EXPECT_EQ(fake.notices[0].notice, c.notice);
        // Not inside the operation: the held one ran after it, with a
        // notice of its own.
        EXPECT_EQ(fake.notices.size(), noTaskbar ? 2u : 1u);
        EXPECT_EQ(state.currentDesktop, noTaskbar ? (before + 1) % 4 + 1 : before);
        EXPECT_EQ(state.operationDepth, 0);
        EXPECT_EQ(entry.HeldCount(), 0u);
        fake.whileNoticeOpen = nullptr;
        state.settingsShown = 0;
        if (!noTaskbar) {
            EXPECT_TRUE(entry.Request(Direction::Previous));
        }
    }
}

// 120 records of windows hidden on other desktops, 8 new windows on this one
// and a late window that appears while the limit message is open: the merge
// fills the table to 128 and ends the program. The request that the limit
// message lets in must not merge again, which would store a 129th record.
TEST_F(SwitchEntryTest, ARequestWhileTheWindowLimitIsShownCannotGrowTheTable) {
    for (int i = 0; i < 120; ++i) {
        FakeWindowOptions hidden;
        hidden.title = "hidden " + std::to_string(i);
        hidden.visible = false;
        AddRecord(fake.AddWindow(hidden), {0, SHOW_NOACTIVATE, 0, 0});
    }
    for (int i = 0; i < 8; ++i) fake.AddWindow("new " + std::to_string(i));
    fake.whileNoticeOpen = [this] {
        fake.AddWindow("late");
        nested.push_back(entry.Request(Direction::Next));
    };

    ExpectWindowLimitEnd([this] { entry.Request(Direction::Next); });

    EXPECT_EQ(nested, std::vector<bool>{false});
    EXPECT_EQ(state.taskCount, MAX_TASKS);
    EXPECT_TRUE(state.windowLimitReached);
    // Nothing switches any more, even if the process lived on.
    fake.whileNoticeOpen = nullptr;
    fake.calls.clear();
    EXPECT_FALSE(entry.Request(Direction::Next));
    EXPECT_FALSE(entry.RequestDesktop(2));
    EXPECT_TRUE(fake.calls.empty());
}

TEST_F(SwitchEntryTest, NothingSwitchesOnceTheProgramEnds) {
    const WindowHandle editor = fake.AddWindow("Editor");
    entry.BeginEnding();
    EXPECT_FALSE(entry.Request(Direction::Next));
    EXPECT_FALSE(entry.RequestDesktop(3));
    EXPECT_EQ(state.currentDesktop, 1);
    EXPECT_TRUE(fake.IsWindowVisible(editor));
    EXPECT_TRUE(fake.calls.empty());
}

TEST_F(SwitchEntryTest, GoesToTheRequestedDesktopOrNowhere) {
    EXPECT_TRUE(entry.RequestDesktop(3));
    EXPECT_EQ(state.currentDesktop, 3);
    EXPECT_TRUE(entry.Request(Direction::Next));
    EXPECT_EQ(state.currentDesktop, 4);
    EXPECT_TRUE(entry.Request(Direction::Next));
    EXPECT_EQ(state.currentDesktop, 1);
    for (std::int32_t outside : {0, 5, -1}) {
        EXPECT_FALSE(entry.RequestDesktop(outside)) << outside;
        EXPECT_EQ(state.currentDesktop, 1);
    }
}

}  // namespace
}  // namespace moritelda

namespace moritelda {
namespace {

TEST_F(SwitchEntryTest, ARefreshOfTheTaskTableIsHeldWhereASwitchWouldBe) {
    const WindowHandle editor = fake.AddWindow("Editor");
    // Inside a message box of the engine: a refresh would merge inside a merge.
    fake.DestroyWindow(fake.FindChildWindow(NO_WINDOW, NO_WINDOW, "Shell_TrayWnd"));
    std::vector<bool> nestedRefresh;
    std::vector<std::int32_t> depths;
    fake.whileNoticeOpen = [&] {
        depths.push_back(state.operationDepth);
        if (nestedRefresh.empty()) nestedRefresh.push_back(entry.RefreshTasks());
    };
    EXPECT_TRUE(entry.RefreshTasks());
    EXPECT_EQ(nestedRefresh, std::vector<bool>{false});
    EXPECT_EQ(depths, (std::vector<std::int32_t>{1, 1}));

    fake.whileNoticeOpen = nullptr;
    FakeWindowOptions tray;
    tray.className = "Shell_TrayWnd";
    fake.AddWindow(tray);
    EXPECT_TRUE(entry.RefreshTasks());
    ASSERT_EQ(state.taskCount, 1);
    EXPECT_EQ(state.tasks[0]->hwnd, editor);

    entry.BeginEnding();
    fake.AddWindow("Late");
    EXPECT_FALSE(entry.RefreshTasks());
    EXPECT_EQ(state.taskCount, 1);
}

}  // namespace
}  // namespace moritelda

namespace moritelda {
namespace {

// The window list's two requests: show a task's desktop with the task
// active, or bring the task to the desktop shown.
class ListRequestTest : public SwitchEntryTest {
protected:
    void SetUp() override {
        FakeWindowOptions options;
        options.title = "Browser";
        options.maximized = true;
        browser = fake.AddWindow(options);
        editor = fake.AddWindow("Editor");
        notes = fake.AddWindow("Notes");
        ASSERT_TRUE(entry.RefreshTasks());
        fake.SetForeground(notes);
        // The browser lives on desktop 3 alone.
        ASSERT_TRUE(entry.RequestMove(browser, 3, false));
    }
    WindowHandle browser = NO_WINDOW, editor = NO_WINDOW, notes = NO_WINDOW;
};

TEST_F(ListRequestTest, ATaskChosenOnAnotherDesktopIsShownThereActive) {
    EXPECT_TRUE(entry.RequestTask(browser, 3));
    EXPECT_EQ(state.currentDesktop, 3);
    EXPECT_TRUE(fake.IsWindowVisible(browser));
    EXPECT_TRUE(fake.IsZoomed(browser));
    EXPECT_FALSE(fake.IsWindowVisible(editor));
    EXPECT_EQ(fake.ForegroundWindow(), browser);

    // Back on desktop 1, the editor chosen: desktop 1 with the editor active,
    // not the notes that were active when it was left.
    EXPECT_TRUE(entry.RequestTask(editor, 1));
    EXPECT_EQ(state.currentDesktop, 1);
    EXPECT_EQ(fake.ForegroundWindow(), editor);
    // A task that left the desktop since the list was made is not activated
    // there: the desktop comes with its own active window.
    EXPECT_TRUE(entry.RequestTask(browser, 2));
    EXPECT_EQ(state.currentDesktop, 2);
    EXPECT_FALSE(fake.IsWindowVisible(browser));
    EXPECT_FALSE(entry.RequestTask(browser, 5));
}

TEST_F(ListRequestTest, ATaskBroughtHereComesWithItsStateAndLeavesTheDesktopItCameFrom) {
    EXPECT_TRUE(entry.RequestBring(browser, 3));
    EXPECT_EQ(state.currentDesktop, 1);
    EXPECT_TRUE(fake.IsWindowVisible(browser));
    EXPECT_TRUE(fake.IsZoomed(browser));
    EXPECT_EQ(fake.ForegroundWindow(), browser);
    EXPECT_EQ(engine.TaskDesktopMask(browser), 0b0001);
    for (WindowHandle window : {editor, notes}) EXPECT_TRUE(fake.IsWindowVisible(window));
    // It is an ordinary task of desktop 1 now: it goes with it and comes back.
    EXPECT_TRUE(entry.RequestDesktop(3));
    EXPECT_FALSE(fake.IsWindowVisible(browser));
    EXPECT_TRUE(entry.RequestDesktop(1));
    EXPECT_TRUE(fake.IsWindowVisible(browser));

    // On several desktops, it leaves only the one it was chosen under.
    ASSERT_TRUE(entry.RequestMove(editor, 2, false));
    state.tasks[1]->show[4] = SHOW_NOACTIVATE;
    ASSERT_EQ(engine.TaskDesktopMask(editor), 0b1010);
    EXPECT_TRUE(entry.RequestBring(editor, 4));
    EXPECT_EQ(engine.TaskDesktopMask(editor), 0b0011);
    EXPECT_TRUE(fake.IsWindowVisible(editor));
    EXPECT_EQ(fake.ForegroundWindow(), editor);
    // Already here: only activated, nothing else changes.
    fake.SetForeground(notes);
    EXPECT_TRUE(entry.RequestBring(editor, 2));
    EXPECT_EQ(engine.TaskDesktopMask(editor), 0b0011);
    EXPECT_EQ(fake.ForegroundWindow(), editor);
}

TEST_F(ListRequestTest, NothingIsBroughtForANonTaskWhileTheSettingsAreShownOrOnceTheProgramEnds) {
    const WindowHandle tool = fake.AddWindow(FakeWindowOptions{"Palette", "FakeWindow", EXSTYLE_TOOLWINDOW});
    EXPECT_FALSE(entry.RequestBring(tool, 3));
    EXPECT_FALSE(entry.RequestBring(NO_WINDOW, 3));

    state.settingsShown = 1;
    EXPECT_TRUE(entry.RequestBring(browser, 3));
    ASSERT_EQ(fake.notices.size(), 1u);
    EXPECT_EQ(fake.notices[0].notice, EngineNotice::SwitchRefused);
    EXPECT_EQ(engine.TaskDesktopMask(browser), 0b0100);
    EXPECT_FALSE(fake.IsWindowVisible(browser));

    state.settingsShown = 0;
    entry.BeginEnding();
    fake.calls.clear();
    EXPECT_FALSE(entry.RequestBring(browser, 3));
    EXPECT_FALSE(entry.RequestTask(browser, 3));
    EXPECT_TRUE(fake.calls.empty());
    EXPECT_EQ(engine.TaskDesktopMask(browser), 0b0100);
}

}  // namespace
}  // namespace moritelda

namespace moritelda {
namespace {

// The task page's apply goes through the entry like every other change: its
// rows reach the table in their order and with their marks, the desktop
// shown follows them, and nothing happens where a switch would be dropped.
TEST_F(SwitchEntryTest, TheTaskPagesApplyWritesItsRowsAndShowsTheDesktopAsTheySay) {
    const WindowHandle editor = fake.AddWindow("Editor");
    const WindowHandle mail = fake.AddWindow("Mail");
    ASSERT_TRUE(entry.RefreshTasks());
    ASSERT_EQ(state.taskCount, 2);

    TaskRow mailRow;
    mailRow.hwnd = mail;
    mailRow.marks[1] = true;  // desktop 2 only
    TaskRow editorRow;
    editorRow.hwnd = editor;
    editorRow.marks[0] = true;
    const std::vector<TaskRow> rows = {mailRow, editorRow};

    entry.BeginEnding();
    EXPECT_FALSE(entry.ApplyTaskRows(rows));
    EXPECT_EQ(state.tasks[0]->hwnd, editor);
    EXPECT_TRUE(fake.IsWindowVisible(mail));

    SwitchEntry open{engine, state};
    EXPECT_TRUE(open.ApplyTaskRows(rows));
    EXPECT_EQ(state.tasks[0]->hwnd, mail);
    EXPECT_EQ(state.tasks[1]->hwnd, editor);
    EXPECT_EQ(state.tasks[0]->show[1], SHOW_HIDE);
    EXPECT_NE(state.tasks[0]->show[2], SHOW_HIDE);
    EXPECT_FALSE(fake.IsWindowVisible(mail));
    EXPECT_TRUE(fake.IsWindowVisible(editor));
    EXPECT_EQ(state.operationDepth, 0);
}

// A press that comes while a switch runs (sent to the program while the
// switch waited) is held and taken by that switch at its fold point: from
// desktop 1, "next" and a press that came meanwhile show desktop 3 in one
// switch. Presses held behind another kind of request are served after it, in
// their order, and a program that begins to end forgets what it held.
TEST_F(SwitchEntryTest, APressThatComesWhileASwitchRunsCountsInIt) {
    std::vector<RequestOutcome::Fate> fates;
    shell.foldQueuedSwitches = [&](std::int32_t target) {
        EXPECT_FALSE(entry.Accepting());
        fates.push_back(entry.Serve(EngineRequest::SwitchTo(Direction::Next)).fate);
        return BurstTarget(target, entry.TakeHeldSwitches());
    };
    ASSERT_EQ(state.currentDesktop, 1);
    int switches = 0;
    entry.AfterEachOperation([&] { ++switches; });

    EXPECT_TRUE(entry.Request(Direction::Next));

    EXPECT_EQ(fates, std::vector<RequestOutcome::Fate>{RequestOutcome::Fate::Held});
    EXPECT_EQ(state.currentDesktop, 3);
    EXPECT_EQ(switches, 1);
    EXPECT_EQ(entry.HeldCount(), 0u);

    // A move held behind by nobody's fold: served after the switch, then the
    // press behind it.
    const WindowHandle editor = fake.AddWindow("Editor");
    ASSERT_TRUE(entry.RefreshTasks());
    shell.foldQueuedSwitches = [&](std::int32_t target) {
        if (fates.size() == 1) {
            fates.push_back(entry.Serve(EngineRequest::MoveTask(editor, 1, false)).fate);
            fates.push_back(entry.Serve(EngineRequest::GoTo(2)).fate);
        }
        return target;
    };
    EXPECT_TRUE(entry.RequestDesktop(3));
    EXPECT_EQ(engine.TaskDesktopMask(editor), 1);
    EXPECT_EQ(state.currentDesktop, 2);

    // The program begins to end in a switch: what was held is served by
    // nobody, and nothing stays held.
    shell.foldQueuedSwitches = [&](std::int32_t target) {
        EXPECT_EQ(entry.Serve(EngineRequest::SwitchTo(Direction::Next)).fate, RequestOutcome::Fate::Held);
        entry.BeginEnding();
        EXPECT_EQ(entry.Serve(EngineRequest::SwitchTo(Direction::Next)).fate, RequestOutcome::Fate::Dropped);
        return target;
    };
    EXPECT_TRUE(entry.RequestDesktop(1));
    EXPECT_EQ(entry.HeldCount(), 0u);
    EXPECT_EQ(state.currentDesktop, 1);
}

}  // namespace
}  // namespace moritelda
