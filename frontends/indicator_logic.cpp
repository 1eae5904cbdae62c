/*
 * Chooses where the switch indicator appears. The monitor is the one holding the largest share of
 * the foreground window, else the one under the pointer, else the first listed. The rectangle is
 * then centred in that monitor's work area.
 */
#include "frontends/indicator_logic.h"

#include <algorithm>

namespace moritelda {

namespace {

// The sides are widened to 64 bits before subtracting, so distant coordinates cannot overflow. A
// zero or negative width or height means no overlap, giving 0.
std::int64_t OverlapArea(const RectRecord& a, const RectRecord& b) {
    const std::int64_t width = std::int64_t{std::min(a.right, b.right)} - std::max(a.left, b.left);
    const std::int64_t height = std::int64_t{std::min(a.bottom, b.bottom)} - std::max(a.top, b.top);
    return width > 0 && height > 0 ? width * height : 0;
}

// Half-open test: a point on the right or bottom edge belongs to the neighbouring monitor, not
// this one.
bool Holds(const RectRecord& rect, PointRecord point) {
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

}  // namespace

bool IndicatesSwitch(bool indicatorOn, std::int32_t toldDesktop, std::int32_t currentDesktop) {
    return indicatorOn && currentDesktop != toldDesktop;
}

std::optional<MonitorArea> IndicatorMonitor(const std::vector<MonitorArea>& monitors,
                                            const std::optional<RectRecord>& foreground, PointRecord pointer) {
    if (monitors.empty()) return std::nullopt;
    if (foreground) {
        const MonitorArea* most = nullptr;
        std::int64_t mostArea = 0;
        for (const MonitorArea& monitor : monitors) {
            const std::int64_t area = OverlapArea(monitor.monitor, *foreground);
            // Strict comparison, so a tie keeps the earlier monitor. A window overlapping no
            // monitor leaves most null and falls through to the pointer.
            if (area > mostArea) {
                most = &monitor;
                mostArea = area;
            }
        }
        if (most != nullptr) return *most;
    }
    for (const MonitorArea& monitor : monitors) {
        if (Holds(monitor.monitor, pointer)) return monitor;
    }
    return monitors.front();
}

RectRecord IndicatorRect(const MonitorArea& monitor, std::int32_t width, std::int32_t height) {
    const RectRecord& work = monitor.work;
    // Work area 0..1920 with width 440 gives left 740. A work area narrower than 440 gives a
    // negative offset, which max clamps to work.left.
    const std::int32_t left = std::max(work.left, work.left + (work.right - work.left - width) / 2);
    const std::int32_t top = std::max(work.top, work.top + (work.bottom - work.top - height) / 2);
    return RectRecord{left, top, left + width, top + height};
}

}  // namespace moritelda
