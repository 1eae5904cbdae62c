#include "frontends/switcher_logic.h"

#include <gtest/gtest.h>

#include <utility>

#include "resources/resource_ids.h"
#include "ui/request_logic.h"
#include "storage/settings.h"

namespace moritelda {
namespace {

TEST(SkinMarkerOf, OnlyExactly555PicksTheStarSkin) {
    EXPECT_EQ(SKIN5_MARKER, SkinMarkerOf(555));
    for (std::uintptr_t other : {std::uintptr_t{0}, std::uintptr_t{554}, std::uintptr_t{556}, std::uintptr_t{5},
                                 (std::uintptr_t{1} << 31) | 555u, ~std::uintptr_t{0}}) {
        EXPECT_EQ(0, SkinMarkerOf(other)) << other;
    }
}

// Every row is a press and what it hits; the bounds are strict, so the rows
// next to each area's edge fall outside.
TEST(HitTestSkin, AreasOfBothSkins) {
    const SkinHit none{};
    const SkinHit star{SkinArea::StarButton, 0};
    auto cell = [](std::int32_t n) { return SkinHit{SkinArea::Desktop, n}; };
    struct Case { std::int32_t skin; std::uint32_t x, y; SkinHit expected; };
    const Case cases[] = {
        // skin 1: inner corners of each cell
        {0, 4, 4, cell(1)},    {0, 29, 13, cell(1)},  {0, 31, 4, cell(2)},   {0, 56, 13, cell(2)},
        {0, 4, 15, cell(3)},   {0, 29, 25, cell(3)},  {0, 31, 15, cell(4)},  {0, 56, 25, cell(4)},
        // skin 1: dividing lines and frame
        {0, 30, 8, none},      {0, 30, 20, none},     {0, 10, 14, none},     {0, 40, 14, none},
        {0, 3, 8, none},       {0, 57, 8, none},      {0, 10, 3, none},      {0, 10, 26, none},
        {0, 0, 0, none},       {0, 59, 29, none},     {0, 65535, 65535, none},
        // skin 5: cells, with two dividing columns between 1 and 2
        {555, 22, 4, cell(1)}, {555, 38, 13, cell(1)}, {555, 41, 4, cell(2)}, {555, 56, 13, cell(2)},
        {555, 22, 15, cell(3)}, {555, 38, 25, cell(3)}, {555, 41, 15, cell(4)}, {555, 56, 25, cell(4)},
        {555, 39, 8, none},    {555, 40, 8, none},    {555, 39, 20, none},   {555, 40, 20, none},
        {555, 30, 14, none},   {555, 21, 8, none},    {555, 57, 8, none},    {555, 30, 3, none},
        {555, 30, 26, none},
        // skin 5: the star button
        {555, 10, 15, star},   {555, 3, 9, star},     {555, 16, 20, star},
        {555, 17, 15, none},   {555, 2, 15, none},    {555, 10, 8, none},    {555, 10, 21, none},
        // skin 1 has no star button
        {0, 10, 15, cell(3)},  {0, 2, 15, none},
    };
    for (const Case& c : cases) {
        const SkinHit hit = HitTestSkin(c.skin, c.x, c.y, STANDARD_DPI);
        EXPECT_EQ(c.expected.area, hit.area) << "skin " << c.skin << " at " << c.x << "," << c.y;
        EXPECT_EQ(c.expected.desktop, hit.desktop) << "skin " << c.skin << " at " << c.x << "," << c.y;
    }
}

// A cell's tip covers exactly the points where a press switches to it, at
// 100, 125, 150 and 200 % and at a DPI that scales by no simple fraction;
// and a press hits at each scale the cell it hits at 100 % under the same
// pixel of the picture.
TEST(SkinCellRect, IsWhereThePressHitsTheCellAtEveryScale) {
    for (const std::uint32_t dpi : {96u, 120u, 144u, 192u, 110u}) {
        const std::int32_t width = SkinLengthAt(SKIN_WIDTH, dpi);
        const std::int32_t height = SkinLengthAt(SKIN_HEIGHT, dpi);
        for (const std::int32_t skin : {0, SKIN5_MARKER}) {
            for (std::int32_t desktop = 1; desktop <= 4; ++desktop) {
                const RectRecord rect = SkinCellRect(skin, desktop, dpi);
                for (std::int32_t y = -1; y <= height; ++y) {
                    for (std::int32_t x = -1; x <= width; ++x) {
                        const SkinHit hit =
                            HitTestSkin(skin, static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), dpi);
                        const bool hitsCell = hit.area == SkinArea::Desktop && hit.desktop == desktop;
                        const bool inRect = rect.left <= x && x < rect.right && rect.top <= y && y < rect.bottom;
                        ASSERT_EQ(hitsCell, inRect)
                            << "dpi " << dpi << " skin " << skin << " cell " << desktop << " at " << x << "," << y;
                    }
                }
            }
            const RectRecord none = SkinCellRect(skin, 5, dpi);
            EXPECT_EQ(none.left, none.right);
        }
    }
    // The picture's pixel (40, 20), in cell 4 of skin 1, is the block of
    // screen pixels from (60, 30) to (61, 31) at 150 %.
    for (const auto& [x, y] : {std::pair{60u, 30u}, std::pair{61u, 31u}}) {
        EXPECT_EQ(HitTestSkin(0, x, y, 144).desktop, HitTestSkin(0, 40, 20, STANDARD_DPI).desktop);
    }
    EXPECT_EQ(SkinLengthAt(SKIN_WIDTH, 144), 90);
    EXPECT_EQ(SkinLengthAt(SKIN_HEIGHT, 192), 60);
}

TEST(PlaceUnderStart, CentresInTheFreeHeightOrKeepsNearTheBottom) {
    struct Case { std::int32_t taskbar, button, right; std::uint32_t dpi; UnderStartPlacement expected; };
    const Case cases[] = {
        {60, 22, 60, 96, {true, 3, 26}},     // the stand-in taskbar
        {20, 20, 58, 96, {false, 0, 0}},     // a one-row taskbar: no room
        {51, 22, 60, 96, {false, 0, 0}},     // F = 29
        {52, 22, 60, 96, {true, 3, 22}},     // F = 30: right under the button
        {221, 22, 60, 96, {true, 3, 106}},   // F = 199: h + 84
        {222, 22, 60, 96, {true, 3, 172}},   // F = 200: H - 50
        {60, 22, 70, 96, {true, 3, 26}},     // right edge at 70
        {60, 22, 71, 96, {true, 8, 26}},     // right edge at 71
        {61, 22, 60, 96, {true, 3, 26}},     // F = 39: the half rounds toward zero
        // At 150 % the picture is 45 px tall, and the margins grow with it.
        {90, 33, 90, 144, {true, 5, 39}},    // the stand-in taskbar at 150 %
        {77, 33, 90, 144, {false, 0, 0}},    // F = 44
        {78, 33, 90, 144, {true, 5, 33}},    // F = 45
        {90, 33, 106, 144, {true, 12, 39}},  // right edge past 105
        {333, 33, 90, 144, {true, 5, 258}},  // F = 300: H - 75
        // At 200 % a taskbar of two rows of 100 % leaves too little.
        {60, 22, 60, 192, {false, 0, 0}},
    };
    for (const Case& c : cases) {
        const UnderStartPlacement placement = PlaceUnderStart(c.taskbar, c.button, c.right, c.dpi);
        EXPECT_EQ(c.expected.fits, placement.fits) << c.taskbar << "/" << c.button << " at " << c.dpi;
        if (!c.expected.fits) continue;
        EXPECT_EQ(c.expected.x, placement.x) << c.taskbar << "/" << c.button << " right " << c.right << " at " << c.dpi;
        EXPECT_EQ(c.expected.y, placement.y) << c.taskbar << "/" << c.button << " at " << c.dpi;
    }
}

// The switch message of the switcher asks for a direction as the change
// message does.
TEST(SwitchMessageTarget, NextPreviousAndCurrent) {
    struct Case { std::int32_t current; std::intptr_t lParam; std::int32_t expected; };
    const Case cases[] = {
        {4, -1, 1}, {2, -1, 3}, {1, -2, 4}, {3, -2, 2}, {2, 0, 2}, {3, 3, 3}, {4, 99, 4},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, TargetDesktop(c.current, ChangeMessageDirection(c.lParam)))
            << c.current << " " << c.lParam;
    }
}

