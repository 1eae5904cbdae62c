// A stand-in for the taskbar of the shells of Windows 2000, XP and Vista,
// which cannot run here. It builds the window chain those shells have:
//   "Shell_TrayWnd" (title "") > "ReBarWindow32" > "MSTaskSwWClass" >
//   a common-controls "ToolbarWindow32" (XP, Vista) or "SysTabControl32"
//   (Windows 2000, with the argument "tabs"), and a Start "Button".
// It keeps one button per visible, unowned, non-tool top-level window, as the
// real taskbar does. A toolbar button's data points into this process's
// memory, whose first value is the window handle; a tab's item data is the
// handle itself. The active window's button is checked, its tab selected,
// as on the real taskbar (a highlighted tab is one that flashes).
// The list is brought up to date each time someone asks for its count, so a
// reader always sees the windows as they are at that moment.
//
// The registered message "MoriteldaTaskHang" posted to its control makes its
// thread sleep for wParam milliseconds, as a hung shell's does.
//
// The registered message "MoriteldaEndSessionInWalk" posted to its control
// makes the next reader's count of the buttons end the session: from inside
// its answer, while the reader waits for it, every window of class
// "moritelda_keycom" gets WM_QUERYENDSESSION, then WM_ENDSESSION, as a log-off
// that comes in the middle of a desktop switch.
//
// Its Start button is 22 pixels tall in a taskbar of 60. When it has made its
// taskbar, it tells every top-level window with "TaskbarCreated".
//
// Other forms of the Start button, by argument:
//   "start-class"  a child of class "Start" instead of a "Button", as the
//                  taskbar of Windows 10 has;
//   "no-start"     no Start child at all, as the taskbar of Windows 11;
//   "start-apart"  a top-level "Button" of this process, beside the taskbar,
//                  as Vista's Start button is;
//   "vanishes"     (with "start-apart") the taskbar goes away the moment its
//                  Start button is hidden, as when the shell restarts in
//                  between; the process stays, and so does the button.
//
// Wine's own taskbar is pushed to the bottom and this one is topmost, so that
// a search for "Shell_TrayWnd" finds this one first.
#include <windows.h>
#include <commctrl.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

bool tabMode = false;
bool vanishes = false;
bool endSessionInNextWalk = false;
HWND tray = nullptr;
WNDPROC originalButtonProc = nullptr;
HWND control = nullptr;
WNDPROC originalControlProc = nullptr;
// Per button, the memory that its data points to: the window handle first.
std::vector<std::unique_ptr<HWND>> buttonData;

bool ShowsOnTaskbar(HWND window) {
    if (!IsWindowVisible(window)) return false;
    if (GetWindow(window, GW_OWNER) != nullptr) return false;
    const LONG exStyle = GetWindowLongA(window, GWL_EXSTYLE);
    if (exStyle & WS_EX_TOOLWINDOW) return false;
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == GetCurrentProcessId()) return false;
    char title[8];
    return GetWindowTextA(window, title, sizeof title) > 0;
}

BOOL CALLBACK CollectTask(HWND window, LPARAM context) {
    if (ShowsOnTaskbar(window)) reinterpret_cast<std::vector<HWND>*>(context)->push_back(window);
    return TRUE;
}

// Buttons in a stable order: the order of the window handles.
std::vector<HWND> CurrentTasks() {
    std::vector<HWND> tasks;
    EnumWindows(CollectTask, reinterpret_cast<LPARAM>(&tasks));
    for (std::size_t i = 1; i < tasks.size(); ++i)
        for (std::size_t j = i; j > 0 && tasks[j] < tasks[j - 1]; --j) std::swap(tasks[j], tasks[j - 1]);
    return tasks;
}

void RebuildToolbar(const std::vector<HWND>& tasks, HWND active) {
    while (CallWindowProcA(originalControlProc, control, TB_BUTTONCOUNT, 0, 0) > 0)
        CallWindowProcA(originalControlProc, control, TB_DELETEBUTTON, 0, 0);
    buttonData.clear();
    for (std::size_t i = 0; i < tasks.size(); ++i) {
        buttonData.push_back(std::unique_ptr<HWND>(new HWND(tasks[i])));
        TBBUTTON button = {};
        button.iBitmap = I_IMAGENONE;
        button.idCommand = static_cast<int>(100 + i);
        button.fsState = TBSTATE_ENABLED | (tasks[i] == active ? TBSTATE_CHECKED : 0);
        button.fsStyle = BTNS_CHECKGROUP;
        button.dwData = reinterpret_cast<DWORD_PTR>(buttonData.back().get());
        button.iString = -1;
        CallWindowProcA(originalControlProc, control, TB_ADDBUTTONSA, 1, reinterpret_cast<LPARAM>(&button));
    }
}

void RebuildTabs(const std::vector<HWND>& tasks, HWND active) {
    CallWindowProcA(originalControlProc, control, TCM_DELETEALLITEMS, 0, 0);
    int selected = -1;
    for (std::size_t i = 0; i < tasks.size(); ++i) {
        TCITEMA item = {};
        item.mask = TCIF_PARAM | TCIF_TEXT;
        char text[] = "task";
        item.pszText = text;
        item.lParam = reinterpret_cast<LPARAM>(tasks[i]);
        CallWindowProcA(originalControlProc, control, TCM_INSERTITEMA, i, reinterpret_cast<LPARAM>(&item));
        if (tasks[i] == active) selected = static_cast<int>(i);
        // Every other task flashes for attention, so that a reader taking the
        // highlighted tab for the active one would pick a wrong window.
        else CallWindowProcA(originalControlProc, control, TCM_HIGHLIGHTITEM, i, MAKELPARAM(TRUE, 0));
    }
    CallWindowProcA(originalControlProc, control, TCM_SETCURSEL, selected, 0);
}

