// The settings window's frame: the window, its tab control over five page
// containers, the one procedure all pages share, the layout for a DPI (at
// the creation, and again when the window moves to a monitor of another
// scale), and closing.
#include "settingsui/settings_window.h"

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <utility>

#include "platform/dpi_awareness.h"
#include "platform/notices.h"
#include "platform/trace.h"
#include "resources/resource_ids.h"
#include "settingsui/page_controls.h"
#include "settingsui/settings_pages.h"
#include "ui/window_attach.h"

namespace moritelda {

namespace {

constexpr const char* SETTINGS_CLASS = "MORITELDA_SETUP";
// The settings window's first layout, sent to itself at the end of building.
constexpr UINT WM_SETUP_LAYOUT = 2023;
// At 96 DPI; the window grows with the DPI it is laid out for, as its
// controls do.
constexpr int WINDOW_WIDTH = 640;
constexpr int WINDOW_HEIGHT = 400;
constexpr int FRAME_MARGIN = 5;

// Tab positions and the texts of the tabs, in display order.
constexpr int PAGE_TASKS = 0;
constexpr int PAGE_ASSIGNMENT = 1;
constexpr int PAGE_SETTINGS = 2;
constexpr int PAGE_HOTKEYS = 3;
constexpr int PAGE_ABOUT = 4;
constexpr UINT TAB_TEXTS[SETTINGS_PAGES] = {TEXT_TAB_TASKS, TEXT_TAB_ASSIGNMENT, TEXT_TAB_SETTINGS, TEXT_TAB_HOTKEYS,
                                            TEXT_TAB_ABOUT};

HWND WindowOf(const SettingsWindow& ui) { return reinterpret_cast<HWND>(ui.context.desktop.settingsWindow); }

// Shows the page of tab index and hides the others.
void ShowPage(SettingsWindow& ui, int index) {
    if (index < 0 || index >= SETTINGS_PAGES) return;
    for (int page = 0; page < SETTINGS_PAGES; ++page) {
        if (page != index) ShowWindow(ui.state.pages[page], SW_HIDE);
    }
    ShowWindow(ui.state.pages[index], SW_SHOW);
}

// The display and startup page is where a first run must end.
void ForceSettingsPage(SettingsWindow& ui) {
    SendMessageA(ui.state.tabControl, TCM_SETCURSEL, PAGE_SETTINGS, 0);
    ShowPage(ui, PAGE_SETTINGS);
}

// --- the pages' shared procedure ----------------------------------------------

void RouteCommand(SettingsWindow& ui, int id, int notifyCode) {
    if (id >= TASK_PAGE_FIRST_ID && id <= TASK_PAGE_LAST_ID) TaskPageCommand(ui, id);
    else if (id == ID_QUIT) AboutPageCommand(id);
    else if (id >= DISPLAY_PAGE_FIRST_ID && id <= DISPLAY_PAGE_LAST_ID) DisplayPageCommand(ui, id, notifyCode);
    else if (id >= HOTKEY_PAGE_FIRST_ID && id <= HOTKEY_PAGE_LAST_ID) HotkeyPageCommand(ui, id);
    else if (id >= ASSIGNMENT_PAGE_FIRST_ID && id <= ASSIGNMENT_PAGE_LAST_ID) AssignmentPageCommand(ui, id, notifyCode);
}

void OnPageNotify(SettingsWindow& ui, const NMHDR& header) {
    if (header.hwndFrom == ui.state.taskList) {
        if (header.code == TASK_LIST_ACTIVATE) ToggleTaskCheck(ui, header.hwndFrom);
        return;
    }
    if (header.code == static_cast<UINT>(TCN_SELCHANGE)) {
        ShowPage(ui, static_cast<int>(SendMessageA(ui.state.tabControl, TCM_GETCURSEL, 0, 0)));
    }
}

// The frame panel's and every page container's procedure: what a page's
// controls tell their parent is handled here, then the STATIC class does
// what it always does.
LRESULT CALLBACK SettingsPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    SettingsWindow* const ui = reinterpret_cast<SettingsWindow*>(GetWindowLongPtrA(page, GWLP_USERDATA));
    if (ui == nullptr || ui->state.staticProc == nullptr) return DefWindowProcA(page, message, wParam, lParam);
    switch (message) {
    case WM_DRAWITEM:
        if (wParam == ID_TASK_LIST) DrawTaskRow(*ui, *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        break;
    case WM_NOTIFY: OnPageNotify(*ui, *reinterpret_cast<const NMHDR*>(lParam)); break;
    case WM_COMMAND: RouteCommand(*ui, LOWORD(wParam), HIWORD(wParam)); break;
    default: break;
    }
    return CallWindowProcA(ui->state.staticProc, page, message, wParam, lParam);
}

// --- the settings window's handlers ------------------------------------------

HWND CreateContainer(SettingsWindow& ui, HWND parent) {
    // A control parent, so that Tab reaches the controls inside.
    const HWND container = CreateWindowExA(WS_EX_CONTROLPARENT, "STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, parent,
                                           nullptr, ui.context.instance, nullptr);
    if (container == nullptr) TraceFailure("CreateWindowExA", "a settings page");
    FileOwner(container, &ui);
    return container;
}

LRESULT OnCreate(SettingsWindow& ui, HWND window) {
    ui.context.switches.NoteSettingsWindow(reinterpret_cast<WindowHandle>(window));

    INITCOMMONCONTROLSEX controls = {};
    controls.dwSize = sizeof controls;
    controls.dwICC = ICC_LISTVIEW_CLASSES | ICC_TAB_CLASSES | ICC_HOTKEY_CLASS;
    InitCommonControlsEx(&controls);

    ui.state.framePanel = CreateContainer(ui, window);
    if (ui.state.framePanel == nullptr) return -1;
    ui.state.tabControl =
        CreateWindowExA(0, WC_TABCONTROLA, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP, 0, 0, 0, 0,
                        ui.state.framePanel, nullptr, ui.context.instance, nullptr);
    if (ui.state.tabControl == nullptr) return -1;
    for (int tab = 0; tab < SETTINGS_PAGES; ++tab) {
        std::string text = ui.context.Text(TAB_TEXTS[tab]);
        TCITEMA item = {};
        item.mask = TCIF_TEXT;
        item.pszText = &text[0];
        SendMessageA(ui.state.tabControl, TCM_INSERTITEMA, tab, reinterpret_cast<LPARAM>(&item));
    }
    for (HWND& page : ui.state.pages) {
        page = CreateContainer(ui, ui.state.framePanel);
        if (page == nullptr) return -1;
    }

    ui.state.staticProc = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(ui.state.framePanel, GWLP_WNDPROC));
    SetWindowLongPtrA(ui.state.framePanel, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(SettingsPageProc));
    for (HWND page : ui.state.pages) {
        SetWindowLongPtrA(page, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(SettingsPageProc));
    }

