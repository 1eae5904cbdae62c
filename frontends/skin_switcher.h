// The skin switcher: a 60 x 30 picture of the four desktops that switches on
// a click, under the Start button (display type 1), floating (type 2) or in
// the place of the Start button (types 4 and 5).
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "frontends/switcher_logic.h"  // MonitorArea
#include "frontends/wheel_hook.h"
#include "platform/owners.h"
#include "ui/ui_context.h"

namespace moritelda {

// The colour of the frame that marks the cell of a desktop whose window
// calls: an orange that no skin has.
constexpr COLORREF CALL_MARK_COLOUR = RGB(255, 120, 0);

// The switcher window's own record. At most one switcher window exists at a
// time, so the record serves whichever of them is alive.
struct SkinSwitcherState {
    // 1 from the end of WM_CREATE until the destruction has been handled.
    std::int32_t switcherAlive = 0;
    // The DPI the picture is drawn and pressed at: the system's when the
    // window is made; the floating switcher's monitor's once the system has
    // told it of another.
    UINT dpi = 96;
    // 0 for skin 1, SKIN5_MARKER for skin 5: chooses the hit areas.
    std::int32_t skinMarker = 0;
    // The picture of desktops 1 to 4; they live as long as the window.
    OwnedBitmap skinPictures[4];
    // The desktop whose picture was painted last, kept while none is current.
    std::int32_t shownDesktop = 1;
    // The part of a wheel notch turned so far over the switcher.
    std::int32_t wheelRest = 0;
    // 1 while the pointer is over the switcher and the system tells it when
    // the pointer leaves: meanwhile the wheel hook takes the turns over it.
    std::int32_t wheelTaken = 0;
    // The tip window over the cells: each cell is a tool of it (its
    // identifier the desktop) whose text is the desktop's name; a cell
    // without a name shows no tip.
    HWND cellTips = nullptr;
};

class SkinSwitcher : public WindowObject {
public:
    using WindowObject::WindowObject;

    // Each returns the new window, or null. The first tells the user why it
    // made none; the others report nothing.
    HWND CreateUnderStart();
    HWND CreateLayered();
    // createParam 555 selects the star-button skin.
    HWND CreateStartPlace(std::int32_t createParam);

    SkinSwitcherState state;
    // The wheel's turns over whichever switcher window is alive; its thread
    // lives as long as this object, the run.
    WheelHook wheelHook;
};

// The shell's taskbar, or null.
HWND FindTaskbar();

// The monitors as they are now, each with its work area, in the system's
// order (its own monitor first).
std::vector<MonitorArea> CurrentMonitors();

}  // namespace moritelda
