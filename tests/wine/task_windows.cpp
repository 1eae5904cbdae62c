// Stand-in tasks for the engine's Windows-side tests: top-level windows of
// another process, which the engine must hide, show, minimize, maximize and
// restack as it would the user's applications.
//
//   task_windows.exe TITLE...
//
// Each argument makes one window with that title, of class
// "MoriteldaTaskWindow". A title prefixed with "tool:" makes a tool window,
// with "owned:" a window owned by the first window, with "noactivate:" a window
// that refuses activation; the prefix is not part of the title. With
// "version:" the title is the rest followed by the Windows version that this
// process is told, e.g. "seen as 5.0": a copy of this program under another
// name shows what Wine reports to that name. Tests find the windows by
// process and title. The program runs until it is ended.
//
// The registered message "MoriteldaTaskHang" posted to any of its windows
// makes its one thread sleep for wParam milliseconds: all of its windows then
// stop answering, as those of a hung program do.
//
// The registered message "MoriteldaTaskHangIn" posted to a window arms it: the
// next time that window receives the message numbered wParam (WM_SHOWWINDOW,
// WM_SIZE, WM_WINDOWPOSCHANGING, WM_ACTIVATE…), its thread sleeps lParam
// milliseconds inside that handler, as a program does that stops answering
// in the middle of being hidden, shown, restacked or activated.
//
// The registered message "MoriteldaTaskShows" sent to a window is answered
// with the number of times it was shown so far (WM_WINDOWPOSCHANGED with
// SWP_SHOWWINDOW: a window shown by SetWindowPos gets no WM_SHOWWINDOW).
//
// A title prefixed with "ownstool:" makes a window that owns a hidden tool
// window titled TITLE tool (a Find dialog, a palette put away); with
// "ownsshown:" it owns a shown window titled TITLE owned.
//
// "MoriteldaTaskSlowMoves" posted to a window makes its thread sleep wParam
// milliseconds in each of the next lParam changes of its place in the order
// (WM_WINDOWPOSCHANGING without SWP_NOZORDER), as a busy program that takes
// long over each, and answers at once afterwards.
//
// "MoriteldaTaskHangOnTop" posted to a window makes its thread sleep wParam
// milliseconds the next time the window is put always on top, inside its
// WM_WINDOWPOSCHANGED: the window is in the band always on top by then, and
// nobody moves it out before its program answers again.
//
// A title prefixed with "painted:" makes a window that paints its client area
// in a colour of its own, made from its title, and keeps that colour (a
// COLORREF) in its GWLP_USERDATA, where a test reads it: what is drawn at a
// point then tells which window the screen shows there.
//
// A title prefixed with "dpiaware:" makes the whole program aware of each
// monitor's DPI before it makes any window, as a program of today declares
// itself; without one it declares nothing, and a system that scales runs it
// unaware of the DPI. The registered message "MoriteldaTaskDpi" sent to a
// window is answered with the DPI that the program is given.
//
// The registered message "MoriteldaTaskMeasure" sent to a window, with
// another program's control as wParam, is answered with the size of that
// control's text (width in the low word, height in the high word) as the
// system's font of this program draws it: wrapped at lParam pixels as a
// static control wraps it, or on one line for an lParam of 0. A program
// started at the same DPI as the control's measures it as the control draws
// it, when the control keeps the system's font.
//
// "MoriteldaTaskMeasureForDpi" measures the same way in the system's font
// made for another DPI, given in the high word of lParam (the width to wrap
// at in its low word): the font of this program's DPI, its height and width
// grown in proportion. A window laid out again for a monitor of another
// scale gives its controls that font.
//
// "MoriteldaTaskMeasureMessageFont" measures the same way in the font of the
// system's message boxes (the message font of the non-client metrics), which
// the text of a message box is drawn in.
//
// "MoriteldaTaskDrawMenuText" sent to a window, with a window as wParam,
// draws that window's title at the top-left corner of the receiving window's
// client area as a menu's item draws its text: on one line in the menu font,
// in the menu's text colour on its background. It is answered with the size
// of the text (width in the low word, height in the high word), all of which
// it filled: a test reads that area from the screen and finds the same
// pixels where another program at the same DPI drew the same text. With an
// lParam of 2 it draws the text in the colours of a button's face instead,
// as the window list draws its headings; with 1 it only fills its whole
// client area with the menu's background, so that a test can see when the
// text that follows is drawn.
//
// "MoriteldaTaskSmallIcon" is answered with the size of a small icon at this
// program's DPI (width in the low word, height in the high word).
//
// "MoriteldaTaskHangWhenShown" makes it sleep for wParam milliseconds the next
// time one of its windows is shown, inside WM_SHOWWINDOW: a program that
// answers until it is asked to come back.
//
// "MoriteldaTaskCall" posted to a window makes its own thread call the user
// with it, as a chat program does: wParam 1 shows it (SW_SHOW) and makes it
// the foreground window, 2 flashes its caption and taskbar button
// (FlashWindowEx) without showing it, 3 shows and hides it lParam times in
// a row, as a progress toast does.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