    BuildTaskPage(ui, ui.state.pages[PAGE_TASKS]);
    BuildHotkeyPage(ui, ui.state.pages[PAGE_HOTKEYS]);
    BuildAssignmentPage(ui, ui.state.pages[PAGE_ASSIGNMENT]);
    BuildAboutPage(ui, ui.state.pages[PAGE_ABOUT]);
    BuildDisplayPage(ui, ui.state.pages[PAGE_SETTINGS]);

    SendMessageA(window, WM_SETUP_LAYOUT, 0, 0);
    return 0;
}

// The frame, the tab control and the page containers at the DPI the window
// is laid out for, the tab control in the font of its controls.
void PlaceFrame(SettingsWindow& ui) {
    const UINT dpi = ui.state.dpi;
    const int frameWidth = ScaledForDpi(WINDOW_WIDTH, dpi);
    const int frameHeight = ScaledForDpi(WINDOW_HEIGHT, dpi);
    MoveWindow(ui.state.framePanel, 0, 0, frameWidth, frameHeight, TRUE);
    SendMessageA(ui.state.tabControl, WM_SETFONT, reinterpret_cast<WPARAM>(ui.state.font.Get()), TRUE);
    // The tab control as large as the display area that a tab control of the
    // whole frame would have.
    const int margin = ScaledForDpi(FRAME_MARGIN, dpi);
    RECT display = {margin, margin, frameWidth - margin, frameHeight - margin};
    SendMessageA(ui.state.tabControl, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&display));
    MoveWindow(ui.state.tabControl, margin, margin, display.right - display.left, display.bottom - display.top, TRUE);

