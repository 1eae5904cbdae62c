// The switch indicator's decisions: when it shows, on which monitor and
// where on it. No platform types, so that they are tested natively.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "frontends/switcher_logic.h"  // MonitorArea
#include "platform/window_system.h"    // PointRecord, RectRecord

namespace moritelda {

// The indicator's size on the screen: wide enough for the longest name.
constexpr std::int32_t INDICATOR_WIDTH = 440;
constexpr std::int32_t INDICATOR_HEIGHT = 116;

// Whether the switcher's news is a switch to show: the indicator is on and
// the desktop shown is another than the one last told. A refused or dropped
// request, a move that left the user where he was, or new names in the
// settings tell the same desktop again and show nothing.
bool IndicatesSwitch(bool indicatorOn, std::int32_t toldDesktop, std::int32_t currentDesktop);

// The monitor the user works on: the one that holds the most of the
// foreground window, when there is one on a monitor; else the one under the
// mouse pointer; else the first (the system's own, as EnumDisplayMonitors
// lists it). None only when there is no monitor at all.
std::optional<MonitorArea> IndicatorMonitor(const std::vector<MonitorArea>& monitors,
                                            const std::optional<RectRecord>& foreground, PointRecord pointer);

// The indicator's rectangle: in the middle of the monitor's work area (so
// that no taskbar covers it); a work area smaller than the indicator keeps
// its left or top edge in sight.
RectRecord IndicatorRect(const MonitorArea& monitor, std::int32_t width, std::int32_t height);

}  // namespace moritelda
