/*
 * Pure functions for the switcher front-ends, which take values and return values. Only
 * TakeWheelNotches changes anything: the caller's `rest`. A press is mapped back to a pixel of the
 * 96-DPI picture and looked up in a fixed table of strict hit areas for the skin. SkinCellRect
 * runs the same tables forward through SkinLengthAt, so a cell's client rectangle matches what
 * HitTestSkin gives that cell. The remaining functions place the switcher under Start, map tray
 * commands, bring a saved corner back onto a monitor, and turn wheel deltas into desktops.
 */
#include "frontends/switcher_logic.h"

#include <algorithm>
#include <limits>

#include "resources/resource_ids.h"
#include "storage/settings.h"  // DEFAULT_POSITION

namespace moritelda {

namespace {

// One hit area; every bound is strict.
struct HitArea {
    // Bounds are picture pixels at 96 DPI.
    std::uint32_t left, right, top, bottom;
    SkinHit hit;
};

constexpr SkinHit Cell(std::int32_t desktop) { return SkinHit{SkinArea::Desktop, desktop}; }

// Columns 30 and rows 14 are a bound of two cells, so under strict bounds they belong to neither
// and act as dividing lines.
const HitArea SKIN1_AREAS[] = {
    {3, 30, 3, 14, Cell(1)},
    {30, 57, 3, 14, Cell(2)},
    {3, 30, 14, 26, Cell(3)},
    {30, 57, 14, 26, Cell(4)},
};

// Picture columns 39 and 40 fall between the cell columns and hit nothing; the star button lies
// left of the cells.
const HitArea SKIN5_AREAS[] = {
    {21, 39, 3, 14, Cell(1)},
    {40, 57, 3, 14, Cell(2)},
    {21, 39, 14, 26, Cell(3)},
    {40, 57, 14, 26, Cell(4)},
    {2, 17, 8, 21, SkinHit{SkinArea::StarButton, 0}},
};

// The first area in table order wins; a point in none gives SkinArea::None.
template <std::size_t N>
SkinHit FirstHit(const HitArea (&areas)[N], std::uint32_t x, std::uint32_t y) {
    for (const HitArea& area : areas) {
        if (area.left < x && x < area.right && area.top < y && y < area.bottom) return area.hit;
    }
    return SkinHit{};
}

// The distance, in each direction, from a point to a rectangle (0 inside).
std::int64_t DistanceSquared(PointRecord point, const RectRecord& rect) {
    // Past the right edge the distance is counted from the last column, right - 1: a point at x ==
    // right is 1 away, not 0.
    const std::int64_t dx = point.x < rect.left ? rect.left - point.x : point.x >= rect.right ? point.x - rect.right + 1 : 0;
    const std::int64_t dy = point.y < rect.top ? rect.top - point.y : point.y >= rect.bottom ? point.y - rect.bottom + 1 : 0;
    return dx * dx + dy * dy;
}

bool Contains(const RectRecord& rect, PointRecord point) {
    return rect.left <= point.x && point.x < rect.right && rect.top <= point.y && point.y < rect.bottom;
}

// The start of a span of the given length inside [low, high), as near to
// start as it can be; the low end wins when the span does not fit.
std::int32_t Clamp(std::int32_t start, std::int32_t length, std::int32_t low, std::int32_t high) {
    // Example: start 1900, length 200, range [0, 1920) gives 1720. When length exceeds high - low,
    // high - length is below low and low is returned.
    return std::max(low, std::min(start, high - length));
}

}  // namespace

std::int32_t SkinMarkerOf(std::uintptr_t createParam) {
    // The whole pointer-sized value must equal 555.
    return createParam == static_cast<std::uintptr_t>(SKIN5_MARKER) ? SKIN5_MARKER : 0;
}

namespace {

// DPI 0 is taken as 96.
std::uint32_t DpiOrStandard(std::uint32_t dpi) { return dpi == 0 ? STANDARD_DPI : dpi; }

// The picture's pixel under a point of the screen at that DPI.
std::uint32_t PicturePixel(std::uint32_t screenPixel, std::uint32_t dpi) {
    // Floors. At 144 DPI screen pixel 4 gives 4 * 96 / 144 = 2; the 64-bit product keeps large
    // coordinates from overflowing.
    return static_cast<std::uint32_t>(std::uint64_t{screenPixel} * STANDARD_DPI / DpiOrStandard(dpi));
}

// A length of 96 DPI at another, rounded to the nearest pixel.
std::int32_t Rounded(std::int32_t length, std::uint32_t dpi) {
    // Rounds half up: 3 at 144 DPI gives (432 + 48) / 96 = 5.
    return static_cast<std::int32_t>((std::int64_t{length} * DpiOrStandard(dpi) + STANDARD_DPI / 2) / STANDARD_DPI);
}

}  // namespace

std::int32_t SkinLengthAt(std::int32_t length, std::uint32_t dpi) {
    // The first screen pixel that shows the picture's pixel `length`: the
    // pixels before it show those before it.
    const std::int64_t scaled = std::int64_t{length} * DpiOrStandard(dpi);
    // Ceiling, the inverse of PicturePixel's floor. At 120 DPI length 3 gives 4; screen pixel 3
    // maps to picture pixel 2 and pixel 4 to picture pixel 3.
    return static_cast<std::int32_t>((scaled + STANDARD_DPI - 1) / STANDARD_DPI);
}

SkinHit HitTestSkin(std::int32_t skinMarker, std::uint32_t x, std::uint32_t y, std::uint32_t dpi) {
    const std::uint32_t px = PicturePixel(x, dpi);
    const std::uint32_t py = PicturePixel(y, dpi);
    return skinMarker == SKIN5_MARKER ? FirstHit(SKIN5_AREAS, px, py) : FirstHit(SKIN1_AREAS, px, py);
}

// The strict bounds put a cell's first picture pixel at left + 1 and its end at right. Skin 1,
// desktop 1, at 96 DPI gives {4, 4, 30, 14}.
RectRecord SkinCellRect(std::int32_t skinMarker, std::int32_t desktop, std::uint32_t dpi) {
    const auto find = [desktop, dpi](const auto& areas) {
        for (const HitArea& area : areas) {
            if (area.hit.area != SkinArea::Desktop || area.hit.desktop != desktop) continue;
            // The hit areas' bounds are strict on every side.
            return RectRecord{SkinLengthAt(static_cast<std::int32_t>(area.left) + 1, dpi),
                              SkinLengthAt(static_cast<std::int32_t>(area.top) + 1, dpi),
                              SkinLengthAt(static_cast<std::int32_t>(area.right), dpi),
                              SkinLengthAt(static_cast<std::int32_t>(area.bottom), dpi)};
        }
        // Any desktop outside the table gives an empty rectangle.
        return RectRecord{0, 0, 0, 0};
    };
    return skinMarker == SKIN5_MARKER ? find(SKIN5_AREAS) : find(SKIN1_AREAS);
}

UnderStartPlacement PlaceUnderStart(std::int32_t taskbarHeight, std::int32_t buttonHeight, std::int32_t buttonRight,
                                    std::uint32_t dpi) {
    UnderStartPlacement placement;
    // Negative when the button is taller than the taskbar, which the comparison below treats as
    // not fitting.
    const std::int32_t freeHeight = taskbarHeight - buttonHeight;
    const std::int32_t pictureHeight = SkinLengthAt(SKIN_HEIGHT, dpi);
    if (freeHeight < pictureHeight) return placement;
    placement.fits = true;
    // Example at 96 DPI: taskbar 120, button 40. Free height 80 is under 200, so y = 40 + (80 -
    // 30) / 2 = 65.
    placement.x = buttonRight <= Rounded(70, dpi) ? Rounded(3, dpi) : Rounded(8, dpi);
    // In a low taskbar the picture is centred in the free height; in a tall
    // one it stays near the bottom edge.
    placement.y = freeHeight < Rounded(200, dpi) ? buttonHeight + (freeHeight - pictureHeight) / 2
                                                 : taskbarHeight - Rounded(50, dpi);
    return placement;
}

TrayCommand TrayCommandOf(std::int32_t commandId) {
    switch (commandId) {
    case CMD_TRAY_QUIT: return TrayCommand{TrayAction::Quit, 0};
    case CMD_TRAY_SETTINGS: return TrayCommand{TrayAction::OpenSettings, 0};
    case CMD_TRAY_WINDOW_LIST: return TrayCommand{TrayAction::WindowList, 0};
    case CMD_TRAY_GATHER: return TrayCommand{TrayAction::Gather, 0};
    case CMD_TRAY_DESKTOP1: return TrayCommand{TrayAction::SwitchDesktop, 1};
    case CMD_TRAY_DESKTOP2: return TrayCommand{TrayAction::SwitchDesktop, 2};
    case CMD_TRAY_DESKTOP3: return TrayCommand{TrayAction::SwitchDesktop, 3};
    case CMD_TRAY_DESKTOP4: return TrayCommand{TrayAction::SwitchDesktop, 4};
    default: return TrayCommand{};
    }
}

bool ShowsSwitcherWindow(std::int32_t displayType) { return displayType != 3; }

std::int32_t TrayIconOf(std::int32_t desktop) {
    // The four icon ids are taken as consecutive from ICON_DESKTOP1.
    return desktop >= 1 && desktop <= 4 ? ICON_DESKTOP1 + desktop - 1 : 0;
}

std::int32_t PictureDesktop(std::int32_t currentDesktop, std::int32_t lastShown) {
    if (currentDesktop >= 1 && currentDesktop <= 4) return currentDesktop;
    return lastShown >= 1 && lastShown <= 4 ? lastShown : 1;
}

PointRecord KeepOnScreen(PointRecord saved, std::int32_t width, std::int32_t height,
                         const std::vector<MonitorArea>& monitors) {
    // The default-position sentinel passes through unchanged. With no monitors there is nothing to
    // compare against.
    if (saved.x == DEFAULT_POSITION || saved.y == DEFAULT_POSITION || monitors.empty()) return saved;
    for (const MonitorArea& monitor : monitors) {
        // The test uses the whole monitor, so a corner on the taskbar is kept.
        if (Contains(monitor.monitor, saved)) return saved;
    }
    const MonitorArea* nearest = &monitors.front();
    std::int64_t best = std::numeric_limits<std::int64_t>::max();
    // Strict < keeps the earlier monitor on a tie.
    for (const MonitorArea& monitor : monitors) {
        const std::int64_t distance = DistanceSquared(saved, monitor.monitor);
        if (distance < best) {
            best = distance;
            nearest = &monitor;
        }
    }
    const RectRecord& work = nearest->work;
    return PointRecord{Clamp(saved.x, width, work.left, work.right), Clamp(saved.y, height, work.top, work.bottom)};
}

std::int32_t TakeWheelNotches(std::int32_t& rest, std::int32_t delta) {
    // Integer division truncates toward zero, so rest keeps the sign of the total. Example: rest
    // 100 plus delta 50 gives one notch and rest 30. Rest 60 with delta -30 gives rest -30 and no
    // notch.
    if ((rest > 0 && delta < 0) || (rest < 0 && delta > 0)) rest = 0;
    rest += delta;
    const std::int32_t notches = rest / WHEEL_NOTCH;
    rest -= notches * WHEEL_NOTCH;
    return notches;
}

std::int32_t WheelTarget(std::int32_t current, std::int32_t notches) {
    // Four notches come round to where they started.
    const std::int32_t steps = ((-notches) % 4 + 4) % 4;
    return (current - 1 + steps) % 4 + 1;
}

}  // namespace moritelda