    RECT client = {};
    GetClientRect(ui.state.tabControl, &client);
    const int width = client.right - display.left;
    const int height = client.bottom - display.top;
    MoveWindow(ui.state.pages[PAGE_TASKS], display.left - 1, display.top, width + 2, height, TRUE);
    for (int page = 1; page < SETTINGS_PAGES; ++page) {
        MoveWindow(ui.state.pages[page], display.left, display.top, width, height, TRUE);
    }
}

// The controls' font at the DPI. At the system's DPI they keep the system's
// font, which is made for it; at another, that font made for the DPI: its
// height and width grown in proportion.
GdiOwner<HFONT> ControlFontAt(UINT dpi) {
    if (dpi == SystemDpi()) return GdiOwner<HFONT>();
    LOGFONTA font = {};
    if (GetObjectA(GetStockObject(SYSTEM_FONT), sizeof font, &font) == 0) return GdiOwner<HFONT>();
    font.lfHeight = MulDiv(font.lfHeight, static_cast<int>(dpi), static_cast<int>(SystemDpi()));
    font.lfWidth = MulDiv(font.lfWidth, static_cast<int>(dpi), static_cast<int>(SystemDpi()));
    return GdiOwner<HFONT>(CreateFontIndirectA(&font));
}

// Everything inside the window laid out again for the DPI, as it was laid
// out at its creation for the system's: every control of the pages in its
// place and font, the frame, the tab control, the pages and the task list's
// columns. The window's own size is the caller's.
void LayOutForDpi(SettingsWindow& ui, UINT dpi) {
    GdiOwner<HFONT> font = ControlFontAt(dpi);
    ui.state.dpi = dpi;
    for (const PlacedControl& placed : ui.state.placed) {
        SendMessageA(placed.control, WM_SETFONT, reinterpret_cast<WPARAM>(font.Get()), FALSE);
        const RECT at = PlaceAtDpi(placed, dpi);
        MoveWindow(placed.control, at.left, at.top, at.right - at.left, at.bottom - at.top, TRUE);
    }
    // The old font goes only once no control draws with it.
    ui.state.font = std::move(font);
    PlaceFrame(ui);
    LayOutTaskList(ui);
}

void OnFirstLayout(SettingsWindow& ui) {
    if (ui.state.firstLayoutPending != 1) return;
    PlaceFrame(ui);
    ui.context.switches.RefreshTasks();
    FillTaskList(ui);
    ShowPage(ui, PAGE_TASKS);
    SendMessageA(ui.state.tabControl, TCM_SETCURSEL, PAGE_TASKS, 0);
    ui.state.firstLayoutPending = 0;
    if (ui.context.settings.firstRun != 0) ForceSettingsPage(ui);

    FillRuleList(ui);
    FillTaskTitles(ui);
}

