// Windows brought back within reach of the mouse after the screen changed
// while they were hidden: the decision, then the switch over simulated
// windows and monitors.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "desktop/reach.h"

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

}  // namespace
}  // namespace moritelda