// Each window asked first, then told, as the system does at a log-off; a
// window that has gone (its program ended at the first message) is passed by.
void EndTheSession() {
    std::vector<HWND> receivers;
    for (HWND window = FindWindowExA(nullptr, nullptr, "moritelda_keycom", nullptr); window != nullptr;
         window = FindWindowExA(nullptr, window, "moritelda_keycom", nullptr)) {
        receivers.push_back(window);
    }
    DWORD_PTR answer = 0;
    for (HWND window : receivers)
        SendMessageTimeoutA(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_NORMAL, 5000, &answer);
    for (HWND window : receivers)
        SendMessageTimeoutA(window, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF, SMTO_NORMAL, 5000, &answer);
}

LRESULT CALLBACK ControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // A hung shell: its thread sleeps for wParam milliseconds.
    static const UINT hangMessage = RegisterWindowMessageA("MoriteldaTaskHang");
    if (message == hangMessage) {
        Sleep(static_cast<DWORD>(wParam));
        return 0;
    }
    static const UINT endSessionMessage = RegisterWindowMessageA("MoriteldaEndSessionInWalk");
    if (message == endSessionMessage) {
        endSessionInNextWalk = true;
        return 0;
    }
    if ((message == TB_BUTTONCOUNT || message == TCM_GETITEMCOUNT) && endSessionInNextWalk) {
        endSessionInNextWalk = false;
        EndTheSession();
    }
    if (message == TB_BUTTONCOUNT || message == TCM_GETITEMCOUNT) {
        const std::vector<HWND> tasks = CurrentTasks();
        const HWND active = GetForegroundWindow();
        if (tabMode) RebuildTabs(tasks, active);
        else RebuildToolbar(tasks, active);
    }
    return CallWindowProcA(originalControlProc, window, message, wParam, lParam);
}

LRESULT CALLBACK ContainerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY && window == tray && !vanishes) PostQuitMessage(0);
    return DefWindowProcA(window, message, wParam, lParam);
}

// The Start button apart from a taskbar that vanishes: hiding it takes the
// taskbar away before the hider's next step.
LRESULT CALLBACK VanishingStartProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SHOWWINDOW && wParam == FALSE && tray != nullptr) {
        DestroyWindow(tray);
        tray = nullptr;
    }
    return CallWindowProcA(originalButtonProc, window, message, wParam, lParam);
}

HWND MakeContainer(const char* className, HWND parent, DWORD exStyle, DWORD style, int x, int y, int w, int h) {
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = ContainerProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    windowClass.lpszClassName = className;
    RegisterClassA(&windowClass);
    return CreateWindowExA(exStyle, className, "", style, x, y, w, h, parent, nullptr, GetModuleHandleA(nullptr),
                           nullptr);
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int) {
    tabMode = std::strstr(commandLine, "tabs") != nullptr;
    const bool startClass = std::strstr(commandLine, "start-class") != nullptr;
    const bool noStart = std::strstr(commandLine, "no-start") != nullptr;
    const bool startApart = std::strstr(commandLine, "start-apart") != nullptr;
    vanishes = startApart && std::strstr(commandLine, "vanishes") != nullptr;
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_BAR_CLASSES | ICC_TAB_CLASSES | ICC_COOL_CLASSES};
    InitCommonControlsEx(&controls);

    const HWND wineTray = FindWindowA("Shell_TrayWnd", nullptr);
    if (wineTray != nullptr)
        SetWindowPos(wineTray, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);

    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    tray = MakeContainer("Shell_TrayWnd", nullptr, WS_EX_TOPMOST | WS_EX_TOOLWINDOW, WS_POPUP | WS_VISIBLE, 0,
                         height - 60, width, 60);
    if (startClass) {
        MakeContainer("Start", tray, 0, WS_CHILD | WS_VISIBLE, 2, 4, 58, 22);
    } else if (startApart) {
        const HWND start = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, "Button", "start", WS_POPUP | WS_VISIBLE,
                                           2, height - 56, 58, 22, nullptr, nullptr, GetModuleHandleA(nullptr),
                                           nullptr);
        if (vanishes) {
            originalButtonProc = reinterpret_cast<WNDPROC>(
                SetWindowLongPtrA(start, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(VanishingStartProc)));
        }
    } else if (!noStart) {
        CreateWindowExA(0, "Button", "start", WS_CHILD | WS_VISIBLE, 2, 4, 58, 22, tray, nullptr,
                        GetModuleHandleA(nullptr), nullptr);
    }
    const HWND rebar = CreateWindowExA(0, REBARCLASSNAMEA, "", WS_CHILD | WS_VISIBLE | CCS_NORESIZE, 64, 0,
                                       width - 64, 60, tray, nullptr, GetModuleHandleA(nullptr), nullptr);
    const HWND tasks = MakeContainer("MSTaskSwWClass", rebar, 0, WS_CHILD | WS_VISIBLE, 0, 0, width - 64, 60);
    control = CreateWindowExA(0, tabMode ? WC_TABCONTROLA : TOOLBARCLASSNAMEA, "",
                              WS_CHILD | WS_VISIBLE | (tabMode ? TCS_BUTTONS : (TBSTYLE_LIST | CCS_NORESIZE)), 0, 0,
                              width - 64, 60, tasks, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (!tabMode) SendMessageA(control, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    originalControlProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ControlProc)));

    // As a shell does when its taskbar is new: every top-level window hears
    // of it, so programs can put their icons and windows back.
    PostMessageA(HWND_BROADCAST, RegisterWindowMessageA("TaskbarCreated"), 0, 0);

    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return 0;
}
