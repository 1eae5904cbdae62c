#include "frontends/skin_switcher.h"

#include <string>
#include <vector>

#include "frontends/switcher_decisions.h"
#include "frontends/window_list.h"
#include "resources/resource_ids.h"
#include "settingsui/settings_window.h"
#include "shell/app.h"
#include "shell/window_attach.h"

namespace moritelda {

namespace {

const char SWITCHER_CLASS[] = "moritelda";
const char TASKBAR_CLASS[] = "Shell_TrayWnd";
const char START_BUTTON_CLASS[] = "Button";
constexpr int LAYERED_WIDTH = 70;
constexpr int LAYERED_HEIGHT = 60;
constexpr BYTE LAYERED_ALPHA = 200;

const char* const SKIN1_PICTURES[4] = {"BMP_SKIN1_1", "BMP_SKIN1_2", "BMP_SKIN1_3", "BMP_SKIN1_4"};
const char* const SKIN5_PICTURES[4] = {"BMP_SKIN5_1", "BMP_SKIN5_2", "BMP_SKIN5_3", "BMP_SKIN5_4"};

// The shell's taskbar has an empty title; a window of that class with another
// title is not it.
HWND FindTaskbar() { return FindWindowA(TASKBAR_CLASS, ""); }

DWORD ProcessOf(HWND window) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    return process;
}

HWND FindStartButton(const App& app, HWND taskbar) {
    if (taskbar == nullptr) return nullptr;
    const HWND button = FindWindowExA(taskbar, nullptr, START_BUTTON_CLASS, nullptr);
    if (button != nullptr || app.links.osKind != OsKindVista) return button;
    // Vista's Start button is a top-level window of its own, made by the
    // shell. Windows 8 to 11 report themselves as this family too, and their
    // taskbar has no such window: a "Button" of any other program is never
    // taken for it, or hiding the Start button would hide that program's
    // window.
    const DWORD shell = ProcessOf(taskbar);
    for (HWND window = FindWindowExA(nullptr, nullptr, START_BUTTON_CLASS, nullptr); window != nullptr;
         window = FindWindowExA(nullptr, window, START_BUTTON_CLASS, nullptr)) {
        if (ProcessOf(window) == shell) return window;
    }
    return nullptr;
}

bool LivesInTaskbar(DisplayType displayType) { return displayType == 1 || displayType == 4 || displayType == 5; }

// The user learns where the position should have gone, as for the other
// files that could not be saved; the window comes back at its old place.
void ReportPositionNotSaved(App& app) {
    const std::string path = app.programDir + "\\defskin2.set";
    std::string text = app.LoadText(TEXT_POSITION_NOT_SAVED);
    const std::string::size_type place = text.find("%s");
    if (place != std::string::npos) text.replace(place, 2, path);
    MessageBoxA(nullptr, text.c_str(), "ERROR", MB_ICONERROR);
}

// --- window procedure handlers ---------------------------------------------

LRESULT OnCreate(App& app, const CREATESTRUCTA& creation) {
    SkinSwitcherState& state = app.frontends.switcher;
    state.skinMarker = SkinMarkerOf(reinterpret_cast<std::uintptr_t>(creation.lpCreateParams));
    const char* const* names = state.skinMarker == SKIN5_MARKER ? SKIN5_PICTURES : SKIN1_PICTURES;
    for (int i = 0; i < 4; ++i) state.skinPictures[i].Reset(LoadBitmapA(app.instance, names[i]));
    // A switcher made anew while another operation shows a message (the
    // shell restarted meanwhile) leaves the refresh to that operation.
    app.switches.RefreshTasks();
    state.switcherAlive = 1;
    return 0;
}

void OnPaint(App& app, HWND window) {
    SkinSwitcherState& state = app.frontends.switcher;
    PAINTSTRUCT paint;
    const HDC target = BeginPaint(window, &paint);
    state.shownDesktop = PictureDesktop(app.desktop.currentDesktop, state.shownDesktop);
    const HBITMAP picture = state.skinPictures[state.shownDesktop - 1].Get();
    if (target != nullptr && picture != nullptr) {
        MemoryDC source(target, picture);
        BitBlt(target, 0, 0, SKIN_WIDTH, SKIN_HEIGHT, source.Get(), 0, 0, SRCCOPY);
    }
    EndPaint(window, &paint);
}

void OnActivate(App& app, WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) != 0) app.desktop.lastDeactivated = static_cast<WindowHandle>(lParam);
}

void PressWindowsKey() {
    keybd_event(VK_LWIN, 0, 0, 0);
    keybd_event(VK_LWIN, 0, KEYEVENTF_KEYUP, 0);
}

