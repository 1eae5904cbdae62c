// The settings window's frame: the window, its tab control over five page
// containers, the one procedure all pages share, the first layout, and
// closing.
#include "settingsui/settings_window.h"

#include <windows.h>
#include <commctrl.h>

#include "resources/resource_ids.h"
#include "settingsui/settings_pages.h"
#include "shell/app.h"
#include "shell/window_attach.h"

namespace moritelda {

namespace {

constexpr const char* SETTINGS_CLASS = "MORITELDA_SETUP";
// The settings window's first layout, sent to itself at the end of building.
constexpr UINT WM_SETUP_LAYOUT = 2023;
constexpr int WINDOW_WIDTH = 640;
constexpr int WINDOW_HEIGHT = 400;

// Tab positions and the texts of the tabs, in display order.
constexpr int PAGE_TASKS = 0;
constexpr int PAGE_ASSIGNMENT = 1;
constexpr int PAGE_SETTINGS = 2;
constexpr int PAGE_HOTKEYS = 3;
constexpr int PAGE_ABOUT = 4;
constexpr UINT TAB_TEXTS[SETTINGS_PAGES] = {TEXT_TAB_TASKS, TEXT_TAB_ASSIGNMENT, TEXT_TAB_SETTINGS, TEXT_TAB_HOTKEYS,
                                            TEXT_TAB_ABOUT};

// The notification code of an item activation, which a press on the task
// list also sends.
constexpr UINT TASK_LIST_ACTIVATE = static_cast<UINT>(-114);
constexpr int ID_TASK_LIST = 201;

HWND SettingsWindow(const App& app) { return reinterpret_cast<HWND>(app.desktop.settingsWindow); }

// Shows the page of tab index and hides the others.
void ShowPage(App& app, int index) {
    if (index < 0 || index >= SETTINGS_PAGES) return;
    for (int page = 0; page < SETTINGS_PAGES; ++page) {
        if (page != index) ShowWindow(app.settingsUi.pages[page], SW_HIDE);
    }
    ShowWindow(app.settingsUi.pages[index], SW_SHOW);
}

// The display and startup page is where a first run must end.
void ForceSettingsPage(App& app) {
    SendMessageA(app.settingsUi.tabControl, TCM_SETCURSEL, PAGE_SETTINGS, 0);
    ShowPage(app, PAGE_SETTINGS);
}

// --- the pages' shared procedure ----------------------------------------------

void RouteCommand(App& app, int id, int notifyCode) {
    if (id >= 202 && id <= 207) TaskPageCommand(app, id);
    else if (id == 208) AboutPageCommand(app, id);
    else if (id == 209 || id == 210) DisplayPageCommand(app, id, notifyCode);
    else if (id >= 222 && id <= 228) HotkeyPageCommand(app, id);
    else if (id >= 231 && id <= 243) AssignmentPageCommand(app, id, notifyCode);
}

void OnPageNotify(App& app, const NMHDR& header) {
    if (header.hwndFrom == app.settingsUi.taskList) {
        if (header.code == TASK_LIST_ACTIVATE) ToggleTaskCheck(app, header.hwndFrom);
        return;
    }
    if (header.code == static_cast<UINT>(TCN_SELCHANGE)) {
        ShowPage(app, static_cast<int>(SendMessageA(app.settingsUi.tabControl, TCM_GETCURSEL, 0, 0)));
    }
}

// The frame panel's and every page container's procedure: what a page's
// controls tell their parent is handled here, then the STATIC class does
// what it always does.
LRESULT CALLBACK SettingsPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    App* const app = reinterpret_cast<App*>(GetWindowLongPtrA(page, GWLP_USERDATA));
    if (app == nullptr || app->settingsUi.staticProc == nullptr) return DefWindowProcA(page, message, wParam, lParam);
    switch (message) {
    case WM_DRAWITEM:
        if (wParam == ID_TASK_LIST) DrawTaskRow(*app, *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        break;
    case WM_NOTIFY: OnPageNotify(*app, *reinterpret_cast<const NMHDR*>(lParam)); break;
    case WM_COMMAND: RouteCommand(*app, LOWORD(wParam), HIWORD(wParam)); break;
    default: break;
    }
    return CallWindowProcA(app->settingsUi.staticProc, page, message, wParam, lParam);
}

// --- the settings window's handlers ------------------------------------------

HWND CreateContainer(App& app, HWND parent) {
    // A control parent, so that Tab reaches the controls inside.
    const HWND container = CreateWindowExA(WS_EX_CONTROLPARENT, "STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0,
                                           parent, nullptr, app.instance, nullptr);
    if (container != nullptr) SetWindowLongPtrA(container, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&app));
    return container;
}

LRESULT OnCreate(App& app, HWND window) {
    SettingsWindowState& ui = app.settingsUi;
    app.desktop.settingsWindow = reinterpret_cast<WindowHandle>(window);

    INITCOMMONCONTROLSEX controls = {};
    controls.dwSize = sizeof controls;
    controls.dwICC = ICC_LISTVIEW_CLASSES | ICC_TAB_CLASSES | ICC_HOTKEY_CLASS;
    InitCommonControlsEx(&controls);

    ui.framePanel = CreateContainer(app, window);
    if (ui.framePanel == nullptr) return -1;
    MoveWindow(ui.framePanel, 0, 0, WINDOW_WIDTH, WINDOW_HEIGHT, FALSE);
    ui.tabControl = CreateWindowExA(0, WC_TABCONTROLA, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP,
                                    5, 5, 0, 0, ui.framePanel, nullptr, app.instance, nullptr);
    if (ui.tabControl == nullptr) return -1;
    for (int tab = 0; tab < SETTINGS_PAGES; ++tab) {
        TCITEMA item = {};
        item.mask = TCIF_TEXT;
        item.pszText = const_cast<char*>(app.LoadText(TAB_TEXTS[tab]));
        SendMessageA(ui.tabControl, TCM_INSERTITEMA, tab, reinterpret_cast<LPARAM>(&item));
    }
    for (HWND& page : ui.pages) {
        page = CreateContainer(app, ui.framePanel);
        if (page == nullptr) return -1;
    }

    ui.staticProc = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(ui.framePanel, GWLP_WNDPROC));
    SetWindowLongPtrA(ui.framePanel, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(SettingsPageProc));
    for (HWND page : ui.pages) SetWindowLongPtrA(page, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(SettingsPageProc));

