/*
 * Decides whether a window's caption band can still be grabbed on some monitor, and if not,
 * computes a rectangle that brings it back. Widths and heights are computed in 64 bits so that
 * subtracting extreme coordinates cannot overflow. HomeMonitor picks the monitor with the largest
 * overlap, or failing that the smallest squared gap. ReachableRect moves the window into that
 * monitor's usable area by the least distance and shrinks it only where it is larger.
 */
#include "desktop/reach.h"

#include <algorithm>

namespace moritelda {

namespace {

std::int64_t Width(const RectRecord& rect) { return std::int64_t{rect.right} - rect.left; }
std::int64_t Height(const RectRecord& rect) { return std::int64_t{rect.bottom} - rect.top; }
bool Empty(const RectRecord& rect) { return Width(rect) <= 0 || Height(rect) <= 0; }

RectRecord Intersection(const RectRecord& a, const RectRecord& b) {
    // When the rectangles do not meet, the result is inverted (right below left or bottom above
    // top), and Empty reports it.
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

std::int64_t OverlapArea(const RectRecord& a, const RectRecord& b) {
    const RectRecord common = Intersection(a, b);
    return Empty(common) ? 0 : Width(common) * Height(common);
}

// A length of a monitor at 100 % on one of that DPI.
std::int64_t AtDpi(std::int32_t length, std::uint32_t dpi) {
    // A dpi of 0 counts as standard. At twice STANDARD_DPI, the band of 24 becomes 48.
    return std::int64_t{length} * (dpi == 0 ? STANDARD_DPI : dpi) / STANDARD_DPI;
}

// The square of the shortest distance between two rectangles that do not
// overlap.
std::int64_t SquaredGap(const RectRecord& a, const RectRecord& b) {
    // dx is zero when the horizontal spans overlap, otherwise it is the distance between the
    // facing edges.
    const std::int64_t dx = std::max<std::int64_t>({0, std::int64_t{b.left} - a.right, std::int64_t{a.left} - b.right});
    const std::int64_t dy = std::max<std::int64_t>({0, std::int64_t{b.top} - a.bottom, std::int64_t{a.top} - b.bottom});
    return dx * dx + dy * dy;
}

// The monitor that holds most of the window, or the nearest one when none
// holds any of it; the first listed of equals.
const MonitorRecord& HomeMonitor(const RectRecord& window, const std::vector<MonitorRecord>& monitors) {
    const MonitorRecord* best = &monitors.front();
    // Starting at -1 makes the first monitor win even with no overlap. Strict comparisons keep the
    // earlier of two equal monitors, and gaps decide only while no monitor overlaps at all.
    std::int64_t bestOverlap = -1;
    std::int64_t bestGap = 0;
    for (const MonitorRecord& monitor : monitors) {
        const std::int64_t overlap = OverlapArea(window, monitor.area);
        const std::int64_t gap = overlap > 0 ? 0 : SquaredGap(window, monitor.area);
        if (overlap > bestOverlap || (overlap == 0 && bestOverlap == 0 && gap < bestGap)) {
            best = &monitor;
            bestOverlap = overlap;
            bestGap = gap;
        }
    }
    return *best;
}

// The start of a span of that length inside [low, high), as near to start as
// it can be.
std::int32_t Clamped(std::int32_t start, std::int64_t length, std::int32_t low, std::int32_t high) {
    // This needs length to be at most high - low, which ReachableRect ensures by shrinking first.
    // For example, start 1900, length 400 and [0, 1920) give 1520.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(start, low, high - length));
}

}  // namespace

RectRecord UsableArea(const MonitorRecord& monitor) {
    const RectRecord usable = Intersection(monitor.workArea, monitor.area);
    return Empty(usable) ? monitor.area : usable;
}

bool WithinReach(const RectRecord& window, const std::vector<MonitorRecord>& monitors) {
    for (const MonitorRecord& monitor : monitors) {
        // For a window shorter than the band, its whole height is the band, and the grip needs at
        // most that much.
        const std::int64_t bandHeight = std::min(AtDpi(CAPTION_BAND, monitor.dpi), Height(window));
        const RectRecord band{window.left, window.top, window.right,
                              static_cast<std::int32_t>(window.top + bandHeight)};
        const std::int64_t needWidth = std::min(AtDpi(GRIP_WIDTH, monitor.dpi), Width(window));
        const std::int64_t needHeight = std::min(AtDpi(GRIP_HEIGHT, monitor.dpi), bandHeight);
        const RectRecord grip = Intersection(band, UsableArea(monitor));
        if (Width(grip) >= needWidth && Height(grip) >= needHeight) return true;
    }
    return false;
}

std::optional<RectRecord> ReachableRect(const RectRecord& window, const std::vector<MonitorRecord>& monitors) {
    if (monitors.empty() || Empty(window) || WithinReach(window, monitors)) return std::nullopt;
    const RectRecord usable = UsableArea(HomeMonitor(window, monitors));
    if (Empty(usable)) return std::nullopt;
    // The window is shrunk only where it exceeds the usable area, so Clamped below always has
    // room.
    const std::int64_t width = std::min(Width(window), Width(usable));
    const std::int64_t height = std::min(Height(window), Height(usable));
    const std::int32_t left = Clamped(window.left, width, usable.left, usable.right);
    const std::int32_t top = Clamped(window.top, height, usable.top, usable.bottom);
    return RectRecord{left, top, static_cast<std::int32_t>(left + width), static_cast<std::int32_t>(top + height)};
}

std::optional<RectRecord> NearestUsableArea(const RectRecord& rect, const std::vector<MonitorRecord>& monitors) {
    if (monitors.empty()) return std::nullopt;
    return UsableArea(HomeMonitor(rect, monitors));
}

PointRecord WorkspaceOrigin(const std::vector<MonitorRecord>& monitors) {
    for (const MonitorRecord& monitor : monitors) {
        // The first monitor flagged primary decides.
        if (monitor.primary) return {monitor.workArea.left, monitor.workArea.top};
    }
    return {0, 0};
}

}  // namespace moritelda
