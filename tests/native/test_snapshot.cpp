// A desktop's snapshot: what is captured, and how it is put back.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "engine_fixture.h"

namespace moritelda {
namespace {

// Every request of a restore is queued for the window's thread.
constexpr std::uint32_t FLAGS = POS_NOSIZE | POS_NOMOVE | POS_SHOWWINDOW | POS_NOACTIVATE | POS_ASYNCWINDOWPOS;

FakeWindowOptions Titled(const std::string& title, std::uint32_t exStyle = 0) {
    FakeWindowOptions options;
    options.title = title;
    options.exStyle = exStyle;
    return options;
}

TEST_F(EngineTest, CaptureTakesVisibleTitledWindowsOfTheUserInStackingOrder) {
    const WindowHandle editor = fake.AddWindow("Editor");
    FakeWindowOptions hidden = Titled("Hidden");
    hidden.visible = false;
    fake.AddWindow(hidden);
    fake.AddWindow("");
    fake.AddWindow("Program Manager");
    fake.AddWindow("PROGRAM MANAGER");
    state.settingsWindow = fake.AddWindow("settings");
    shell.switcherWindow = fake.AddWindow("moritelda");
    FakeWindowOptions maximized = Titled("Browser");
    maximized.maximized = true;
    const WindowHandle browser = fake.AddWindow(maximized);
    const WindowHandle clock = fake.AddWindow(Titled("Clock", EXSTYLE_TOPMOST));
    fake.SetWindowPos(editor, INSERT_TOP, FLAGS);
    state.currentDesktop = 2;

    engine.CaptureSnapshot();

    const DesktopSnapshot& snapshot = state.snapshots[2];
    ASSERT_EQ(Snapshot(2), (std::vector<WindowHandle>{clock, editor, browser}));
    const std::int32_t topmost[] = {1, 0, 0};
    const std::uint32_t showCmd[] = {SHOW_NORMAL, SHOW_NORMAL, SHOW_MAXIMIZED};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(snapshot.topmost[i], topmost[i]) << i;
        EXPECT_EQ(snapshot.placements[i].length, PLACEMENT_LENGTH) << i;
        EXPECT_EQ(snapshot.placements[i].showCmd, showCmd[i]) << i;
    }
    EXPECT_EQ(Snapshot(1), std::vector<WindowHandle>{});
}

TEST_F(EngineTest, CaptureLeavesOutAWindowWhosePlacementCannotBeRead) {
    const WindowHandle low = fake.AddWindow("low");
    const WindowHandle closing = fake.AddWindow(Titled("closing", EXSTYLE_TOPMOST));
    const WindowHandle top = fake.AddWindow(Titled("top", EXSTYLE_TOPMOST));
    fake.Window(closing).placementFails = true;

    engine.CaptureSnapshot();

    EXPECT_EQ(Snapshot(1), (std::vector<WindowHandle>{top, low}));
    EXPECT_EQ(state.snapshots[1].topmost[1], 0);
    EXPECT_TRUE(fake.notices.empty());
}

TEST_F(EngineTest, RestoreRaisesBottomUpThenPlacesChangedWindowsBottomUpThenActivates) {
    const WindowHandle w3 = fake.AddWindow("W3");
    const WindowHandle w2 = fake.AddWindow("W2");
    const WindowHandle w1 = fake.AddWindow("W1");
    engine.CaptureSnapshot();
    const WindowHandle tray = fake.TopLevelWindows().back();
    // Meanwhile W3 came to the front and W2 was maximized.
    fake.ShowWindow(w3, SHOW_SHOW);
    fake.ShowWindow(w2, SHOW_MAXIMIZED);
    fake.calls.clear();
    state.activeWindow[1] = w1;

    engine.RestoreSnapshot();

    EXPECT_EQ(fake.calls, (std::vector<std::string>{
                              SetWindowPosCall(w3, INSERT_TOP, FLAGS),
                              SetWindowPosCall(w2, INSERT_TOP, FLAGS),
                              SetWindowPosCall(w1, INSERT_TOP, FLAGS),
                              // The placement's show command raised W2: the
                              // order is asked for again.
                              SetPlacementCall(w2, SHOW_NORMAL),
                              SetWindowPosCall(w3, INSERT_TOP, FLAGS),
                              SetWindowPosCall(w2, INSERT_TOP, FLAGS),
                              SetWindowPosCall(w1, INSERT_TOP, FLAGS),
                              SwitchCall(w1),
                          }));
    EXPECT_EQ(fake.TopLevelWindows(), (std::vector<WindowHandle>{w1, w2, w3, tray}));
    EXPECT_FALSE(fake.IsZoomed(w2));

    // Put back as they were, they are left alone: only the active window is
    // activated, unless it is active already.
    fake.SetForeground(NO_WINDOW);
    fake.calls.clear();
    engine.RestoreSnapshot();
    EXPECT_EQ(fake.calls, std::vector<std::string>{SwitchCall(w1)});
    fake.calls.clear();
    engine.RestoreSnapshot();
    EXPECT_EQ(fake.calls, std::vector<std::string>{});
}

// Threads of different programs may take their queued requests in another
// order than they were asked; the part of the order that came out wrong is
// asked again.
TEST_F(EngineTest, RestoreAsksAgainForAnOrderThatCameOutWrong) {
    const WindowHandle w3 = fake.AddWindow("W3");
    const WindowHandle w2 = fake.AddWindow("W2");
    const WindowHandle w1 = fake.AddWindow("W1");
    engine.CaptureSnapshot();
    fake.SetWindowPos(w3, INSERT_TOP, 0);
    fake.SetWindowPos(w2, INSERT_TOP, 0);
    // W2's thread takes its request before W1's: W2 lands below W1's old place.
    fake.Window(w1).lagging = true;
    fake.whilePausing = [&] { fake.Window(w1).lagging = false; };

    engine.RestoreSnapshot();

    std::vector<WindowHandle> titled = fake.TopLevelWindows();
    titled.pop_back();  // the tray
    EXPECT_EQ(titled, (std::vector<WindowHandle>{w1, w2, w3}));
    EXPECT_TRUE(fake.callsOnHungWindows.empty());
}

// Windows of several programs, their threads taking the queued requests in an
// order drawn from the seed: one restack gives back the captured order
// whatever that order, without asking twice. With nesting, one thread may
// also carry its requests out of the order asked (one program of many
// windows, as under Wine).
TEST(RestackOfManyPrograms, OneRoundGivesTheCapturedOrderWhateverOrderTheThreadsRunIn) {
    struct Layout {
        int programs;
        int windows;
        bool nesting;
    };
    for (const Layout layout : {Layout{6, 18, false}, Layout{6, 18, true}, Layout{1, 15, true}, Layout{3, 30, true}}) {
        for (unsigned seed = 1; seed <= 200; ++seed) {
            SCOPED_TRACE("programs " + std::to_string(layout.programs) + ", windows " +
                         std::to_string(layout.windows) + (layout.nesting ? ", nesting" : "") + ", seed " +
                         std::to_string(seed));
            std::mt19937 random(seed);
            FakeWindowSystem fake;
            DesktopState state;
            RuleTable rules;
            ShellLinks shell;
            DesktopEngine engine{fake, state, rules, shell};
            std::vector<WindowHandle> windows;
            for (int i = 0; i < layout.windows; ++i) {
                FakeWindowOptions options = Titled("W" + std::to_string(i));
                options.threadId = 1 + static_cast<std::uint32_t>(i % layout.programs);
                windows.push_back(fake.AddWindow(options));
            }
            std::shuffle(windows.begin(), windows.end(), random);
            for (WindowHandle window : windows) fake.SetWindowPos(window, INSERT_TOP, POS_NOMOVE | POS_NOSIZE);
            engine.CaptureSnapshot();
            const std::vector<WindowHandle> captured(state.snapshots[1].windows,
                                                     state.snapshots[1].windows + state.snapshots[1].count);
            // Meanwhile the user stacked them otherwise.
            std::shuffle(windows.begin(), windows.end(), random);
            for (WindowHandle window : windows) fake.SetWindowPos(window, INSERT_TOP, POS_NOMOVE | POS_NOSIZE);
            // Every request is queued for its thread, carried out when that
            // thread is waited for, or when moritelda pauses, thread after
            // thread in an order drawn from the seed.
            for (WindowHandle window : windows) fake.Window(window).lagging = true;
            fake.shuffle = [&](std::size_t below) { return static_cast<std::size_t>(random() % below); };
            fake.nesting = layout.nesting;
            fake.calls.clear();

            engine.RestoreSnapshot();

            std::vector<WindowHandle> order;
            for (WindowHandle window : fake.TopLevelWindows()) {
                if (std::find(captured.begin(), captured.end(), window) != captured.end()) order.push_back(window);
            }
            ASSERT_EQ(order, captured);
            std::size_t restacks = 0;
            for (const std::string& call : fake.calls) restacks += call.rfind("SetWindowPos", 0) == 0 ? 1 : 0;
            EXPECT_EQ(restacks, captured.size());
        }
    }
}

TEST_F(EngineTest, RestorePutsBackPlacementsChangedOnAnotherDesktop) {
    FakeWindowOptions options = Titled("Editor");
    options.normalPosition = {10, 20, 410, 320};
    const WindowHandle editor = fake.AddWindow(options);
    FakeWindowOptions maximized = Titled("Browser");
    maximized.maximized = true;
    const WindowHandle browser = fake.AddWindow(maximized);
    engine.CaptureSnapshot();
    fake.Window(editor).normalPosition = {0, 0, 50, 50};
    fake.ShowWindow(editor, SHOW_MINNOACTIVE);
    fake.ShowWindow(browser, SHOW_NORMAL);

    engine.RestoreSnapshot();

    EXPECT_EQ(fake.Window(editor).normalPosition.right, 410);
    EXPECT_EQ(fake.Window(editor).normalPosition.top, 20);
    EXPECT_FALSE(fake.IsIconic(editor));
    EXPECT_TRUE(fake.IsZoomed(browser));
}

TEST_F(EngineTest, RestoreTakesTopmostAwayFromWindowsThatGainedIt) {
    const WindowHandle normal = fake.AddWindow("normal");
    const WindowHandle pinned = fake.AddWindow(Titled("pinned", EXSTYLE_TOPMOST));
    engine.CaptureSnapshot();
    fake.SetWindowPos(normal, INSERT_TOPMOST, FLAGS);
    fake.calls.clear();

    engine.RestoreSnapshot();

    EXPECT_EQ(std::count(fake.calls.begin(), fake.calls.end(), SetWindowPosCall(normal, INSERT_NOTOPMOST, FLAGS)), 1);
    EXPECT_EQ(fake.calls.back(), SwitchCall(NO_WINDOW));
    EXPECT_EQ(fake.ExtendedStyle(normal) & EXSTYLE_TOPMOST, 0u);
    EXPECT_EQ(fake.TopLevelWindows()[1], normal);
    EXPECT_NE(fake.ExtendedStyle(pinned) & EXSTYLE_TOPMOST, 0u);
}

TEST_F(EngineTest, RestoreDoesNotGiveTopmostBackToWindowsThatLostIt) {
    const WindowHandle first = fake.AddWindow(Titled("first", EXSTYLE_TOPMOST));
    const WindowHandle second = fake.AddWindow(Titled("second", EXSTYLE_TOPMOST));
    engine.CaptureSnapshot();
    fake.SetWindowPos(first, INSERT_NOTOPMOST, FLAGS);
    fake.calls.clear();

    engine.RestoreSnapshot();

    for (const std::string& call : fake.calls) EXPECT_EQ(call.find("topmost"), std::string::npos) << call;
    EXPECT_EQ(fake.ExtendedStyle(first) & EXSTYLE_TOPMOST, 0u);
    EXPECT_NE(fake.ExtendedStyle(second) & EXSTYLE_TOPMOST, 0u);
}

TEST_F(EngineTest, RestoreOfAnEmptySnapshotOnlyActivates) {
    const WindowHandle editor = fake.AddWindow("Editor");
    state.currentDesktop = 4;
    state.activeWindow[4] = editor;

    engine.RestoreSnapshot();

    EXPECT_EQ(fake.calls, std::vector<std::string>{SwitchCall(editor)});
}

class SnapshotLimitTest : public EngineTest, public ::testing::WithParamInterface<int> {};

TEST_P(SnapshotLimitTest, CapturesUpTo128WindowsAndEndsAtThe129th) {
    const int windows = GetParam();
    FakeWindowOptions other = Titled("other desktop");
    other.visible = false;
    const WindowHandle hidden = fake.AddWindow(other);
    AddRecord(hidden, {0, 4, 0, 0});
    for (int i = 0; i < windows; ++i) fake.AddWindow("window " + std::to_string(i));

    if (windows <= MAX_SNAPSHOT) {
        engine.CaptureSnapshot();
        EXPECT_EQ(state.snapshots[1].count, windows);
        EXPECT_TRUE(fake.notices.empty());
        return;
    }
    ExpectWindowLimitEnd([this] { engine.CaptureSnapshot(); });
    EXPECT_TRUE(fake.IsWindowVisible(hidden));
}

INSTANTIATE_TEST_SUITE_P(Counts, SnapshotLimitTest, ::testing::Values(128, 129));

}  // namespace
}  // namespace moritelda

