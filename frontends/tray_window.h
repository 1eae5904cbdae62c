// The notification-icon front-end (display type 3): a hidden window that
// owns an icon showing the current desktop, with a menu of the desktops.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <cstdint>

#include "ui/ui_context.h"

namespace moritelda {

// The icon's callback message and identifier.
constexpr UINT WM_TRAY_NOTIFY = WM_APP + 100;
constexpr UINT TRAY_ICON_ID = 1;

struct TrayState {
    NOTIFYICONDATAA trayIconData = {};
    // The desktop whose picture the icon was last given.
    std::int32_t trayShownDesktop = 1;
};

class TrayWindow : public WindowObject {
public:
    using WindowObject::WindowObject;

    // The hidden window of class "DumyWnd", or null after telling the user.
    HWND Create();

    TrayState state;
};

}  // namespace moritelda
