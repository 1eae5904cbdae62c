#include "frontends/tray_window.h"

#include "frontends/gdi_owners.h"
#include "frontends/switcher_decisions.h"
#include "frontends/window_list.h"
#include "resources/resource_ids.h"
#include "settingsui/settings_window.h"
#include "shell/app.h"
#include "shell/window_attach.h"

namespace moritelda {

namespace {

const char TRAY_CLASS[] = "DumyWnd";
// While the notification area refuses the icon (a shell still starting at
// log-on), it is offered again this often, until it is taken.
constexpr UINT_PTR ICON_RETRY_TIMER = 1;
constexpr UINT ICON_RETRY_MS = 1000;

HICON DesktopIcon(const App& app, std::int32_t desktop) {
    return LoadIconA(app.instance, MAKEINTRESOURCEA(TrayIconOf(desktop)));
}

// The icon is added showing the desktop that is current now, also when the
// shell was restarted or the tray window came later in the run.
void AddTrayIcon(App& app, HWND window) {
    TrayState& tray = app.frontends.tray;
    tray.trayShownDesktop = PictureDesktop(app.desktop.currentDesktop, tray.trayShownDesktop);
    NOTIFYICONDATAA& data = tray.trayIconData;
    data = NOTIFYICONDATAA{};
    // The first version of the record, which every shell understands.
    data.cbSize = NOTIFYICONDATAA_V1_SIZE;
    data.hWnd = window;
    data.uID = TRAY_ICON_ID;
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = WM_TRAY_NOTIFY;
    data.hIcon = DesktopIcon(app, tray.trayShownDesktop);
    lstrcpynA(data.szTip, app.windowName, 64);
    // Without the icon nothing of the program could be reached: no settings
    // window and no quit. A shell that did not take it may never say
    // "TaskbarCreated" again, so the offer is repeated until it is taken.
    if (Shell_NotifyIconA(NIM_ADD, &data)) {
        KillTimer(window, ICON_RETRY_TIMER);
    } else {
        SetTimer(window, ICON_RETRY_TIMER, ICON_RETRY_MS, nullptr);
    }
}

void OnTimer(App& app, HWND window, WPARAM timer) {
    if (timer != ICON_RETRY_TIMER) return;
    // The icon may have arrived meanwhile (a "TaskbarCreated" added it, or an
    // add that was reported lost went through): then it stays as it is.
    if (Shell_NotifyIconA(NIM_MODIFY, &app.frontends.tray.trayIconData)) {
        KillTimer(window, ICON_RETRY_TIMER);
        return;
    }
    AddTrayIcon(app, window);
}

// The icon resources are shared by the module and never destroyed.
void ShowTrayDesktop(App& app, std::int32_t desktop) {
    NOTIFYICONDATAA& data = app.frontends.tray.trayIconData;
    data.hIcon = DesktopIcon(app, desktop);
    Shell_NotifyIconA(NIM_MODIFY, &data);
}

void RemoveTrayIcon(App& app) { Shell_NotifyIconA(NIM_DELETE, &app.frontends.tray.trayIconData); }

// After a menu command the icon shows the current desktop, whether or not
// the switch took place.
void ShowCurrentDesktop(App& app) {
    app.frontends.tray.trayShownDesktop = app.desktop.currentDesktop;
    ShowTrayDesktop(app, app.desktop.currentDesktop);
}

void OpenMenu(App& app, HWND window) {
    POINT cursor = {};
    GetCursorPos(&cursor);
    // The menu closes when the user clicks elsewhere only if its owner is
    // the foreground window.
    SetForegroundWindow(window);
    LoadedMenu menu(app.instance, MENU_TRAY);
    if (menu.Get() != nullptr) {
        TrackPopupMenu(GetSubMenu(menu.Get(), 0), TPM_RIGHTBUTTON, cursor.x, cursor.y, 0, window, nullptr);
    }
    menu.Destroy();
    // Lets the menu close properly when it is opened again at once.
    PostMessageA(window, WM_NULL, 0, 0);
}

// --- window procedure handlers ---------------------------------------------

LRESULT OnCreate(App& app, HWND window) {
    AddTrayIcon(app, window);
    ShowWindow(window, SW_HIDE);
    return 0;
}

void OnActivate(App& app, WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) != 0) app.desktop.lastDeactivated = static_cast<WindowHandle>(lParam);
}

void OnCommand(App& app, WPARAM wParam) {
    const TrayCommand command = TrayCommandOf(LOWORD(wParam));
    switch (command.action) {
    case TrayAction::Quit:
        PostQuitMessage(0);
        return;
    case TrayAction::OpenSettings:
        OpenSettingsWindow(app);
        ShowCurrentDesktop(app);
        return;
    case TrayAction::SwitchDesktop:
        app.switches.RequestDesktop(command.desktop);
        ShowCurrentDesktop(app);
        return;
    case TrayAction::WindowList:
        OpenWindowListAtPointer(app);
        ShowCurrentDesktop(app);
        return;
    case TrayAction::None:
        return;
    }
}

void OnDesktopChanged(App& app) {
    TrayState& tray = app.frontends.tray;
    if (app.desktop.currentDesktop == tray.trayShownDesktop) return;
    tray.trayShownDesktop = app.desktop.currentDesktop;
    ShowTrayDesktop(app, tray.trayShownDesktop);
}

void OnTrayNotify(App& app, HWND window, LPARAM lParam) {
    switch (static_cast<UINT>(lParam)) {
    case WM_LBUTTONDBLCLK:
        OpenSettingsWindow(app);
        PostMessageA(window, WM_NULL, 0, 0);
        return;
    case WM_RBUTTONDOWN:
        OpenMenu(app, window);
        return;
    default:
        return;
    }
}

LRESULT CALLBACK TrayProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    App* const app = AppOfWindow(window, message);
    if (app == nullptr) return DefWindowProcA(window, message, wParam, lParam);
    // The shell restarted: its new notification area knows no icon yet. The
    // message's number is only known at run time.
    if (message == app->taskbarCreatedMsg && message != 0) {
        AddTrayIcon(*app, window);
        return DefWindowProcA(window, message, wParam, lParam);
    }
    switch (message) {
    case WM_CREATE: return OnCreate(*app, window);
    case WM_DESTROY: RemoveTrayIcon(*app); return 0;
    case WM_ACTIVATE: OnActivate(*app, wParam, lParam); return 0;
    case WM_COMMAND: OnCommand(*app, wParam); return 0;
    case WM_DESKTOP_CHANGED: OnDesktopChanged(*app); return 0;
    case WM_TRAY_NOTIFY: OnTrayNotify(*app, window, lParam); return 0;
    case WM_TIMER: OnTimer(*app, window, wParam); return 0;
    default: return DefWindowProcA(window, message, wParam, lParam);
    }
}

}  // namespace

HWND CreateTrayWindow(App& app) {
    WNDCLASSEXA windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = TrayProc;
    windowClass.hInstance = app.instance;
    windowClass.lpszClassName = TRAY_CLASS;
    RegisterClassExA(&windowClass);
    // An ordinary top-level window, not a message-only one: only those hear
    // the shell's "TaskbarCreated".
    const HWND window =
        CreateAppWindow(app, WS_EX_TOOLWINDOW, TRAY_CLASS, "Dummy!!", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr);
    if (window == nullptr) MessageBoxA(nullptr, "Can't create Wnd!!", nullptr, MB_OK);
    return window;
}

}  // namespace moritelda
