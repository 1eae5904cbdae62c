#include "frontends/skin_switcher.h"

#include <commctrl.h>

#include <string>
#include <vector>

#include "desktop/os_kind.h"
#include "frontends/switcher_logic.h"
#include "frontends/wheel_hook.h"
#include "platform/dpi_awareness.h"
#include "platform/notices.h"
#include "platform/trace.h"
#include "resources/resource_ids.h"
#include "ui/desktop_label_logic.h"
#include "ui/window_attach.h"

namespace moritelda {

namespace {

const char SWITCHER_CLASS[] = "moritelda";
const char TASKBAR_CLASS[] = "Shell_TrayWnd";
const char START_BUTTON_CLASS[] = "Button";
constexpr int LAYERED_WIDTH = 70;
constexpr int LAYERED_HEIGHT = 60;

// The floating switcher with its caption at a DPI, whose metrics the caption
// follows.
int LayeredWidth(UINT dpi) { return ScaledForDpi(LAYERED_WIDTH, dpi); }
int LayeredHeight(UINT dpi) { return ScaledForDpi(LAYERED_HEIGHT, dpi); }
constexpr BYTE LAYERED_ALPHA = 200;

const char* const SKIN1_PICTURES[4] = {"BMP_SKIN1_1", "BMP_SKIN1_2", "BMP_SKIN1_3", "BMP_SKIN1_4"};
const char* const SKIN5_PICTURES[4] = {"BMP_SKIN5_1", "BMP_SKIN5_2", "BMP_SKIN5_3", "BMP_SKIN5_4"};

DWORD ProcessOf(HWND window) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    return process;
}

HWND FindStartButton(std::int32_t osKind, HWND taskbar) {
    if (taskbar == nullptr) return nullptr;
    const HWND button = FindWindowExA(taskbar, nullptr, START_BUTTON_CLASS, nullptr);
    if (button != nullptr || osKind != OsKindVista) return button;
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

// The user learns where the position should have gone, as for the other
// files that could not be saved; the window comes back at its old place.
void ReportPositionNotSaved(const UiContext& context) {
    const std::string path = context.programDir + "\\defskin2.set";
    ShowNoticeText(nullptr, context.TextWith(TEXT_POSITION_NOT_SAVED, path), NOTICE_ERROR);
}

// --- the cells' tips ----------------------------------------------------------

TOOLINFOA CellTool(HWND window, std::int32_t desktop, const std::string& text) {
    TOOLINFOA tool = {};
    tool.cbSize = sizeof tool;
    tool.hwnd = window;
    tool.uId = static_cast<UINT_PTR>(desktop);
    // The record is only read, the text copied.
    tool.lpszText = const_cast<char*>(text.c_str());
    return tool;
}

// Each cell's tip tells its desktop's name as the settings hold it now; the
// cell of a desktop whose window calls says so, by the desktop's label.
void TellCellNames(SkinSwitcher& switcher, HWND window) {
    const HWND tips = switcher.state.cellTips;
    if (tips == nullptr) return;
    const UiContext& context = switcher.context;
    const std::int32_t calling = context.calls.MarkedDesktops();
    for (std::int32_t desktop = 1; desktop <= NAMED_DESKTOPS; ++desktop) {
        const std::string text = (calling & (1 << (desktop - 1))) != 0
                                     ? FillDesktopText(context.Text(TEXT_CALLING), desktop, context.DesktopLabel(desktop))
                                     : NameOfDesktop(context.settings.settings, desktop);
        TOOLINFOA tool = CellTool(window, desktop, text);
        SendMessageA(tips, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&tool));
    }
}

// Each cell's tool over its cell at the DPI the switcher is drawn at.
void PlaceCellTips(const SkinSwitcher& switcher, HWND window) {
    if (switcher.state.cellTips == nullptr) return;
    for (std::int32_t desktop = 1; desktop <= NAMED_DESKTOPS; ++desktop) {
        const RectRecord cell = SkinCellRect(switcher.state.skinMarker, desktop, switcher.state.dpi);
        TOOLINFOA tool = CellTool(window, desktop, "");
        tool.rect = RECT{cell.left, cell.top, cell.right, cell.bottom};
        SendMessageA(switcher.state.cellTips, TTM_NEWTOOLRECTA, 0, reinterpret_cast<LPARAM>(&tool));
    }
}

// A tip window with a tool over each cell. Without one the switcher works
// as it always did, only without tips.
void MakeCellTips(SkinSwitcher& switcher, HWND window) {
    INITCOMMONCONTROLSEX controls = {};
    controls.dwSize = sizeof controls;
    controls.dwICC = ICC_BAR_CLASSES;
    InitCommonControlsEx(&controls);
    // Shown also while another program is active, which is the rule for a
    // switcher; a name's "&" is no mark of a key.
    const HWND tips = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                                      CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window, nullptr,
                                      switcher.context.instance, nullptr);
    if (tips == nullptr) {
        TraceFailure("CreateWindowExA", "the switcher's tips");
        return;
    }
    switcher.state.cellTips = tips;
    for (std::int32_t desktop = 1; desktop <= NAMED_DESKTOPS; ++desktop) {
        // The tip window takes the cell's mouse messages from the switcher's
        // own procedure.
        TOOLINFOA tool = CellTool(window, desktop, "");
        tool.uFlags = TTF_SUBCLASS;
        SendMessageA(tips, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
    }
    PlaceCellTips(switcher, window);
    TellCellNames(switcher, window);
}

// --- window procedure handlers ---------------------------------------------

// The cell of a desktop whose window calls has a frame of the mark's colour
// inside its edge, two pixels of the picture wide, scaled as the picture is.
void DrawCallMarks(const SkinSwitcher& switcher, HDC target) {
    const std::int32_t calling = switcher.context.calls.MarkedDesktops();
    if (calling == 0) return;
    const GdiOwner<HBRUSH> brush(CreateSolidBrush(CALL_MARK_COLOUR));
    if (brush.Get() == nullptr) return;
    const int width = ScaledForDpi(2, switcher.state.dpi);
    for (std::int32_t desktop = 1; desktop <= NAMED_DESKTOPS; ++desktop) {
        if ((calling & (1 << (desktop - 1))) == 0) continue;
        const RectRecord cell = SkinCellRect(switcher.state.skinMarker, desktop, switcher.state.dpi);
        RECT frame = {cell.left, cell.top, cell.right, cell.bottom};
        for (int ring = 0; ring < width; ++ring) {
            FrameRect(target, &frame, brush.Get());
            InflateRect(&frame, -1, -1);
        }
    }
}

// The skin was chosen before the creation: the star button's, or skin 1.
LRESULT OnCreate(SkinSwitcher& switcher, HWND window) {
    SkinSwitcherState& state = switcher.state;
    const char* const* names = state.skinMarker == SKIN5_MARKER ? SKIN5_PICTURES : SKIN1_PICTURES;
    for (int i = 0; i < 4; ++i) state.skinPictures[i].Reset(LoadBitmapA(switcher.context.instance, names[i]));
    MakeCellTips(switcher, window);
    // A switcher made anew while another operation shows a message (the
    // shell restarted meanwhile) leaves the refresh to that operation.
    switcher.context.switches.RefreshTasks();
    state.switcherAlive = 1;
    return 0;
}

void OnPaint(SkinSwitcher& switcher, HWND window) {
    SkinSwitcherState& state = switcher.state;
    PAINTSTRUCT paint;
    const HDC target = BeginPaint(window, &paint);
    state.shownDesktop = PictureDesktop(switcher.context.desktop.currentDesktop, state.shownDesktop);
    const HBITMAP picture = state.skinPictures[state.shownDesktop - 1].Get();
    if (target != nullptr && picture != nullptr) {
        MemoryDC source(target, picture);
        // Each pixel of the picture as a block of whole pixels of the
        // screen: sharp, and where a press finds it.
        SetStretchBltMode(target, COLORONCOLOR);
        StretchBlt(target, 0, 0, SkinLengthAt(SKIN_WIDTH, state.dpi), SkinLengthAt(SKIN_HEIGHT, state.dpi),
                   source.Get(), 0, 0, SKIN_WIDTH, SKIN_HEIGHT, SRCCOPY);
    }
    if (target != nullptr) DrawCallMarks(switcher, target);
    EndPaint(window, &paint);
}

void OnActivate(SkinSwitcher& switcher, WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) != 0) switcher.context.switches.NoteDeactivated(static_cast<WindowHandle>(lParam));
}

