// The simulated window system behaves as the engine's tests assume Windows
// does: stacking bands, show commands and placements.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fake_window_system.h"

namespace moritelda {
namespace {

// Every stacking case moves with these flags: POS_NOACTIVATE keeps the move from raising and
// activating the window (see the next test), and POS_SHOWWINDOW is what makes the window hidden
// before the move visible again.
constexpr std::uint32_t FLAGS = POS_NOSIZE | POS_NOMOVE | POS_SHOWWINDOW | POS_NOACTIVATE;

FakeWindowOptions Options(const std::string& title, std::uint32_t exStyle = 0) {
    FakeWindowOptions options;
    options.title = title;
    options.exStyle = exStyle;
    return options;
}

// Reads the topmost style bit rather than the stacking position, so a case can check that the band
// changed and not only the order.
bool Topmost(FakeWindowSystem& fake, WindowHandle window) {
    return (fake.ExtendedStyle(window) & EXSTYLE_TOPMOST) != 0;
}

TEST(FakeWindowSystem, SetWindowPosKeepsTopmostWindowsAboveTheOthers) {
    // Stacking before each case: T1, T2 (topmost), N1, N2, N3.
    enum Name { T1, T2, N1, N2, N3 };
    // The moved window and its target are given as Names and only turned into handles inside the
    // loop, because each case builds a fresh fake with new handles.
    struct Case {
        const char* name;
        Name moved;
        // With -1, the case's insertAfter value is used instead.
        int below;                 // a Name, or -1 for the special value
        WindowHandle insertAfter;  // the special value
        std::vector<Name> expected;
        bool topmostAfter;
    };
    const Case cases[] = {
        {"below a window of its band", N1, N2, 0, {T1, T2, N2, N1, N3}, false},
        {"to the top of its band", N3, -1, INSERT_TOP, {T1, T2, N3, N1, N2}, false},
        {"into the topmost band", N2, -1, INSERT_TOPMOST, {N2, T1, T2, N1, N3}, true},
        {"out of the topmost band", T1, -1, INSERT_NOTOPMOST, {T2, T1, N1, N2, N3}, false},
        {"not topmost asking to be not topmost", N3, -1, INSERT_NOTOPMOST, {T1, T2, N1, N2, N3}, false},
        {"to the bottom", T2, -1, INSERT_BOTTOM, {T1, N1, N2, N3, T2}, false},
        {"between topmost windows, becoming topmost", N3, T1, 0, {T1, N3, T2, N1, N2}, true},
        {"below the last topmost window, not topmost", N3, T2, 0, {T1, T2, N3, N1, N2}, false},
        {"below a window that is not topmost, topmost", T1, N1, 0, {T2, N1, T1, N2, N3}, false},
        {"below itself", N2, N2, 0, {T1, T2, N1, N2, N3}, false},
    };
    // A fresh fake per case keeps one case's stacking and calls from leaking into the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeWindowSystem fake;
        std::vector<WindowHandle> handles(5);
        // TopLevelWindows lists the top window first and each added window lands on top, so adding
        // N3, N2, N1, T2, T1 gives the order T1, T2, N1, N2, N3.
        for (Name name : {N3, N2, N1}) handles[name] = fake.AddWindow(Options("N"));
        for (Name name : {T2, T1}) handles[name] = fake.AddWindow(Options("T", EXSTYLE_TOPMOST));
        const WindowHandle insertAfter = c.below >= 0 ? handles[c.below] : c.insertAfter;
        // The window is hidden first so that the visibility check below proves POS_SHOWWINDOW took
        // effect.
        fake.ShowWindow(handles[c.moved], SHOW_HIDE);

        EXPECT_TRUE(fake.SetWindowPos(handles[c.moved], insertAfter, FLAGS));

        std::vector<WindowHandle> expected;
        for (Name name : c.expected) expected.push_back(handles[name]);
        EXPECT_EQ(fake.TopLevelWindows(), expected);
        EXPECT_EQ(Topmost(fake, handles[c.moved]), c.topmostAfter);
        EXPECT_TRUE(fake.IsWindowVisible(handles[c.moved]));
        // The fake logs each call as a string, so the last entry must be exactly this move.
        EXPECT_EQ(fake.calls.back(), SetWindowPosCall(handles[c.moved], insertAfter, FLAGS));
    }
}

// Without POS_NOACTIVATE the window is activated and raised. Before the move the order is top,
// high, low. Placing low below high leaves it there, and the raise then lifts it, giving low, top,
// high.
TEST(FakeWindowSystem, SetWindowPosWithoutNoActivateActivatesAndRaises) {
    FakeWindowSystem fake;
    const WindowHandle low = fake.AddWindow("low");
    const WindowHandle high = fake.AddWindow("high");
    const WindowHandle top = fake.AddWindow("top");

    fake.SetWindowPos(low, high, POS_NOSIZE | POS_NOMOVE);

    EXPECT_EQ(fake.TopLevelWindows(), (std::vector<WindowHandle>{low, top, high}));
    EXPECT_EQ(fake.ForegroundWindow(), low);
}

TEST(FakeWindowSystem, ShowWindowChangesStateAsWindowsDoes) {
    // The three flags a case sets up before the command and expects after it.
    struct State {
        bool visible, minimized, maximized;
    };
    struct Case {
        const char* name;
        State before;
        int command;
        State after;
        bool activated;
    };
    const State normal{true, false, false}, maximized{true, false, true}, minimized{true, true, false};
    const State hidden{false, false, false}, hiddenMinimized{false, true, false};
    const Case cases[] = {
        {"hide keeps the minimized state", minimized, SHOW_HIDE, hiddenMinimized, false},
        {"maximize", hiddenMinimized, SHOW_MAXIMIZED, maximized, true},
        {"show without activation restores", hiddenMinimized, SHOW_NOACTIVATE, normal, false},
        {"show without activation keeps maximized", maximized, SHOW_NOACTIVATE, maximized, false},
        {"show keeps the state", hiddenMinimized, SHOW_SHOW, minimized, true},
        {"minimize without activation", maximized, SHOW_MINNOACTIVE, minimized, false},
        {"force minimize", normal, SHOW_FORCEMINIMIZE, minimized, false},
        {"show hidden", hidden, SHOW_SHOW, normal, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeWindowSystem fake;
        FakeWindowOptions options = Options("W");
        options.visible = c.before.visible;
        options.minimized = c.before.minimized;
        options.maximized = c.before.maximized;
        const WindowHandle window = fake.AddWindow(options);
        // A second window is made foreground first, so activation shows up as a change in both the
        // foreground window and the top window.
        const WindowHandle other = fake.AddWindow("other");
        fake.SetForeground(other);

        // ShowWindow returns whether the window was visible before the call, not after.
        EXPECT_EQ(fake.ShowWindow(window, c.command), c.before.visible);

        EXPECT_EQ(fake.IsWindowVisible(window), c.after.visible);
        EXPECT_EQ(fake.IsIconic(window), c.after.minimized);
        EXPECT_EQ(fake.IsZoomed(window), c.after.maximized);
        EXPECT_EQ(fake.ForegroundWindow() == window, c.activated);
        EXPECT_EQ(fake.TopWindow() == window, c.activated);
    }
}

// A window that was maximized before it was minimized keeps that in its placement, and
// SwitchToThisWindow brings it back maximized and in the foreground.
TEST(FakeWindowSystem, MinimizedMaximizedWindowComesBackMaximized) {
    FakeWindowSystem fake;
    FakeWindowOptions options = Options("W");
    options.maximized = true;
    const WindowHandle window = fake.AddWindow(options);
    fake.ShowWindow(window, SHOW_FORCEMINIMIZE);

    PlacementRecord placement{};
    // GetPlacement only fills a record whose length is PLACEMENT_LENGTH, as the next test shows.
    placement.length = PLACEMENT_LENGTH;
    ASSERT_TRUE(fake.GetPlacement(window, placement));
    EXPECT_EQ(placement.showCmd, 2u);
    EXPECT_EQ(placement.flags, 2u);

    fake.SwitchToThisWindow(window, true);
    EXPECT_TRUE(fake.IsZoomed(window));
    EXPECT_EQ(fake.ForegroundWindow(), window);
}

// SetPlacement restores the normal position read earlier: {1, 2, 3, 4} overwrites {0, 0, 9, 9}, so
// right becomes 3. The record's showCmd also maximizes the window.
TEST(FakeWindowSystem, PlacementsRoundTripAndFailWhereAsked) {
    FakeWindowSystem fake;
    FakeWindowOptions options = Options("W");
    options.normalPosition = {1, 2, 3, 4};
    const WindowHandle window = fake.AddWindow(options);
    PlacementRecord placement{};
    EXPECT_FALSE(fake.GetPlacement(window, placement)) << "length not set";
    placement.length = PLACEMENT_LENGTH;
    ASSERT_TRUE(fake.GetPlacement(window, placement));
    EXPECT_EQ(placement.showCmd, 1u);

    fake.Window(window).normalPosition = {0, 0, 9, 9};
    placement.showCmd = SHOW_MAXIMIZED;
    ASSERT_TRUE(fake.SetPlacement(window, placement));
    EXPECT_EQ(fake.Window(window).normalPosition.right, 3);
    EXPECT_TRUE(fake.IsZoomed(window));
    EXPECT_EQ(fake.calls.back(), SetPlacementCall(window, SHOW_MAXIMIZED));

    // placementFails forces the next GetPlacement to fail. A destroyed window fails both calls
    // even after the flag is cleared.
    fake.Window(window).placementFails = true;
    EXPECT_FALSE(fake.GetPlacement(window, placement));
    fake.DestroyWindow(window);
    fake.Window(window).placementFails = false;
    EXPECT_FALSE(fake.GetPlacement(window, placement));
    EXPECT_FALSE(fake.SetPlacement(window, placement));
}

// Class names match without regard to case, and the search starts from the top. The second
// argument continues the search below the given window, so the later-added high is found before
// low.
TEST(FakeWindowSystem, FindChildWindowSearchesTopLevelWindowsByClass) {
    FakeWindowSystem fake;
    FakeWindowOptions tray = Options("");
    tray.className = "Shell_TrayWnd";
    const WindowHandle low = fake.AddWindow(tray);
    const WindowHandle high = fake.AddWindow(tray);
    fake.AddWindow("other");
    EXPECT_EQ(fake.FindChildWindow(NO_WINDOW, NO_WINDOW, "shell_traywnd"), high);
    EXPECT_EQ(fake.FindChildWindow(NO_WINDOW, high, "Shell_TrayWnd"), low);
    EXPECT_EQ(fake.FindChildWindow(NO_WINDOW, low, "Shell_TrayWnd"), NO_WINDOW);
    // A window with no children finds nothing under it.
    EXPECT_EQ(fake.FindChildWindow(high, NO_WINDOW, "Button"), NO_WINDOW);
    // Handles start at 0x1000 or above.
    EXPECT_GE(low, WindowHandle{0x1000});
}

// ReportNotice runs whileNoticeOpen once. ExitProcess throws FakeProcessExit instead of ending the
// test, and it records the exit code. Both calls are logged in order.
TEST(FakeWindowSystem, ExitProcessAndNoticesAreRecorded) {
    FakeWindowSystem fake;
    int whileOpen = 0;
    fake.whileNoticeOpen = [&] { ++whileOpen; };
    fake.ReportNotice(EngineNotice::WindowLimit, 0x1000);
    EXPECT_THROW(fake.ExitProcess(0), FakeProcessExit);
    EXPECT_EQ(fake.exitCode, std::optional<unsigned>(0));
    EXPECT_EQ(fake.calls, (std::vector<std::string>{NoticeCall(EngineNotice::WindowLimit), ExitProcessCall(0)}));
    EXPECT_EQ(fake.notices, (std::vector<FakeNotice>{{EngineNotice::WindowLimit, 0x1000}}));
    EXPECT_EQ(whileOpen, 1);
}

}  // namespace
}  // namespace moritelda
