// Windows brought back within reach of the mouse after the screen changed
// while they were hidden: the decision, then the switch over simulated
// windows and monitors.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "desktop/reach.h"
#include "engine_fixture.h"

namespace moritelda {
namespace {

std::string Text(const std::optional<RectRecord>& rect) {
    if (!rect) return "unchanged";
    return "(" + std::to_string(rect->left) + "," + std::to_string(rect->top) + ")-(" + std::to_string(rect->right) +
           "," + std::to_string(rect->bottom) + ")";
}

// An 800 x 600 screen with a taskbar 40 px tall at its bottom.
const MonitorRecord SMALL{{0, 0, 800, 600}, {0, 0, 800, 560}, true};
// A 1280 x 800 primary monitor with a taskbar, and a second one of 1024 x 768
// to its right.
const MonitorRecord PRIMARY{{0, 0, 1280, 800}, {0, 0, 1280, 760}, true};
const MonitorRecord RIGHT{{1280, 0, 2304, 768}, {1280, 0, 2304, 768}, false};
// A monitor to the left of the primary one, in negative coordinates.
const MonitorRecord LEFT{{-1024, 0, 0, 768}, {-1024, 0, 0, 768}, false};
// The small screen at 200 %: a window's caption band is 48 px tall there,
// and the grip 80 x 24 px. A second monitor at 150 % (band 36, grip 60 x 18).
const MonitorRecord SMALL_AT_200{{0, 0, 800, 600}, {0, 0, 800, 560}, true, 192};
const MonitorRecord RIGHT_AT_150{{1280, 0, 2304, 768}, {1280, 0, 2304, 768}, false, 144};

TEST(Reach, WhereAWindowGoesAndWhereItStays) {
    struct Case {
        const char* name;
        std::vector<MonitorRecord> monitors;
        RectRecord window;
        std::optional<RectRecord> expected;  // nothing: it keeps its place
    };
    const std::vector<MonitorRecord> small{SMALL};
    const std::vector<MonitorRecord> two{PRIMARY, RIGHT};
    const std::vector<MonitorRecord> left{LEFT, PRIMARY};
    const std::vector<MonitorRecord> high{SMALL_AT_200};
    const std::vector<MonitorRecord> mixed{PRIMARY, RIGHT_AT_150};
    const Case cases[] = {
        {"inside", small, {100, 80, 500, 380}, std::nullopt},
        {"off to the right", small, {1100, 300, 1500, 600}, RectRecord{400, 260, 800, 560}},
        {"off the bottom", small, {100, 700, 500, 1000}, RectRecord{100, 260, 500, 560}},
        {"off to the left", small, {-600, 100, -200, 400}, RectRecord{0, 100, 400, 400}},
        {"off the top", small, {100, -500, 500, -200}, RectRecord{100, 0, 500, 300}},
        {"off the bottom right corner", small, {950, 550, 1350, 850}, RectRecord{400, 260, 800, 560}},
        {"partly off, 40 px of its caption left", small, {760, 100, 1160, 400}, std::nullopt},
        {"partly off, 39 px of its caption left", small, {761, 100, 1161, 400}, RectRecord{400, 100, 800, 400}},
        {"the lower half of its caption band below the top", small, {100, -12, 500, 288}, std::nullopt},
        {"its caption above the top", small, {100, -13, 500, 287}, RectRecord{100, 0, 500, 300}},
        {"its caption behind the taskbar", small, {100, 550, 500, 850}, RectRecord{100, 260, 500, 560}},
        {"larger than the monitor", small, {-100, -50, 1900, 1250}, RectRecord{0, 0, 800, 560}},
        {"larger and off to the right", small, {900, 100, 1900, 700}, RectRecord{0, 0, 800, 560}},
        {"a maximized window's frame past the edges", small, {-4, -4, 804, 608}, std::nullopt},
        {"smaller than the grip", small, {795, 10, 825, 30}, RectRecord{770, 10, 800, 30}},
        {"no area", small, {900, 900, 900, 900}, std::nullopt},
        {"on the second monitor", two, {1500, 100, 1900, 400}, std::nullopt},
        {"between the two monitors", two, {1100, 100, 1500, 400}, std::nullopt},
        {"beyond the second monitor", two, {2400, 100, 2800, 400}, RectRecord{1904, 100, 2304, 400}},
        {"below the second monitor, nearer to it", two, {1500, 780, 1900, 1080}, RectRecord{1500, 468, 1900, 768}},
        {"below the primary monitor's taskbar", two, {300, 900, 700, 1200}, RectRecord{300, 460, 700, 760}},
        {"where the second monitor was", {PRIMARY}, {1500, 100, 1900, 400}, RectRecord{880, 100, 1280, 400}},
        {"on a monitor left of the primary one", left, {-900, 100, -500, 400}, std::nullopt},
        {"beyond the monitor on the left", left, {-1500, 100, -1100, 400}, RectRecord{-1024, 100, -624, 400}},
        {"where the monitor on the left was", {PRIMARY}, {-900, 100, -500, 400}, RectRecord{0, 100, 400, 400}},
        // Wine still reports the work area of the larger screen for a while.
        {"a work area larger than its monitor",
         {{{0, 0, 800, 600}, {0, 0, 1280, 780}, true}},
         {100, 590, 500, 890},
         RectRecord{100, 300, 500, 600}},
        {"no monitor known", {}, {5000, 5000, 5400, 5300}, std::nullopt},
        // Each monitor measures the caption at its own scale.
        {"at 200 %, the lower half of its caption band below the top", high, {100, -24, 500, 276}, std::nullopt},
        {"at 200 %, its caption above the top", high, {100, -25, 500, 275}, RectRecord{100, 0, 500, 300}},
        {"at 200 %, 12 px of its top above the taskbar", high, {100, 548, 500, 848}, RectRecord{100, 260, 500, 560}},
        {"at 200 %, 80 px of its caption left", high, {720, 100, 1120, 400}, std::nullopt},
        {"at 200 %, 79 px of its caption left", high, {721, 100, 1121, 400}, RectRecord{400, 100, 800, 400}},
        {"60 px of its caption on the monitor at 150 %", mixed, {2244, 100, 2644, 400}, std::nullopt},
        {"50 px of its caption on the monitor at 150 %", mixed, {2254, 100, 2654, 400}, RectRecord{1904, 100, 2304, 400}},
        {"40 px of its caption on the primary monitor at 100 %", mixed, {-360, 100, 40, 400}, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Text(ReachableRect(c.window, c.monitors)), Text(c.expected)) << c.name;
        const bool hasArea = c.window.right > c.window.left && c.window.bottom > c.window.top;
        if (hasArea) {
            EXPECT_EQ(WithinReach(c.window, c.monitors), !c.expected && !c.monitors.empty()) << c.name;
        }
    }
}

TEST(Reach, PlacementsCountFromThePrimaryMonitorsWorkArea) {
    const MonitorRecord taskbarLeft{{0, 0, 1280, 800}, {60, 0, 1280, 800}, true};
    const MonitorRecord taskbarTop{{0, 0, 1280, 800}, {0, 30, 1280, 800}, true};
    EXPECT_EQ(WorkspaceOrigin({LEFT, taskbarLeft}).x, 60);
    EXPECT_EQ(WorkspaceOrigin({taskbarTop, RIGHT}).y, 30);
    const PointRecord none = WorkspaceOrigin({});
    EXPECT_EQ(none.x, 0);
    EXPECT_EQ(none.y, 0);
}

// Windows on desktop 1 of a 1280 x 800 screen; the screen changes while they
// are hidden on desktop 2, then desktop 1 is shown again.
class ReachTest : public EngineTest {
protected:
    WindowHandle Add(const char* title, RectRecord normal, bool maximized = false, bool minimized = false) {
        FakeWindowOptions options;
        options.title = title;
        options.normalPosition = normal;
        options.maximized = maximized;
        options.minimized = minimized;
        return fake.AddWindow(options);
    }