void PressWindowsKey() {
    keybd_event(VK_LWIN, 0, 0, 0);
    keybd_event(VK_LWIN, 0, KEYEVENTF_KEYUP, 0);
}

void OnLeftButtonDown(SkinSwitcher& switcher, HWND window, LPARAM lParam) {
    const std::uint32_t x = static_cast<std::uint32_t>(lParam) & 0xFFFF;
    const std::uint32_t y = (static_cast<std::uint32_t>(lParam) >> 16) & 0xFFFF;
    const SkinHit hit = HitTestSkin(switcher.state.skinMarker, x, y, switcher.state.dpi);
    switch (hit.area) {
    case SkinArea::Desktop:
        // The entry's step after the switch draws the desktop shown.
        if (hit.desktop != switcher.context.desktop.currentDesktop) {
            switcher.context.switches.RequestDesktop(hit.desktop);
            break;
        }
        // The desktop shown may have answered a call.
        TellCellNames(switcher, window);
        InvalidateRect(window, nullptr, TRUE);
        break;
    case SkinArea::StarButton:
        // The shell opens its Start menu for the key.
        PressWindowsKey();
        break;
    case SkinArea::None: break;
    }
}

// The pointer is over the switcher: its wheel turns come here until it
// leaves.
void OnMouseMove(SkinSwitcher& switcher, HWND window) {
    if (switcher.state.wheelTaken != 0) return;
    TRACKMOUSEEVENT track = {};
    track.cbSize = sizeof track;
    track.dwFlags = TME_LEAVE;
    track.hwndTrack = window;
    if (!TrackMouseEvent(&track)) return;
    switcher.state.wheelTaken = 1;
    switcher.wheelHook.Start(window);
}

