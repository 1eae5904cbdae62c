// Windows on a second monitor whose scale differs from the primary one's:
// the engine takes and gives back their placements in the pixels of the
// screen, as the system reports them to a program aware of each monitor's
// DPI, and never scales them itself.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_fixture.h"

namespace moritelda {
namespace {

std::string Text(const PlacementRecord& p) {
    const auto rect = [](const RectRecord& r) {
        return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" + std::to_string(r.right) + "," +
               std::to_string(r.bottom) + ")";
    };
    return "show " + std::to_string(p.showCmd) + " flags " + std::to_string(p.flags) + " min (" +
           std::to_string(p.minPosition.x) + "," + std::to_string(p.minPosition.y) + ") max (" +
           std::to_string(p.maxPosition.x) + "," + std::to_string(p.maxPosition.y) + ") normal " +
           rect(p.normalPosition);
}

// The primary monitor at 100 % with the taskbar on its left edge, so that
// placements (but a tool window's) count from x = 60; to its left and higher
// up, a monitor of 2880 x 1620 at 150 %.
const MonitorRecord PRIMARY{{0, 0, 1920, 1080}, {60, 0, 1920, 1080}, true, 96};
const MonitorRecord SCALED{{-2880, -200, 0, 1420}, {-2880, -200, 0, 1380}, false, 144};

// Whether another program's window refuses its placement, as under Wine.
class SecondMonitorTest : public EngineTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SecondMonitorTest, ASwitchAwayAndBackGivesEveryPlacementBackToThePixel) {
    fake.monitors = {PRIMARY, SCALED};
    const auto add = [&](const char* title, RectRecord normal) {
        FakeWindowOptions options;
        options.title = title;
        options.normalPosition = normal;
        const WindowHandle window = fake.AddWindow(options);
        fake.Window(window).setPlacementFails = GetParam();
        return window;
    };
    // Sizes and places that no scale by 2/3 or 3/2 keeps whole.
    const WindowHandle normal = add("Normal", {-2561, -77, -1458, 700});
    const WindowHandle maximized = add("Maximized", {-2001, 101, -1000, 902});
    fake.ShowWindow(maximized, SHOW_MAXIMIZED);
    fake.Window(maximized).maxPosition = {-2951, -211};
    const WindowHandle minimized = add("Minimized", {-1501, 333, -400, 1000});
    fake.ShowWindow(minimized, SHOW_MAXIMIZED);
    fake.ShowWindow(minimized, SHOW_MINNOACTIVE);
    fake.Window(minimized).minPosition = {-32000, -32000};
    // At the bottom right corner of that monitor's work area.
    const WindowHandle corner = add("Corner", {-761, 1001, -60, 1380});
    const WindowHandle home = add("Home", {101, 99, 700, 500});
    fake.SetForeground(normal);
    const std::vector<WindowHandle> windows{normal, maximized, minimized, corner, home};
    std::vector<std::string> before;
    for (WindowHandle window : windows) {
        PlacementRecord placement{};
        placement.length = PLACEMENT_LENGTH;
        ASSERT_TRUE(fake.GetPlacement(window, placement));
        before.push_back(Text(placement));
    }

    engine.MergeTaskbarTasks();
    engine.PruneTasks();
    ASSERT_EQ(state.taskCount, 5);
    engine.SwitchDesktop(2);
    for (WindowHandle window : windows) ASSERT_FALSE(fake.IsWindowVisible(window));
    engine.SwitchDesktop(1);

    for (std::size_t i = 0; i < windows.size(); ++i) {
        PlacementRecord placement{};
        placement.length = PLACEMENT_LENGTH;
        ASSERT_TRUE(fake.GetPlacement(windows[i], placement));
        EXPECT_EQ(Text(placement), before[i]) << fake.Window(windows[i]).title;
        EXPECT_TRUE(fake.IsWindowVisible(windows[i])) << fake.Window(windows[i]).title;
    }
    // Every window was within reach: none was moved.
    for (const std::string& call : fake.calls) EXPECT_EQ(call.rfind("MoveWindowAsync ", 0), std::string::npos) << call;
    EXPECT_EQ(fake.ForegroundWindow(), normal);
}

INSTANTIATE_TEST_SUITE_P(PlacementTakenOrRefused, SecondMonitorTest, ::testing::Bool());

}  // namespace
}  // namespace moritelda