    void LeaveThenReturn(const std::vector<MonitorRecord>& meanwhile) {
        engine.MergeTaskbarTasks();
        engine.PruneTasks();
        engine.SwitchDesktop(2);
        for (int i = 0; i < state.taskCount; ++i) ASSERT_FALSE(fake.IsWindowVisible(state.tasks[i]->hwnd));
        fake.monitors = meanwhile;
        fake.calls.clear();
        engine.SwitchDesktop(1);
    }

    std::string Normal(WindowHandle window) { return Text(fake.Window(window).normalPosition); }

    // Neither moved nor placed.
    bool Untouched(WindowHandle window) {
        const std::string handle = SwitchCall(window).substr(std::string("SwitchToThisWindow ").size());
        return std::none_of(fake.calls.begin(), fake.calls.end(), [&](const std::string& call) {
            return call.rfind("MoveWindowAsync " + handle + " ", 0) == 0 ||
                   call.rfind("SetPlacement " + handle + " ", 0) == 0;
        });
    }

    bool Called(const std::string& call) const {
        return std::find(fake.calls.begin(), fake.calls.end(), call) != fake.calls.end();
    }
};

TEST_F(ReachTest, WindowsOutOfReachOfASmallerScreenComeBackInReachInTheirStates) {
    const WindowHandle low = Add("Low", {950, 550, 1350, 850});
    const WindowHandle right = Add("Right", {1100, 300, 1500, 600});
    const WindowHandle maximized = Add("Maximized", {900, 400, 1300, 700}, true);
    const WindowHandle minimized = Add("Minimized", {1000, 100, 1400, 400}, false, true);
    const WindowHandle home = Add("Home", {100, 80, 500, 380});
    fake.SetForeground(home);

    LeaveThenReturn({SMALL});

    for (WindowHandle window : {low, right, maximized, minimized, home}) EXPECT_TRUE(fake.IsWindowVisible(window));
    EXPECT_EQ(Normal(low), "(400,260)-(800,560)");
    EXPECT_EQ(Normal(right), "(400,260)-(800,560)");
    EXPECT_FALSE(fake.IsIconic(low) || fake.IsZoomed(low) || fake.IsIconic(right) || fake.IsZoomed(right));
    EXPECT_TRUE(Called(MoveCall(low, {400, 260, 800, 560})));
    // The maximized one maximizes on the screen there is, and a restore
    // later lands on it; the minimized one stays minimized, not activated.
    EXPECT_TRUE(fake.IsZoomed(maximized));
    EXPECT_EQ(Normal(maximized), "(400,260)-(800,560)");
    EXPECT_TRUE(fake.IsIconic(minimized));
    EXPECT_EQ(Normal(minimized), "(400,100)-(800,400)");
    EXPECT_TRUE(Called(SetPlacementCall(minimized, SHOW_MINNOACTIVE)));
    // The window still in reach keeps its exact place, and the desktop its
    // order and its active window.
    EXPECT_EQ(Normal(home), "(100,80)-(500,380)");
    EXPECT_TRUE(Untouched(home));
    EXPECT_EQ(fake.ForegroundWindow(), home);
    const std::vector<WindowHandle> captured = Snapshot(1);
    ASSERT_EQ(captured.size(), 5u);
    EXPECT_EQ(captured.front(), home);
    std::vector<WindowHandle> order;
    for (WindowHandle window : fake.TopLevelWindows()) {
        if (std::find(captured.begin(), captured.end(), window) != captured.end()) order.push_back(window);
    }
    EXPECT_EQ(order, captured);
}

TEST_F(ReachTest, AMaximizedWindowWhosePlacementIsRefusedIsMovedOverTheWorkAreaLeft) {
    // Under Wine another program's window refuses its placement, and the
    // placement read gives the rectangle it is shown in: here maximized on
    // the second monitor.
    fake.monitors = {PRIMARY, RIGHT};
    const WindowHandle maximized = Add("Maximized", {1276, -4, 2308, 772}, true);
    fake.Window(maximized).setPlacementFails = true;

    LeaveThenReturn({PRIMARY});

    EXPECT_TRUE(fake.IsZoomed(maximized));
    EXPECT_TRUE(Called(SetPlacementCall(maximized, SHOW_MAXIMIZED)));
    EXPECT_TRUE(Called(MoveCall(maximized, {0, 0, 1280, 760})));
}

// A busy program takes the placement that brings its maximized window into
// reach only after the user has left the desktop: the window is late until
// it lands, so it is neither taken for a call when it shows itself there,
// nor captured by the desktop it lands on, and the next return to its own
// desktop shows it maximized within reach.
TEST_F(ReachTest, APlacementIntoReachThatLandsLateIsTheEnginesNotTheWindows) {
    const WindowHandle maximized = Add("Maximized", {900, 400, 1300, 700}, true);
    const WindowHandle home = Add("Home", {100, 80, 500, 380});
    fake.SetForeground(home);
    engine.MergeTaskbarTasks();
    engine.PruneTasks();
    engine.SwitchDesktop(2);
    fake.monitors = {SMALL};
    fake.Window(maximized).callsLate = true;
    engine.SwitchDesktop(1);
    EXPECT_TRUE(fake.CallInFlight(maximized));
    EXPECT_EQ(engine.Unsettled().count(maximized), 1u) << "a placement on its way keeps its window late";

    engine.SwitchDesktop(2);
    fake.Window(maximized).callsLate = false;
    fake.LandLateCalls();
    // Shown on desktop 2 by the placement: the engine's doing.
    EXPECT_TRUE(fake.IsWindowVisible(maximized));
    EXPECT_TRUE(engine.EngineAsked(maximized));

    engine.SwitchDesktop(1);
    EXPECT_TRUE(fake.IsWindowVisible(maximized));
    EXPECT_TRUE(fake.IsZoomed(maximized));
    EXPECT_EQ(Normal(maximized), "(400,260)-(800,560)");
    engine.SwitchDesktop(2);
    EXPECT_FALSE(fake.IsWindowVisible(maximized));
    EXPECT_TRUE(engine.Unsettled().empty());
}

TEST_F(ReachTest, TheWindowsOfAMonitorRemovedWhileTheyWereHiddenComeToTheOneLeft) {
    const WindowHandle there = Add("There", {1500, 100, 1900, 400});
    const WindowHandle big = Add("Big there", {1400, 50, 2200, 700}, true);
    const WindowHandle across = Add("Across", {1100, 100, 1500, 400});
    const WindowHandle here = Add("Here", {200, 200, 600, 500});
    fake.monitors = {PRIMARY, RIGHT};

    LeaveThenReturn({PRIMARY});

    EXPECT_EQ(Normal(there), "(880,100)-(1280,400)");
    EXPECT_TRUE(fake.IsZoomed(big));
    EXPECT_EQ(Normal(big), "(480,50)-(1280,700)");
    // Its caption is still on the primary monitor: it stays where it is.
    EXPECT_EQ(Normal(across), "(1100,100)-(1500,400)");
    EXPECT_TRUE(Untouched(across));
    EXPECT_EQ(Normal(here), "(200,200)-(600,500)");
    EXPECT_TRUE(Untouched(here));
}

// A laptop's own screen at 150 % with an external monitor at 100 % to its
// right, taken away while the windows on it were hidden: they come to the
// laptop's screen, whose windows are judged by its own scale.
TEST_F(ReachTest, WindowsComeFromAMonitorAtOneScaleToAMonitorAtAnother) {
    const MonitorRecord laptop{{0, 0, 1920, 1200}, {0, 0, 1920, 1140}, true, 144};
    const MonitorRecord external{{1920, 0, 3200, 1024}, {1920, 0, 3200, 1024}, false, 96};
    fake.monitors = {laptop, external};
    const WindowHandle there = Add("There", {2200, 100, 2601, 401});
    const WindowHandle wide = Add("Wide there", {1950, 50, 3150, 1000});
    // The upper half of its caption band (36 px at 150 %) above the top: it
    // can be taken hold of and stays.
    const WindowHandle top = Add("Top", {300, -18, 900, 400});
    // Only 14 px of its top above the taskbar, less than the 18 px the
    // caption needs at 150 %, though it would do at 100 %.
    const WindowHandle low = Add("Low", {1000, 1126, 1600, 1500});

    LeaveThenReturn({laptop});

    EXPECT_EQ(Normal(there), "(1519,100)-(1920,401)");
    EXPECT_EQ(Normal(wide), "(720,50)-(1920,1000)");
    EXPECT_EQ(Normal(top), "(300,-18)-(900,400)");
    EXPECT_TRUE(Untouched(top));
    EXPECT_EQ(Normal(low), "(1000,766)-(1600,1140)");
}

TEST_F(ReachTest, AWindowThatJoinedTheDesktopWhileItWasHiddenIsBroughtInReachToo) {
    const WindowHandle home = Add("Home", {100, 80, 500, 380});
    engine.MergeTaskbarTasks();
    engine.PruneTasks();
    engine.SwitchDesktop(2);
    // Sent to desktop 1 from desktop 2, where the screen was larger: it is
    // in no snapshot of desktop 1.
    const WindowHandle sent = Add("Sent", {1100, 300, 1500, 600});
    engine.MergeTaskbarTasks();
    engine.PruneTasks();
    ASSERT_TRUE(engine.MoveTask(sent, 1, false));
    fake.monitors = {SMALL};

    engine.SwitchDesktop(1);

    EXPECT_TRUE(fake.IsWindowVisible(sent));
    EXPECT_EQ(Normal(sent), "(400,260)-(800,560)");
    EXPECT_EQ(Normal(home), "(100,80)-(500,380)");
}

TEST_F(ReachTest, WithTheTaskbarOnTheLeftPlacementsAndMovesUseTheirOwnCoordinates) {
    const MonitorRecord taskbarLeft{{0, 0, 1280, 800}, {60, 0, 1280, 800}, true};
    fake.monitors = {taskbarLeft};
    // Placements count from the work area: on the screen this one begins at
    // x = 1270, with 10 px of its caption left.
    const WindowHandle edge = Add("Edge", {1210, 100, 1610, 400});
    const WindowHandle near = Add("Near", {1100, 100, 1500, 400});

    LeaveThenReturn({taskbarLeft});

    EXPECT_TRUE(Called(MoveCall(edge, {880, 100, 1280, 400})));
    EXPECT_EQ(Normal(edge), "(820,100)-(1220,400)");
    EXPECT_EQ(Normal(near), "(1100,100)-(1500,400)");
    EXPECT_TRUE(Untouched(near));
}

}  // namespace
}  // namespace moritelda