void OnMouseLeave(SkinSwitcher& switcher) {
    if (switcher.state.wheelTaken == 0) return;
    switcher.state.wheelTaken = 0;
    switcher.wheelHook.Stop();
}

// Down goes to the next desktop, up to the previous one, a notch at a time,
// wrapping as the hotkeys do; the turns waiting behind this one count too,
// so that a quick turn is one switch. Refused while the settings window is
// shown, as a press on a cell is.
void OnWheel(SkinSwitcher& switcher, HWND window, std::int32_t delta) {
    std::int32_t notches = TakeWheelNotches(switcher.state.wheelRest, delta);
    MSG queued;
    while (PeekMessageA(&queued, window, WM_SWITCHER_WHEEL, WM_SWITCHER_WHEEL, PM_REMOVE)) {
        notches += TakeWheelNotches(switcher.state.wheelRest,
                                    static_cast<std::int32_t>(static_cast<LONG_PTR>(queued.wParam)));
    }
    if (notches == 0) return;
    const std::int32_t current = switcher.context.desktop.currentDesktop;
    switcher.context.switches.RequestDesktop(WheelTarget(current, notches));
}

void OnDesktopSwitch(SkinSwitcher& switcher, LPARAM lParam) {
    // Also for the current desktop, which puts its windows back as they were.
    switcher.context.switches.Request(ChangeMessageDirection(lParam));
}

void OnDestroy(SkinSwitcher& switcher, HWND window) {
    SkinSwitcherState& state = switcher.state;
    state.switcherAlive = 0;
    OnMouseLeave(switcher);
    // The type is still the one this window was made for: a change of type
    // is stored only after the old window has gone.
    const DisplayType displayType = switcher.context.settings.settings.displayType;
    if (displayType == 2) {
        RECT rect = {};
        GetWindowRect(window, &rect);
        if (!SaveSwitcherPosition(RectRecord{rect.left, rect.top, rect.right, rect.bottom})) {
            ReportPositionNotSaved(switcher.context);
        }
    }
    for (OwnedBitmap& picture : state.skinPictures) picture.Reset();
    // A switcher in the taskbar gives its tips to the taskbar's window, which
    // outlives it.
    if (state.cellTips != nullptr) DestroyWindow(state.cellTips);
    state.cellTips = nullptr;
    if (displayType == 4 || displayType == 5) {
        const HWND button = FindStartButton(switcher.context.links.osKind, FindTaskbar());
        if (button != nullptr) ShowWindow(button, SW_SHOW);
    }
}