TEST(TrayCommandOf, MapsTheMenuAndIgnoresOthers) {
    struct Case { std::int32_t command; TrayAction action; std::int32_t desktop; };
    const Case cases[] = {
        {CMD_TRAY_QUIT, TrayAction::Quit, 0},
        {CMD_TRAY_SETTINGS, TrayAction::OpenSettings, 0},
        {CMD_TRAY_WINDOW_LIST, TrayAction::WindowList, 0},
        {CMD_TRAY_GATHER, TrayAction::Gather, 0},
        {40007, TrayAction::SwitchDesktop, 4},
        {40008, TrayAction::SwitchDesktop, 3},
        {40009, TrayAction::SwitchDesktop, 2},
        {40010, TrayAction::SwitchDesktop, 1},
        {40011, TrayAction::None, 0},
        {40005, TrayAction::None, 0},
        {0, TrayAction::None, 0},
        {2, TrayAction::None, 0},
    };
    for (const Case& c : cases) {
        const TrayCommand command = TrayCommandOf(c.command);
        EXPECT_EQ(c.action, command.action) << c.command;
        EXPECT_EQ(c.desktop, command.desktop) << c.command;
    }
}

TEST(TrayPictures, IconPerDesktopAndTheLastPictureWhileNoneIsCurrent) {
    EXPECT_EQ(148, TrayIconOf(1));
    EXPECT_EQ(149, TrayIconOf(2));
    EXPECT_EQ(150, TrayIconOf(3));
    EXPECT_EQ(151, TrayIconOf(4));
    EXPECT_EQ(0, TrayIconOf(0));
    EXPECT_EQ(0, TrayIconOf(5));

    EXPECT_EQ(3, PictureDesktop(3, 1));
    EXPECT_EQ(2, PictureDesktop(0, 2));  // the program is ending
    EXPECT_EQ(1, PictureDesktop(0, 0));  // nothing shown yet
}

