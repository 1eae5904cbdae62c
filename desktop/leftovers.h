// The windows that an earlier run of moritelda hid and did not show again
// (it was killed, or ended without its shutdown), named by the journal it
// left behind.
#pragma once

#include <cstdint>

#include "platform/window_system.h"
#include "storage/hidden_journal.h"

namespace moritelda {

// What a hidden window looks like, as far as the taskbar's rule and its size
// go.
struct LeftoverShape {
    std::uint32_t exStyle = 0;
    bool owned = false;
    std::string title;
    RectRecord normalPosition{};
};

// True when a window of that shape is one that moritelda would have hidden: an
// application window the taskbar lists once shown, of some size. The
// helper windows that programs and the shell keep hidden (no title, a tool
// window, 0 x 0 or 1 x 1) never are, whatever an edited journal says.
bool HasTaskShape(const LeftoverShape& shape);

// True when the entry's handle still names the window it named: it exists,
// in the same process, of the same class (a handle may have been given to a
// new window since).
bool IsSameWindow(WindowSystem& windows, const HiddenWindowEntry& entry);

// True for an entry whose window is to be shown again: the same window, with
// the shape of a task.
bool IsLeftoverToShow(WindowSystem& windows, const HiddenWindowEntry& entry);

}  // namespace moritelda