namespace moritelda {
namespace {

TEST_F(EngineTest, RestoreKeepsTheOrderOfOrdinaryWindowsBelowTopmostOnes) {
    // An untitled topmost bar, as the old shells' taskbar is, lies below the
    // pinned window; ordinary windows must not end up between the two.
    FakeWindowOptions bar;
    bar.className = "Bar";
    bar.exStyle = EXSTYLE_TOPMOST;
    fake.AddWindow(bar);
    const WindowHandle c = fake.AddWindow("C");
    const WindowHandle b = fake.AddWindow("B");
    const WindowHandle a = fake.AddWindow("A");
    FakeWindowOptions pinned;
    pinned.title = "Pinned";
    pinned.exStyle = EXSTYLE_TOPMOST;
    const WindowHandle pin = fake.AddWindow(pinned);
    engine.CaptureSnapshot();
    ASSERT_EQ(Snapshot(1), (std::vector<WindowHandle>{pin, a, b, c}));
    for (WindowHandle window : {a, b, c}) fake.SetWindowPos(window, INSERT_TOP, POS_NOMOVE | POS_NOSIZE);

    engine.RestoreSnapshot();

    std::vector<WindowHandle> titled;
    for (WindowHandle window : fake.TopLevelWindows()) {
        if (!fake.WindowTitle(window, 260).empty()) titled.push_back(window);
    }
    EXPECT_EQ(titled, (std::vector<WindowHandle>{pin, a, b, c}));
    for (WindowHandle window : {a, b, c}) EXPECT_EQ(fake.ExtendedStyle(window) & EXSTYLE_TOPMOST, 0u);
}

}  // namespace
}  // namespace moritelda