// The window has been moved to a monitor of another scale (or its monitor's
// scale changed): laid out for the monitor's DPI, it takes the place and size
// the system suggests, which keep it where the user put it.
void OnDpiChanged(SettingsWindow& ui, HWND window, UINT dpi, const RECT& suggested) {
    if (dpi != 0 && dpi != ui.state.dpi) LayOutForDpi(ui, dpi);
    SetWindowPos(window, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void OnClose(SettingsWindow& ui, HWND window) {
    if (ui.context.settings.firstRun != 0) {
        // Until a display type is applied the program has no switcher: the
        // window stays, on the page where one is chosen.
        ShowNotice(nullptr, TEXT_FIRST_RUN, NOTICE_TOPMOST_INFORMATION);
        ForceSettingsPage(ui);
        return;
    }
    ShowWindow(window, SW_HIDE);
    ui.context.switches.NoteSettingsShown(false);
}

LRESULT CALLBACK SettingsWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    SettingsWindow* const ui = OwnerOf<SettingsWindow>(window, message, lParam);
    if (ui == nullptr) return DefWindowProcA(window, message, wParam, lParam);
    switch (message) {
    case WM_CREATE: return OnCreate(*ui, window);
    case WM_CLOSE: OnClose(*ui, window); return 0;
    case WM_SETUP_LAYOUT: OnFirstLayout(*ui); return 0;
    case DPI_CHANGED_MESSAGE:
        OnDpiChanged(*ui, window, DpiOfChange(wParam), *reinterpret_cast<const RECT*>(lParam));
        return 0;
    default: return DefWindowProcA(window, message, wParam, lParam);
    }
}

void RegisterSettingsClass(const SettingsWindow& ui) {
    RegisterProgramClass(ui.context.instance, SETTINGS_CLASS, SettingsWindowProc, CS_HREDRAW | CS_VREDRAW,
                         LoadCursor(nullptr, IDC_ARROW), static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)),
                         LoadIcon(nullptr, IDI_APPLICATION));
}

}  // namespace

void SettingsWindow::Open() {
    // Inside a switch's message box a refresh would run the engine inside
    // itself; at the end of the program there is nothing to show.
    if (!context.switches.Accepting()) return;
    if (WindowOf(*this) != nullptr) {
        Refresh();
        return;
    }
    RegisterSettingsClass(*this);
    // Made at the system's DPI, for which the controls' font is made.
    state.dpi = SystemDpi();
    state.font.Reset();
    state.placed.clear();
    const HWND window = CreateOwnedWindow(this, context.instance, WS_EX_APPWINDOW, SETTINGS_CLASS,
                                          context.Text(TEXT_SETUP_TITLE).c_str(), WS_DLGFRAME | WS_SYSMENU,
                                          CW_USEDEFAULT, CW_USEDEFAULT, ScaledForDpi(WINDOW_WIDTH, state.dpi),
                                          ScaledForDpi(WINDOW_HEIGHT, state.dpi), nullptr);
    if (window == nullptr) {
        // Nothing is shown, so nothing may hold switching back.
        context.switches.NoteSettingsWindow(NO_WINDOW);
        state.firstLayoutPending = 1;
        ShowNotice(nullptr, TEXT_SETUP_NOT_CREATED, NOTICE_ERROR);
        return;
    }
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    context.switches.NoteSettingsShown(true);
}

void SettingsWindow::Refresh() {
    const HWND window = WindowOf(*this);
    if (window == nullptr || !context.switches.RefreshTasks()) return;
    FillTaskList(*this);
    FillRuleList(*this);
    FillTaskTitles(*this);
    ShowWindow(window, SW_SHOW);
    context.switches.NoteSettingsShown(true);
}

bool SettingsWindow::TakesDialogKey(MSG& message) {
    const HWND window = WindowOf(*this);
    if (window == nullptr || !context.desktop.settingsShown) return false;
    // Only the keys that move between controls: everything else goes to the
    // controls as it would without a dialog manager.
    if (message.message != WM_KEYDOWN || message.wParam != VK_TAB) return false;
    return IsDialogMessageA(window, &message) != FALSE;
}

void SettingsWindow::Release() {
    state.taskImages.Reset();
    state.checkedPicture.Reset();
    state.uncheckedPicture.Reset();
    state.font.Reset();
}

}  // namespace moritelda
