// The process-wide records of the front-ends. At most one switcher window
// (skin switcher or tray window) exists at a time, so each record serves
// whichever of them is alive.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <cstdint>

#include "frontends/gdi_owners.h"

namespace moritelda {

struct SkinSwitcherState {
    // 1 from the end of WM_CREATE until the destruction has been handled.
    std::int32_t switcherAlive = 0;
    // 0 for skin 1, SKIN5_MARKER for skin 5: chooses the hit areas.
    std::int32_t skinMarker = 0;
    // The picture of desktops 1 to 4; they live as long as the window.
    OwnedBitmap skinPictures[4];
    // The desktop whose picture was painted last, kept while none is current.
    std::int32_t shownDesktop = 1;
};

struct TrayState {
    NOTIFYICONDATAA trayIconData = {};
    // The desktop whose picture the icon was last given.
    std::int32_t trayShownDesktop = 1;
};

struct FrontendState {
    SkinSwitcherState switcher;
    TrayState tray;
};

}  // namespace moritelda
