// The notification-icon front-end (display type 3): a hidden window that
// owns an icon showing the current desktop, with a menu of the desktops.
#pragma once

#include <windows.h>

#include <cstdint>

namespace moritelda {

struct App;

// The icon's callback message and identifier.
constexpr UINT WM_TRAY_NOTIFY = WM_APP + 100;
constexpr UINT TRAY_ICON_ID = 1;

// The hidden window of class "DumyWnd", or null after telling the user.
HWND CreateTrayWindow(App& app);

}  // namespace moritelda
