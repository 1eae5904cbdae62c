/*
 * Finds the top-level windows of other processes and reports what the user sees of them.
 * CollectWindow is called by EnumWindows for each top-level window and keeps those of the wanted
 * process, class, title and visibility in a WindowSearch passed through LPARAM. WaitForWindow
 * repeats that search every 20 ms until a window matches or the time is up. StackingOrder
 * enumerates again and keeps the given windows in the order EnumWindows visits them; the other
 * functions turn single API results into strings, flags and rectangles.
 */
#include "window_state.h"

#include <algorithm>

namespace harness {

namespace {

// One enumeration's filter and result; a null className or title accepts any.
struct WindowSearch {
    DWORD processId;
    const char* className;
    const char* title;
    bool mustBeVisible;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectWindow(HWND window, LPARAM context) {
    WindowSearch& search = *reinterpret_cast<WindowSearch*>(context);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != search.processId) return TRUE;
    if (search.mustBeVisible && !IsWindowVisible(window)) return TRUE;
    // Class and title are compared exactly, with case, unlike OfClass.
    if (search.className != nullptr && ClassNameA(window) != search.className) return TRUE;
    if (search.title != nullptr && WindowTextA(window) != search.title) return TRUE;
    search.found.push_back(window);
    return TRUE;
}

}  // namespace

std::vector<HWND> WindowsOfProcess(DWORD processId, const char* className) {
    // Hidden windows are included here, since mustBeVisible is false.
    WindowSearch search{processId, className, nullptr, false, {}};
    EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND WaitForWindow(DWORD processId, const char* className, const char* title, DWORD timeoutMs, bool mustBeVisible) {
    const DWORD start = GetTickCount();
    // The do-while searches at least once, even with a timeout of 0.
    do {
        WindowSearch search{processId, className, title, mustBeVisible, {}};
        EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&search));
        // The first match in enumeration order, so the topmost of several in the stacking order.
        if (!search.found.empty()) return search.found.front();
        Sleep(20);
    } while (GetTickCount() - start < timeoutMs);
    return nullptr;
}

std::string WindowTextA(HWND window) {
    char text[1024];
    // Texts longer than 1023 characters are cut off; a failure (0) gives an empty string.
    const int length = GetWindowTextA(window, text, sizeof text);
    return std::string(text, length > 0 ? length : 0);
}

std::string ClassNameA(HWND window) {
    char name[256];
    const int length = GetClassNameA(window, name, sizeof name);
    return std::string(name, length > 0 ? length : 0);
}

bool OfClass(HWND window, const char* className) { return lstrcmpiA(ClassNameA(window).c_str(), className) == 0; }

WindowState StateOf(HWND window) {
    WindowState state;
    // For a handle that is no longer a window every field stays false.
    state.exists = IsWindow(window) != FALSE;
    if (!state.exists) return state;
    state.visible = IsWindowVisible(window) != FALSE;
    state.iconic = IsIconic(window) != FALSE;
    state.zoomed = IsZoomed(window) != FALSE;
    state.topmost = (GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
    return state;
}

// An empty list counts as all visible here and as none visible in NoneVisible.
bool AllVisible(const std::vector<HWND>& windows) {
    for (HWND window : windows)
        if (!StateOf(window).visible) return false;
    return true;
}

bool NoneVisible(const std::vector<HWND>& windows) {
    for (HWND window : windows)
        if (StateOf(window).visible) return false;
    return true;
}

namespace {

struct StackingSearch {
    const std::vector<HWND>* wanted;
    std::vector<HWND> order;
};

BOOL CALLBACK CollectInOrder(HWND window, LPARAM context) {
    StackingSearch& search = *reinterpret_cast<StackingSearch*>(context);
    // A handle that is not a top-level window is never visited, so it is left out too.
    if (std::find(search.wanted->begin(), search.wanted->end(), window) != search.wanted->end())
        search.order.push_back(window);
    return TRUE;
}

}  // namespace

std::vector<HWND> StackingOrder(const std::vector<HWND>& windows) {
    StackingSearch search{&windows, {}};
    EnumWindows(CollectInOrder, reinterpret_cast<LPARAM>(&search));
    return search.order;
}

std::string Titles(const std::vector<HWND>& windows) {
    std::string text;
    // Titles are joined with ", "; an empty title still takes its place in the list.
    for (HWND window : windows) text += (text.empty() ? "" : ", ") + WindowTextA(window);
    return "[" + text + "]";
}

bool ThreadCaughtUp(HWND window, DWORD timeoutMs) {
    DWORD_PTR ignored = 0;
    // A WM_NULL sent with a timeout returns only after the window's thread has handled it; 0 means
    // it did not within timeoutMs.
    return SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, timeoutMs, &ignored) != 0;
}

RECT WindowRect(HWND window) {
    RECT rect = {};
    // If GetWindowRect fails the rectangle stays all zero.
    GetWindowRect(window, &rect);
    return rect;
}

}  // namespace harness
