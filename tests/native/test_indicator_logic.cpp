// Where the switch indicator shows: the monitor the user works on, and the
// middle of its work area.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "frontends/indicator_logic.h"

namespace moritelda {
namespace {

// Two monitors side by side, the left one with a taskbar at its bottom, the
// right one taller and starting above the first.
const MonitorArea LEFT = {{0, 0, 1280, 800}, {0, 0, 1280, 770}};
const MonitorArea RIGHT = {{1280, -200, 2560, 1000}, {1280, -200, 2560, 1000}};
const std::vector<MonitorArea> TWO = {LEFT, RIGHT};

TEST(IndicatorMonitor, TheForegroundWindowsMonitorComesBeforeThePointers) {
    const struct {
        const char* name;
        std::optional<RectRecord> foreground;
        PointRecord pointer;
        const MonitorArea* expected;
    } cases[] = {
        {"the window wholly on the right", RectRecord{1400, 100, 1800, 400}, {10, 10}, &RIGHT},
        {"most of the window on the left", RectRecord{900, 100, 1380, 400}, {2000, 10}, &LEFT},
        {"most of the window on the right", RectRecord{1180, 100, 1680, 400}, {10, 10}, &RIGHT},
        {"no foreground window: the pointer's", std::nullopt, {2000, -100}, &RIGHT},
        {"a window on no monitor: the pointer's", RectRecord{-3000, 0, -2000, 100}, {2000, 900}, &RIGHT},
        {"an empty window rectangle: the pointer's", RectRecord{1500, 100, 1500, 100}, {5, 5}, &LEFT},
        {"neither on a monitor: the first", RectRecord{-3000, 0, -2000, 100}, {-50, -50}, &LEFT},
        {"the pointer at the right edge of the left one", std::nullopt, {1279, 799}, &LEFT},
        {"the pointer at the left edge of the right one", std::nullopt, {1280, 0}, &RIGHT},
    };
    for (const auto& c : cases) {
        const std::optional<MonitorArea> chosen = IndicatorMonitor(TWO, c.foreground, c.pointer);
        ASSERT_TRUE(chosen.has_value()) << c.name;
        EXPECT_EQ(chosen->monitor.left, c.expected->monitor.left) << c.name;
        EXPECT_EQ(chosen->monitor.top, c.expected->monitor.top) << c.name;
    }
    EXPECT_FALSE(IndicatorMonitor({}, RectRecord{0, 0, 10, 10}, {0, 0}).has_value());
}

TEST(IndicatorRect, InTheMiddleOfTheWorkAreaAndNeverOffItsTopLeft) {
    const struct {
        const char* name;
        MonitorArea monitor;
        RectRecord expected;
    } cases[] = {
        {"above the taskbar", LEFT, {420, 327, 860, 443}},
        {"a monitor above and right of the first", RIGHT, {1700, 342, 2140, 458}},
        {"a work area smaller than the indicator", {{0, 0, 200, 100}, {0, 20, 200, 100}}, {0, 20, 440, 136}},
    };
    for (const auto& c : cases) {
        const RectRecord rect = IndicatorRect(c.monitor, INDICATOR_WIDTH, INDICATOR_HEIGHT);
        EXPECT_EQ(rect.left, c.expected.left) << c.name;
        EXPECT_EQ(rect.top, c.expected.top) << c.name;
        EXPECT_EQ(rect.right, c.expected.right) << c.name;
        EXPECT_EQ(rect.bottom, c.expected.bottom) << c.name;
    }
}

TEST(IndicatesSwitch, OnlyAnotherDesktopWithTheIndicatorOn) {
    EXPECT_TRUE(IndicatesSwitch(true, 1, 2));
    // A refused or dropped switch, a send that left the user here, new names.
    EXPECT_FALSE(IndicatesSwitch(true, 2, 2));
    EXPECT_FALSE(IndicatesSwitch(false, 1, 2));
}

}  // namespace
}  // namespace moritelda