void OnNcDestroy(SkinSwitcher& switcher, HWND window) {
    // WM_DESTROY never reached this window: it goes now, out of the taskbar,
    // and the user is shown where to choose a switcher again.
    if (switcher.state.switcherAlive != 0) {
        SetParent(window, nullptr);
        switcher.context.actions.OpenSettingsWindow();
        OnDestroy(switcher, window);
    }
    switcher.context.actions.SwitcherGone(window);
}

// The floating switcher is smaller than the system's least size of a window
// with a caption; it keeps the size it was made with at its DPI.
void OnGetMinMaxInfo(UINT dpi, LPARAM lParam) {
    MINMAXINFO& info = *reinterpret_cast<MINMAXINFO*>(lParam);
    info.ptMinTrackSize.x = LayeredWidth(dpi);
    info.ptMinTrackSize.y = LayeredHeight(dpi);
}

// The floating switcher has been moved to a monitor of another scale (or its
// monitor's scale changed): its picture is drawn and pressed at the
// monitor's DPI, and it takes the place and size the system suggests, which
// grow as its picture and caption do.
void OnDpiChanged(SkinSwitcher& switcher, HWND window, UINT dpi, const RECT& suggested) {
    if (dpi != 0) switcher.state.dpi = dpi;
    PlaceCellTips(switcher, window);
    SetWindowPos(window, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(window, nullptr, TRUE);
}

LRESULT CALLBACK SwitcherProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    SkinSwitcher* const switcher = OwnerOf<SkinSwitcher>(window, message, lParam);
    // The first arrives before the window is attached to its owner, at the
    // system's DPI at which every switcher is made.
    if (message == WM_GETMINMAXINFO) {
        OnGetMinMaxInfo(switcher != nullptr ? switcher->state.dpi : SystemDpi(), lParam);
        return 0;
    }
    if (switcher == nullptr) return DefWindowProcA(window, message, wParam, lParam);
    switch (message) {
    case WM_CREATE: return OnCreate(*switcher, window);
    case WM_PAINT: OnPaint(*switcher, window); return 0;
    case WM_ACTIVATE: OnActivate(*switcher, wParam, lParam); return 0;
    case WM_LBUTTONDOWN: OnLeftButtonDown(*switcher, window, lParam); return 0;
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN: switcher->context.actions.OpenSettingsWindow(); return 0;
    // A second middle press soon after the first is a double-click to a
    // class that asks for them: it opens the list as well.
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK: switcher->context.actions.OpenWindowList(); return 0;
    case WM_DESKTOP_SWITCH: OnDesktopSwitch(*switcher, lParam); return 0;
    case WM_MOUSEMOVE: OnMouseMove(*switcher, window); return 0;
    case WM_MOUSELEAVE: OnMouseLeave(*switcher); return 0;
    case WM_MOUSEWHEEL: OnWheel(*switcher, window, GET_WHEEL_DELTA_WPARAM(wParam)); return 0;
    case WM_SWITCHER_WHEEL:
        OnWheel(*switcher, window, static_cast<std::int32_t>(static_cast<LONG_PTR>(wParam)));
        return 0;
    case WM_DESKTOP_CHANGED: TellCellNames(*switcher, window); return 0;
    case DPI_CHANGED_MESSAGE:
        OnDpiChanged(*switcher, window, DpiOfChange(wParam), *reinterpret_cast<const RECT*>(lParam));
        return 0;
    case WM_DESTROY: OnDestroy(*switcher, window); return 0;
    case WM_NCDESTROY: OnNcDestroy(*switcher, window); return 0;
    default: return DefWindowProcA(window, message, wParam, lParam);
    }
}

// Registered before every creation; a class left from an earlier switcher
// window is used as it is.
void RegisterSwitcherClass(const SkinSwitcher& switcher) {
    RegisterProgramClass(switcher.context.instance, SWITCHER_CLASS, SwitcherProc,
                         CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_BYTEALIGNCLIENT, LoadCursor(nullptr, IDC_ARROW),
                         static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
}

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

}  // namespace