    BuildTaskPage(app, ui.pages[PAGE_TASKS]);
    BuildHotkeyPage(app, ui.pages[PAGE_HOTKEYS]);
    BuildAssignmentPage(app, ui.pages[PAGE_ASSIGNMENT]);
    BuildAboutPage(app, ui.pages[PAGE_ABOUT]);
    BuildDisplayPage(app, ui.pages[PAGE_SETTINGS]);

    SendMessageA(window, WM_SETUP_LAYOUT, 0, 0);
    return 0;
}

void OnFirstLayout(App& app) {
    SettingsWindowState& ui = app.settingsUi;
    if (ui.firstLayoutPending != 1) return;
    // The tab control as large as the display area that a tab control of the
    // whole frame would have.
    RECT display = {5, 5, WINDOW_WIDTH - 5, WINDOW_HEIGHT - 5};
    SendMessageA(ui.tabControl, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&display));
    MoveWindow(ui.tabControl, 5, 5, display.right - display.left, display.bottom - display.top, TRUE);

    app.switches.RefreshTasks();
    FillTaskList(app);

    RECT client = {};
    GetClientRect(ui.tabControl, &client);
    const int width = client.right - display.left;
    const int height = client.bottom - display.top;
    MoveWindow(ui.pages[PAGE_TASKS], display.left - 1, display.top, width + 2, height, TRUE);
    for (int page = 1; page < SETTINGS_PAGES; ++page) {
        MoveWindow(ui.pages[page], display.left, display.top, width, height, TRUE);
    }
    ShowPage(app, PAGE_TASKS);
    SendMessageA(ui.tabControl, TCM_SETCURSEL, PAGE_TASKS, 0);
    ui.firstLayoutPending = 0;
    if (app.settings.firstRun != 0) ForceSettingsPage(app);

    FillRuleList(app);
    FillTaskTitles(app);
}