TEST(KeepOnScreen, KeepsPositionsOnAMonitorAndBringsBackTheOthers) {
    // Two monitors side by side, each with a 40-pixel taskbar at the bottom.
    const std::vector<MonitorArea> two = {
        {{0, 0, 1280, 800}, {0, 0, 1280, 760}},
        {{1280, 0, 2304, 768}, {1280, 0, 2304, 728}},
    };
    const std::vector<MonitorArea> one = {two.front()};
    struct Case { PointRecord saved; const std::vector<MonitorArea>* monitors; PointRecord expected; };
    const Case cases[] = {
        {{100, 200}, &one, {100, 200}},
        {{0, 0}, &one, {0, 0}},
        {{1250, 780}, &one, {1250, 780}},    // on the monitor, partly off it: kept
        {{1500, 300}, &two, {1500, 300}},    // on the second monitor
        {{1500, 300}, &one, {1210, 300}},    // the second monitor is gone
        {{-500, -40}, &one, {0, 0}},
        {{600, 5000}, &one, {600, 700}},
        {{1400, 790}, &two, {1400, 668}},    // below the smaller monitor: nearest is it
        {{DEFAULT_POSITION, DEFAULT_POSITION}, &one, {DEFAULT_POSITION, DEFAULT_POSITION}},
    };
    for (const Case& c : cases) {
        const PointRecord position = KeepOnScreen(c.saved, 70, 60, *c.monitors);
        EXPECT_EQ(c.expected.x, position.x) << c.saved.x << "," << c.saved.y;
        EXPECT_EQ(c.expected.y, position.y) << c.saved.x << "," << c.saved.y;
    }
}

}  // namespace
}  // namespace moritelda

namespace moritelda {
namespace {

// A high-resolution wheel's parts of a notch add up to whole ones; a turn
// the other way starts afresh.
TEST(Wheel, PartsOfNotchesAddUpAndWholeNotchesWrapAsTheHotkeysDo) {
    struct Case { const char* name; std::vector<std::int32_t> deltas; std::vector<std::int32_t> notches; };
    const Case cases[] = {
        {"whole notches", {-120, 120, -240}, {-1, 1, -2}},
        {"four parts make one", {-30, -30, -30, -30}, {0, 0, 0, -1}},
        {"a rest carries on", {50, 50, 50, 50, 40}, {0, 0, 1, 0, 1}},
        {"turned back, the part is dropped", {-100, 40, 80}, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        std::int32_t rest = 0;
        std::vector<std::int32_t> notches;
        for (std::int32_t delta : c.deltas) notches.push_back(TakeWheelNotches(rest, delta));
        EXPECT_EQ(notches, c.notches) << c.name;
    }
    struct Target { std::int32_t current; std::int32_t notches; std::int32_t expected; };
    const Target targets[] = {{1, -1, 2}, {4, -1, 1}, {1, 1, 4}, {3, 1, 2}, {2, -3, 1}, {2, 4, 2}, {2, -9, 3}};
    for (const Target& t : targets) EXPECT_EQ(WheelTarget(t.current, t.notches), t.expected) << t.current << " " << t.notches;
}

}  // namespace
}  // namespace moritelda