std::vector<MonitorArea> CurrentMonitors() {
    std::vector<MonitorArea> monitors;
    EnumDisplayMonitors(nullptr, nullptr, CollectMonitor, reinterpret_cast<LPARAM>(&monitors));
    return monitors;
}

HWND SkinSwitcher::CreateUnderStart() {
    RegisterSwitcherClass(*this);
    const HWND taskbar = FindTaskbar();
    RECT taskbarRect = {};
    GetWindowRect(taskbar, &taskbarRect);
    const HWND button = FindStartButton(context.links.osKind, taskbar);
    if (button == nullptr) {
        ShowNotice(nullptr, TEXT_NO_START_BUTTON_HERE, NOTICE_ERROR);
        return nullptr;
    }
    RECT buttonRect = {};
    GetWindowRect(button, &buttonRect);
    // A child of the taskbar, told of no change of DPI: at the system's.
    state.dpi = SystemDpi();
    const UnderStartPlacement placement =
        PlaceUnderStart(taskbarRect.bottom - taskbarRect.top, buttonRect.bottom - buttonRect.top, buttonRect.right,
                        state.dpi);
    if (!placement.fits) {
        ShowNotice(nullptr, TEXT_TASKBAR_TOO_LOW, NOTICE_ERROR);
        return nullptr;
    }
    state.skinMarker = 0;
    return CreateOwnedWindow(this, context.instance, 0, SWITCHER_CLASS, context.windowName, WS_CHILD | WS_VISIBLE,
                             placement.x, placement.y, SkinLengthAt(SKIN_WIDTH, state.dpi),
                             SkinLengthAt(SKIN_HEIGHT, state.dpi), taskbar);
}

HWND SkinSwitcher::CreateLayered() {
    // A position saved on a monitor that is gone would leave the window where
    // nobody can reach it.
    // Made at the system's DPI; the system tells it of its monitor's.
    state.dpi = SystemDpi();
    const PointRecord position =
        KeepOnScreen(LoadSwitcherPosition(), LayeredWidth(state.dpi), LayeredHeight(state.dpi), CurrentMonitors());
    RegisterSwitcherClass(*this);
    state.skinMarker = 0;
    // WS_VISIBLE alone is an overlapped window: the system gives it the
    // caption by which the user moves it.
    const HWND window = CreateOwnedWindow(this, context.instance, WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_TOPMOST,
                                          SWITCHER_CLASS, context.windowName, WS_VISIBLE, position.x, position.y,
                                          LayeredWidth(state.dpi), LayeredHeight(state.dpi), nullptr);
    if (window != nullptr && !SetLayeredWindowAttributes(window, 0, LAYERED_ALPHA, LWA_ALPHA)) {
        TraceFailure("SetLayeredWindowAttributes");
    }
    return window;
}

HWND SkinSwitcher::CreateStartPlace(std::int32_t createParam) {
    const HWND taskbar = FindTaskbar();
    const HWND button = FindStartButton(context.links.osKind, taskbar);
    // Without a Start button to stand in for, the switcher would sit over
    // whatever the taskbar shows at its corner.
    if (button == nullptr) {
        ShowNotice(nullptr, TEXT_NO_START_BUTTON_HERE, NOTICE_ERROR);
        return nullptr;
    }
    ShowWindow(button, SW_HIDE);
    RegisterSwitcherClass(*this);
    state.skinMarker = SkinMarkerOf(static_cast<std::uintptr_t>(createParam));
    // A child of the taskbar, told of no change of DPI: at the system's.
    state.dpi = SystemDpi();
    const HWND window = CreateOwnedWindow(this, context.instance, 0, SWITCHER_CLASS, context.windowName,
                                          WS_CHILD | WS_VISIBLE, ScaledForDpi(5, state.dpi),
                                          ScaledForDpi(5, state.dpi), SkinLengthAt(SKIN_WIDTH, state.dpi),
                                          SkinLengthAt(SKIN_HEIGHT, state.dpi), taskbar);
    // No switcher took its place (the taskbar went meanwhile): the user
    // keeps the Start button.
    if (window == nullptr) ShowWindow(button, SW_SHOW);
    return window;
}

// The shell's taskbar has an empty title; a window of that class with another
// title is not it.
HWND FindTaskbar() { return FindWindowA(TASKBAR_CLASS, ""); }

}  // namespace moritelda