void OnLeftButtonDown(App& app, HWND window, LPARAM lParam) {
    const std::uint32_t x = static_cast<std::uint32_t>(lParam) & 0xFFFF;
    const std::uint32_t y = (static_cast<std::uint32_t>(lParam) >> 16) & 0xFFFF;
    const SkinHit hit = HitTestSkin(app.frontends.switcher.skinMarker, x, y);
    switch (hit.area) {
    case SkinArea::Desktop:
        if (hit.desktop != app.desktop.currentDesktop) app.switches.RequestDesktop(hit.desktop);
        InvalidateRect(window, nullptr, TRUE);
        break;
    case SkinArea::StarButton:
        // The shell opens its Start menu for the key.
        PressWindowsKey();
        break;
    case SkinArea::None:
        break;
    }
}

void OnDesktopSwitch(App& app, HWND window, LPARAM lParam) {
    // Also for the current desktop, which puts its windows back as they were.
    app.switches.Request(ChangeMessageDirection(lParam));
    InvalidateRect(window, nullptr, TRUE);
}

void OnDestroy(App& app, HWND window) {
    SkinSwitcherState& state = app.frontends.switcher;
    state.switcherAlive = 0;
    // The type is still the one this window was made for: a change of type
    // is stored only after the old window has gone.
    const DisplayType displayType = app.settings.settings.displayType;
    if (displayType == 2) {
        RECT rect = {};
        GetWindowRect(window, &rect);
        if (!SaveSwitcherPosition(RectRecord{rect.left, rect.top, rect.right, rect.bottom})) {
            ReportPositionNotSaved(app);
        }
    }
    for (OwnedBitmap& picture : state.skinPictures) picture.Reset();
    if (displayType == 4 || displayType == 5) {
        const HWND button = FindStartButton(app, FindTaskbar());
        if (button != nullptr) ShowWindow(button, SW_SHOW);
    }
}

void OnNcDestroy(App& app, HWND window) {
    // WM_DESTROY never reached this window: it goes now, out of the taskbar,
    // and the user is shown where to choose a switcher again.
    if (app.frontends.switcher.switcherAlive != 0) {
        SetParent(window, nullptr);
        OpenSettingsWindow(app);
        OnDestroy(app, window);
    }
    if (app.links.switcherWindow == reinterpret_cast<WindowHandle>(window)) app.links.switcherWindow = NO_WINDOW;
}

// The floating switcher is smaller than the system's least size of a window
// with a caption; it keeps the size it was made with.
void OnGetMinMaxInfo(LPARAM lParam) {
    MINMAXINFO& info = *reinterpret_cast<MINMAXINFO*>(lParam);
    info.ptMinTrackSize.x = LAYERED_WIDTH;
    info.ptMinTrackSize.y = LAYERED_HEIGHT;
}

LRESULT CALLBACK SwitcherProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Arrives before the window is attached to the App, and needs none.
    if (message == WM_GETMINMAXINFO) {
        OnGetMinMaxInfo(lParam);
        return 0;
    }
    App* const app = AppOfWindow(window, message);
    if (app == nullptr) return DefWindowProcA(window, message, wParam, lParam);
    switch (message) {
    case WM_CREATE: return OnCreate(*app, *reinterpret_cast<const CREATESTRUCTA*>(lParam));
    case WM_PAINT: OnPaint(*app, window); return 0;
    case WM_ACTIVATE: OnActivate(*app, wParam, lParam); return 0;
    case WM_LBUTTONDOWN: OnLeftButtonDown(*app, window, lParam); return 0;
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN: OpenSettingsWindow(*app); return 0;
    // A second middle press soon after the first is a double-click to a
    // class that asks for them: it opens the list as well.
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK: OpenWindowListAtPointer(*app); return 0;
    case WM_DESKTOP_SWITCH: OnDesktopSwitch(*app, window, lParam); return 0;
    case WM_DESTROY: OnDestroy(*app, window); return 0;
    case WM_NCDESTROY: OnNcDestroy(*app, window); return 0;
    default: return DefWindowProcA(window, message, wParam, lParam);
    }
}

// Registered before every creation; a class left from an earlier switcher
// window is used as it is.
void RegisterSwitcherClass(const App& app) {
    WNDCLASSA windowClass = {};
    windowClass.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_BYTEALIGNCLIENT;
    windowClass.lpfnWndProc = SwitcherProc;
    windowClass.hInstance = app.instance;
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
    windowClass.lpszClassName = SWITCHER_CLASS;
    RegisterClassA(&windowClass);
}

void ShowError(App& app, UINT textId) { MessageBoxA(nullptr, app.LoadText(textId), "ERROR", MB_ICONERROR); }