namespace {

const char CLASS_NAME[] = "MoriteldaTaskWindow";

bool TakePrefix(const char*& title, const char* prefix) {
    const std::size_t length = std::strlen(prefix);
    if (std::strncmp(title, prefix, length) != 0) return false;
    title += length;
    return true;
}

struct ArmedHang {
    UINT message;
    DWORD ms;
};
std::map<HWND, ArmedHang> armed;
std::map<HWND, LRESULT> shows;

// The size of another program's control's text (width in the low word,
// height in the high word) as font draws it here: wrapped at wrapWidth pixels
// as a static control wraps it, or on one line for a wrapWidth of 0.
LRESULT MeasuredText(HWND window, HFONT font, HWND control, LPARAM wrapWidth) {
    char text[1024] = {};
    GetWindowTextA(control, text, sizeof text);
    RECT extent = {0, 0, static_cast<LONG>(wrapWidth), 0};
    const HDC dc = GetDC(window);
    const HGDIOBJ old = SelectObject(dc, font);
    DrawTextA(dc, text, -1, &extent, DT_CALCRECT | DT_EXPANDTABS | (wrapWidth > 0 ? DT_WORDBREAK : DT_SINGLELINE));
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    return MAKELONG(extent.right - extent.left, extent.bottom - extent.top);
}

LRESULT CALLBACK TaskWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    static const UINT hangMessage = RegisterWindowMessageA("MoriteldaTaskHang");
    static const UINT armMessage = RegisterWindowMessageA("MoriteldaTaskHangIn");
    if (message == hangMessage) {
        Sleep(static_cast<DWORD>(wParam));
        return 0;
    }
    static const UINT callMessage = RegisterWindowMessageA("MoriteldaTaskCall");
    if (message == callMessage) {
        if (wParam == 1) {
            ShowWindow(window, SW_SHOW);
            SetForegroundWindow(window);
        } else if (wParam == 2) {
            FLASHWINFO flash = {};
            flash.cbSize = sizeof flash;
            flash.hwnd = window;
            flash.dwFlags = FLASHW_ALL;
            flash.uCount = 3;
            FlashWindowEx(&flash);
        } else if (wParam == 3) {
            for (LPARAM i = 0; i < lParam; ++i) {
                ShowWindow(window, SW_SHOWNOACTIVATE);
                Sleep(20);
                ShowWindow(window, SW_HIDE);
                Sleep(20);
            }
            ShowWindow(window, SW_SHOWNOACTIVATE);
        }
        return 0;
    }
    static const UINT showsMessage = RegisterWindowMessageA("MoriteldaTaskShows");
    if (message == showsMessage) return shows[window];
    static const UINT measureForDpiMessage = RegisterWindowMessageA("MoriteldaTaskMeasureForDpi");
    if (message == measureForDpiMessage) {
        const int dpi = HIWORD(lParam);
        const HDC dc = GetDC(window);
        const int ownDpi = GetDeviceCaps(dc, LOGPIXELSY);
        ReleaseDC(window, dc);
        LOGFONTA made = {};
        GetObjectA(GetStockObject(SYSTEM_FONT), sizeof made, &made);
        made.lfHeight = MulDiv(made.lfHeight, dpi, ownDpi);
        made.lfWidth = MulDiv(made.lfWidth, dpi, ownDpi);
        const HFONT font = CreateFontIndirectA(&made);
        const LRESULT size = MeasuredText(window, font, reinterpret_cast<HWND>(wParam), LOWORD(lParam));
        DeleteObject(font);
        return size;
    }
    static const UINT measureMessage = RegisterWindowMessageA("MoriteldaTaskMeasure");
    if (message == measureMessage) {
        return MeasuredText(window, static_cast<HFONT>(GetStockObject(SYSTEM_FONT)), reinterpret_cast<HWND>(wParam),
                            lParam);
    }
    static const UINT messageFontMessage = RegisterWindowMessageA("MoriteldaTaskMeasureMessageFont");
    if (message == messageFontMessage) {
        NONCLIENTMETRICSA metrics = {};
        metrics.cbSize = sizeof metrics;
        SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
        const HFONT font = CreateFontIndirectA(&metrics.lfMessageFont);
        const LRESULT size = MeasuredText(window, font, reinterpret_cast<HWND>(wParam), lParam);
        DeleteObject(font);
        return size;
    }
    static const UINT menuTextMessage = RegisterWindowMessageA("MoriteldaTaskDrawMenuText");
    if (message == menuTextMessage && lParam == 1) {
        RECT client = {};
        GetClientRect(window, &client);
        const HDC dc = GetDC(window);
        FillRect(dc, &client, GetSysColorBrush(COLOR_MENU));
        ReleaseDC(window, dc);
        GdiFlush();
        return 0;
    }
    if (message == menuTextMessage) {
        NONCLIENTMETRICSA metrics = {};
        metrics.cbSize = sizeof metrics;
        SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
        const HFONT font = CreateFontIndirectA(&metrics.lfMenuFont);
        char text[1024] = {};
        const int length = GetWindowTextA(reinterpret_cast<HWND>(wParam), text, sizeof text);
        const HDC dc = GetDC(window);
        const HGDIOBJ old = SelectObject(dc, font);
        RECT extent = {0, 0, 0, 0};
        DrawTextA(dc, text, length, &extent, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
        const bool heading = lParam == 2;
        FillRect(dc, &extent, GetSysColorBrush(heading ? COLOR_BTNFACE : COLOR_MENU));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(heading ? COLOR_BTNTEXT : COLOR_MENUTEXT));
        DrawTextA(dc, text, length, &extent, DT_SINGLELINE | DT_NOPREFIX);
        SelectObject(dc, old);
        ReleaseDC(window, dc);
        DeleteObject(font);
        GdiFlush();
        return MAKELONG(extent.right - extent.left, extent.bottom - extent.top);
    }
    static const UINT smallIconMessage = RegisterWindowMessageA("MoriteldaTaskSmallIcon");
    if (message == smallIconMessage) return MAKELONG(GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON));
    static const UINT dpiMessage = RegisterWindowMessageA("MoriteldaTaskDpi");
    if (message == dpiMessage) {
        const HDC screen = GetDC(nullptr);
        const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
        ReleaseDC(nullptr, screen);
        return dpi;
    }
    if (message == WM_WINDOWPOSCHANGED && (reinterpret_cast<const WINDOWPOS*>(lParam)->flags & SWP_SHOWWINDOW) != 0) {
        ++shows[window];
    }
    if (message == armMessage) {
        armed[window] = {static_cast<UINT>(wParam), static_cast<DWORD>(lParam)};
        return 0;
    }
    static const UINT hangOnTopMessage = RegisterWindowMessageA("MoriteldaTaskHangOnTop");
    static std::map<HWND, DWORD> hangOnTop;
    if (message == hangOnTopMessage) {
        hangOnTop[window] = static_cast<DWORD>(wParam);
        return 0;
    }
    if (message == WM_WINDOWPOSCHANGED && (GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0) {
        const auto onTop = hangOnTop.find(window);
        if (onTop != hangOnTop.end()) {
            const DWORD ms = onTop->second;
            hangOnTop.erase(onTop);
            Sleep(ms);
        }
    }
    const auto hang = armed.find(window);
    if (hang != armed.end() && hang->second.message == message) {
        const DWORD ms = hang->second.ms;
        armed.erase(hang);
        Sleep(ms);
    }
    static const UINT slowMovesMessage = RegisterWindowMessageA("MoriteldaTaskSlowMoves");
    static std::map<HWND, std::pair<DWORD, int>> slowMoves;  // ms, how many more
    if (message == slowMovesMessage) {
        slowMoves[window] = {static_cast<DWORD>(wParam), static_cast<int>(lParam)};
        return 0;
    }
    if (message == WM_WINDOWPOSCHANGING && (reinterpret_cast<const WINDOWPOS*>(lParam)->flags & SWP_NOZORDER) == 0) {
        const auto slow = slowMoves.find(window);
        if (slow != slowMoves.end()) {
            const DWORD ms = slow->second.first;
            if (--slow->second.second <= 0) slowMoves.erase(slow);
            Sleep(ms);
        }
    }
    static const UINT hangWhenShownMessage = RegisterWindowMessageA("MoriteldaTaskHangWhenShown");
    static DWORD hangWhenShownMs = 0;
    if (message == hangWhenShownMessage) {
        hangWhenShownMs = static_cast<DWORD>(wParam);
        return 0;
    }
    if (message == WM_SHOWWINDOW && wParam && hangWhenShownMs != 0) {
        const DWORD ms = hangWhenShownMs;
        hangWhenShownMs = 0;
        Sleep(ms);
    }
    if (message == WM_ERASEBKGND) {
        const COLORREF colour = static_cast<COLORREF>(GetWindowLongPtrA(window, GWLP_USERDATA));
        if (colour != 0) {
            RECT client;
            GetClientRect(window, &client);
            const HBRUSH brush = CreateSolidBrush(colour);
            FillRect(reinterpret_cast<HDC>(wParam), &client, brush);
            DeleteObject(brush);
            return 1;
        }
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// A colour far from white, black and the grey of the system's frames, made
// from the title: distinct titles give distinct colours in practice, and a
// test that needs them distinct checks it.
COLORREF ColourOf(const char* title) {
    std::uint32_t hash = 2166136261u;
    for (const char* c = title; *c; ++c) hash = (hash ^ static_cast<unsigned char>(*c)) * 16777619u;
    const auto channel = [&](int shift) { return static_cast<BYTE>(40 + ((hash >> shift) & 0xff) * 170 / 255); };
    // One channel kept low so that no colour comes near grey.
    BYTE r = channel(0), g = channel(8), b = channel(16);
    switch ((hash >> 24) % 3) {
    case 0: r = static_cast<BYTE>(r / 4); break;
    case 1: g = static_cast<BYTE>(g / 4); break;
    default: b = static_cast<BYTE>(b / 4); break;
    }
    return RGB(r, g, b);
}

// Aware of each monitor's DPI (version 2, then the first), else of the
// system's.
void BecomeDpiAware() {
    const HMODULE user = GetModuleHandleA("user32.dll");
    using SetContext = BOOL(WINAPI*)(HANDLE);
    const auto setContext =
        reinterpret_cast<SetContext>(reinterpret_cast<void*>(GetProcAddress(user, "SetProcessDpiAwarenessContext")));
    if (setContext != nullptr && (setContext(reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-4))) ||
                                  setContext(reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-3))))) {
        return;
    }
    using SetAware = BOOL(WINAPI*)();
    const auto setAware =
        reinterpret_cast<SetAware>(reinterpret_cast<void*>(GetProcAddress(user, "SetProcessDPIAware")));
    if (setAware != nullptr) setAware();
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "dpiaware:", 9) == 0) {
            BecomeDpiAware();
            break;
        }
    }
    const HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = TaskWindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = CLASS_NAME;
    RegisterClassA(&windowClass);

    HWND first = nullptr;
    for (int i = 1; i < argc; ++i) {
        const char* title = argv[i];
        DWORD exStyle = 0;
        HWND owner = nullptr;
        char versionTitle[300];
        TakePrefix(title, "dpiaware:");
        const bool painted = TakePrefix(title, "painted:");
        if (TakePrefix(title, "tool:")) exStyle = WS_EX_TOOLWINDOW;
        if (TakePrefix(title, "noactivate:")) exStyle = WS_EX_NOACTIVATE;
        if (TakePrefix(title, "owned:")) owner = first;
        const bool ownsTool = TakePrefix(title, "ownstool:");
        const bool ownsShown = TakePrefix(title, "ownsshown:");
        if (TakePrefix(title, "version:")) {
            const DWORD version = GetVersion();
            std::snprintf(versionTitle, sizeof versionTitle, "%.250s%lu.%lu", title,
                          static_cast<unsigned long>(LOBYTE(LOWORD(version))),
                          static_cast<unsigned long>(HIBYTE(LOWORD(version))));
            title = versionTitle;
        }
        // Cascaded, and kept on the screen however many windows there are.
        const int offset = 40 * (i % 12);
        const HWND window = CreateWindowExA(exStyle, CLASS_NAME, title, WS_OVERLAPPEDWINDOW, 100 + offset, 80 + offset,
                                            400, 300, owner, nullptr, instance, nullptr);
        if (painted) SetWindowLongPtrA(window, GWLP_USERDATA, static_cast<LONG_PTR>(ColourOf(title)));
        if (!first) first = window;
        ShowWindow(window, SW_SHOWNOACTIVATE);
        if (ownsTool || ownsShown) {
            const std::string ownedTitle = std::string(title) + (ownsTool ? " tool" : " owned");
            const HWND owned =
                CreateWindowExA(ownsTool ? WS_EX_TOOLWINDOW : 0, CLASS_NAME, ownedTitle.c_str(),
                                ownsTool ? WS_POPUP | WS_CAPTION | WS_SYSMENU : WS_OVERLAPPEDWINDOW, 140 + offset,
                                120 + offset, 240, 160, window, nullptr, instance, nullptr);
            if (ownsShown) ShowWindow(owned, SW_SHOWNOACTIVATE);
        }
    }

    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return 0;
}