void OnClose(App& app, HWND window) {
    if (app.settings.firstRun != 0) {
        // Until a display type is applied the program has no switcher: the
        // window stays, on the page where one is chosen.
        MessageBoxA(nullptr, app.LoadText(TEXT_FIRST_RUN), "Information", MB_TOPMOST | MB_TASKMODAL);
        ForceSettingsPage(app);
        return;
    }
    ShowWindow(window, SW_HIDE);
    app.desktop.settingsShown = 0;
}

LRESULT CALLBACK SettingsWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    App* const app = AppOfWindow(window, message);
    if (app == nullptr) return DefWindowProcA(window, message, wParam, lParam);
    switch (message) {
    case WM_CREATE: return OnCreate(*app, window);
    case WM_CLOSE: OnClose(*app, window); return 0;
    case WM_SETUP_LAYOUT: OnFirstLayout(*app); return 0;
    default: return DefWindowProcA(window, message, wParam, lParam);
    }
}

void RegisterSettingsClass(const App& app) {
    WNDCLASSA windowClass = {};
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = SettingsWindowProc;
    windowClass.hInstance = app.instance;
    windowClass.hIcon = LoadIcon(nullptr, IDI_APPLICATION);
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
    windowClass.lpszClassName = SETTINGS_CLASS;
    RegisterClassA(&windowClass);
}

}  // namespace

void OpenSettingsWindow(App& app) {
    // Inside a switch's message box a refresh would run the engine inside
    // itself; at the end of the program there is nothing to show.
    if (!app.switches.Accepting()) return;
    if (SettingsWindow(app) != nullptr) {
        RefreshSettingsWindow(app);
        return;
    }
    RegisterSettingsClass(app);
    const HWND window = CreateAppWindow(app, WS_EX_APPWINDOW, SETTINGS_CLASS, app.LoadText(TEXT_SETUP_TITLE),
                                        WS_DLGFRAME | WS_SYSMENU, CW_USEDEFAULT, CW_USEDEFAULT, WINDOW_WIDTH,
                                        WINDOW_HEIGHT, nullptr, nullptr);
    if (window == nullptr) {
        // Nothing is shown, so nothing may hold switching back.
        app.desktop.settingsWindow = NO_WINDOW;
        app.settingsUi.firstLayoutPending = 1;
        MessageBoxA(nullptr, app.LoadText(TEXT_SETUP_NOT_CREATED), "ERROR", MB_ICONERROR);
        return;
    }
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    app.desktop.settingsShown = 1;
}

void RefreshSettingsWindow(App& app) {
    const HWND window = SettingsWindow(app);
    if (window == nullptr || !app.switches.RefreshTasks()) return;
    FillTaskList(app);
    FillRuleList(app);
    FillTaskTitles(app);
    ShowWindow(window, SW_SHOW);
    app.desktop.settingsShown = 1;
}

bool IsSettingsDialogMessage(App& app, MSG& message) {
    const HWND window = SettingsWindow(app);
    if (window == nullptr || app.desktop.settingsShown == 0) return false;
    // Only the keys that move between controls: everything else goes to the
    // controls as it would without a dialog manager.
    if (message.message != WM_KEYDOWN || message.wParam != VK_TAB) return false;
    return IsDialogMessageA(window, &message) != FALSE;
}

void ReleaseSettingsWindow(App& app) {
    app.settingsUi.taskImages.Reset();
}

}  // namespace moritelda