BOOL CALLBACK CollectMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM context) {
    MONITORINFO info = {};
    info.cbSize = sizeof info;
    if (GetMonitorInfoA(monitor, &info)) {
        const RECT& m = info.rcMonitor;
        const RECT& w = info.rcWork;
        reinterpret_cast<std::vector<MonitorArea>*>(context)->push_back(
            MonitorArea{{m.left, m.top, m.right, m.bottom}, {w.left, w.top, w.right, w.bottom}});
    }
    return TRUE;
}

std::vector<MonitorArea> CurrentMonitors() {
    std::vector<MonitorArea> monitors;
    EnumDisplayMonitors(nullptr, nullptr, CollectMonitor, reinterpret_cast<LPARAM>(&monitors));
    return monitors;
}

}  // namespace

HWND CreateUnderStartSwitcher(App& app) {
    RegisterSwitcherClass(app);
    const HWND taskbar = FindTaskbar();
    RECT taskbarRect = {};
    GetWindowRect(taskbar, &taskbarRect);
    const HWND button = FindStartButton(app, taskbar);
    if (button == nullptr) {
        ShowError(app, TEXT_NO_START_BUTTON_HERE);
        return nullptr;
    }
    RECT buttonRect = {};
    GetWindowRect(button, &buttonRect);
    const UnderStartPlacement placement = PlaceUnderStart(taskbarRect.bottom - taskbarRect.top,
                                                          buttonRect.bottom - buttonRect.top, buttonRect.right);
    if (!placement.fits) {
        ShowError(app, TEXT_TASKBAR_TOO_LOW);
        return nullptr;
    }
    return CreateAppWindow(app, 0, SWITCHER_CLASS, app.windowName, WS_CHILD | WS_VISIBLE, placement.x, placement.y,
                           SKIN_WIDTH, SKIN_HEIGHT, taskbar, nullptr);
}

HWND CreateLayeredSwitcher(App& app) {
    // A position saved on a monitor that is gone would leave the window where
    // nobody can reach it.
    const PointRecord position =
        KeepOnScreen(LoadSwitcherPosition(), LAYERED_WIDTH, LAYERED_HEIGHT, CurrentMonitors());
    RegisterSwitcherClass(app);
    // WS_VISIBLE alone is an overlapped window: the system gives it the
    // caption by which the user moves it.
    const HWND window = CreateAppWindow(app, WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_TOPMOST, SWITCHER_CLASS,
                                        app.windowName, WS_VISIBLE, position.x, position.y, LAYERED_WIDTH,
                                        LAYERED_HEIGHT, nullptr, nullptr);
    SetLayeredWindowAttributes(window, 0, LAYERED_ALPHA, LWA_ALPHA);
    return window;
}

HWND CreateStartPlaceSwitcher(App& app, std::int32_t createParam) {
    const HWND taskbar = FindTaskbar();
    const HWND button = FindStartButton(app, taskbar);
    // Without a Start button to stand in for, the switcher would sit over
    // whatever the taskbar shows at its corner.
    if (button == nullptr) {
        ShowError(app, TEXT_NO_START_BUTTON_HERE);
        return nullptr;
    }
    ShowWindow(button, SW_HIDE);
    RegisterSwitcherClass(app);
    const HWND window = CreateAppWindow(app, 0, SWITCHER_CLASS, app.windowName, WS_CHILD | WS_VISIBLE, 5, 5,
                                        SKIN_WIDTH, SKIN_HEIGHT, taskbar,
                                        reinterpret_cast<void*>(static_cast<std::intptr_t>(createParam)));
    // No switcher took its place (the taskbar went meanwhile): the user
    // keeps the Start button.
    if (window == nullptr) ShowWindow(button, SW_SHOW);
    return window;
}

void RecreateSwitcherInNewTaskbar(App& app) {
    const DisplayType displayType = app.settings.settings.displayType;
    if (!LivesInTaskbar(displayType)) return;
    const HWND taskbar = FindTaskbar();
    if (taskbar == nullptr) return;
    const HWND old = reinterpret_cast<HWND>(app.links.switcherWindow);
    if (old != nullptr && IsWindow(old)) {
        if (GetParent(old) == taskbar) return;  // it lives in this taskbar already
        DestroyWindow(old);
    }
    const HWND created = CreateSwitcherWindow(app, displayType, app.settings.settings.skinParam);
    app.links.switcherWindow = reinterpret_cast<WindowHandle>(created);
    if (created != nullptr) {
        ShowWindow(created, SW_SHOW);
        UpdateWindow(created);
    }
}

}  // namespace moritelda