namespace moritelda {
namespace {

// The top window may have gained or lost topmost on another desktop since the
// capture: it loses a gained one and keeps a lost one lost, and the windows
// below it keep their order.
TEST_F(EngineTest, RestoreFollowsTheTopmostStateThatTheWindowAboveHasNow) {
    struct Case {
        const char* name;
        bool pinnedAtCapture;    // the top window was topmost when captured
        bool pinnedAtRestore;    // and is topmost now
    };
    const Case cases[] = {
        // A is raised last, as an ordinary window: it stays one.
        {"lost topmost since", true, false},
        // A goes back among the ordinary windows before B follows it.
        {"gained topmost since", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeWindowSystem windows;
        DesktopState desktop;
        DesktopEngine restorer{windows, desktop, rules, shell};
        const WindowHandle third = windows.AddWindow("C");
        const WindowHandle second = windows.AddWindow("B");
        FakeWindowOptions top;
        top.title = "A";
        top.exStyle = c.pinnedAtCapture ? EXSTYLE_TOPMOST : 0;
        const WindowHandle first = windows.AddWindow(top);
        restorer.CaptureSnapshot();
        ASSERT_EQ(desktop.snapshots[1].count, 3);
        windows.SetWindowPos(first, c.pinnedAtRestore ? INSERT_TOPMOST : INSERT_NOTOPMOST, POS_NOMOVE | POS_NOSIZE);
        for (WindowHandle window : {third, second}) windows.SetWindowPos(window, INSERT_TOP, POS_NOMOVE | POS_NOSIZE);

        windows.calls.clear();
        restorer.RestoreSnapshot();

        if (c.pinnedAtRestore) {
            // In their order already: A only goes back among the ordinary
            // windows, at their top.
            EXPECT_EQ(windows.calls, (std::vector<std::string>{SetWindowPosCall(first, INSERT_NOTOPMOST, FLAGS),
                                                                SwitchCall(NO_WINDOW)}));
        } else {
            ASSERT_GE(windows.calls.size(), 3u);
            const std::vector<std::string> raised{SetWindowPosCall(third, INSERT_TOP, FLAGS),
                                                  SetWindowPosCall(second, INSERT_TOP, FLAGS),
                                                  SetWindowPosCall(first, INSERT_TOP, FLAGS)};
            EXPECT_EQ(std::vector<std::string>(windows.calls.begin(), windows.calls.begin() + 3), raised);
        }
        EXPECT_EQ(windows.TopLevelWindows(), (std::vector<WindowHandle>{first, second, third}));
        for (WindowHandle window : {second, third}) EXPECT_EQ(windows.ExtendedStyle(window) & EXSTYLE_TOPMOST, 0u);
    }
}

}  // namespace
}  // namespace moritelda

namespace moritelda {
namespace {

// Each call of the restore shows its window; a tracked window taken off this
// desktop since the capture must not come back with it.
TEST_F(EngineTest, RestoreLeavesOutTrackedWindowsHiddenOnThisDesktop) {
    const WindowHandle kept = fake.AddWindow("Kept");
    const WindowHandle unmarked = fake.AddWindow("Unmarked");
    AddRecord(kept, {4, 0, 0, 0});
    AddRecord(unmarked, {0, 4, 0, 0});
    engine.CaptureSnapshot();
    ASSERT_EQ(Snapshot(1), (std::vector<WindowHandle>{unmarked, kept}));
    fake.ShowWindow(unmarked, SHOW_HIDE);
    fake.calls.clear();

    engine.RestoreSnapshot();

    // No call acts on it: the window acted on is the word after the call's name.
    const std::string handle = SwitchCall(unmarked).substr(std::string("SwitchToThisWindow ").size());
    for (const std::string& call : fake.calls) {
        const std::size_t name = call.find(' ');
        EXPECT_NE(call.substr(name + 1, call.find(' ', name + 1) - name - 1), handle) << call;
    }
    EXPECT_FALSE(fake.IsWindowVisible(unmarked));
    EXPECT_TRUE(fake.IsWindowVisible(kept));
}

}  // namespace
}  // namespace moritelda
