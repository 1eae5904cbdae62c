// Whether the user can still take hold of a window with the mouse, and where
// it goes when not: a window hidden on another desktop stays where it was
// while the screen changes under it (a monitor unplugged, a laptop taken off
// its dock, a remote session with a smaller screen), and would come back
// where no monitor shows it.
//
// A pure decision over rectangles in screen coordinates; the engine reads
// the window and the monitors and carries it out.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/window_system.h"

namespace moritelda {

// The top of a window where its caption lies, with the frame above it, at
// the usual sizes of a monitor at 100 %.
constexpr std::int32_t CAPTION_BAND = 24;
// The least of that band that must lie inside one monitor's work area for the
// user to drag the window by it: a piece this wide and half the band tall.
constexpr std::int32_t GRIP_WIDTH = 40;
constexpr std::int32_t GRIP_HEIGHT = CAPTION_BAND / 2;
// On a monitor at another scale the window there is laid out for its DPI:
// its caption, and so each of these, grows with it (48 px tall at 200 %).

// The part of the monitor that windows use: its work area, cut to the
// monitor itself (Wine reports the work area of the screen before a change of
// its size for a while), or the whole monitor where that leaves nothing.
RectRecord UsableArea(const MonitorRecord& monitor);

// True when a piece of the window's caption band at least GRIP_WIDTH wide
// and GRIP_HEIGHT tall (or the whole window, where it is smaller) lies inside
// the usable area of one monitor, each measured at that monitor's DPI.
bool WithinReach(const RectRecord& window, const std::vector<MonitorRecord>& monitors);

// The rectangle that brings an out-of-reach window back: on the monitor that
// holds most of it, or the nearest one when none holds any, moved by the
// least that puts it wholly inside that monitor's usable area and shrunk
// where it is larger. Nothing when the window is within reach (it keeps its
// exact place), when it has no area, or when no monitor is known.
std::optional<RectRecord> ReachableRect(const RectRecord& window, const std::vector<MonitorRecord>& monitors);

// The usable area of the monitor that holds most of the rectangle, or of the
// nearest one: where a window maximized there is shown. Nothing when no
// monitor is known.
std::optional<RectRecord> NearestUsableArea(const RectRecord& rect, const std::vector<MonitorRecord>& monitors);

// Where (0,0) of the placements lies on the screen: the top left corner of
// the primary monitor's work area. A placement's rectangle is in these
// coordinates for every window but a tool window; (0,0) when no monitor is
// known.
PointRecord WorkspaceOrigin(const std::vector<MonitorRecord>& monitors);

}  // namespace moritelda
