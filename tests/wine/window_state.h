// The top-level windows of other programs, found and looked at as the user
// sees them: shown or not, minimized, maximized, on top, and their stacking.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "waiting.h"

namespace harness {

// The first visible top-level window of the process with that class (and
// title, unless null), waiting for it up to timeoutMs. Null when none came.
HWND WaitForWindow(DWORD processId, const char* className, const char* title = nullptr, DWORD timeoutMs = WAIT_MS,
                   bool mustBeVisible = true);
std::vector<HWND> WindowsOfProcess(DWORD processId, const char* className = nullptr);

std::string WindowTextA(HWND window);
std::string ClassNameA(HWND window);
// Whether the window is of that class, its name compared without case.
bool OfClass(HWND window, const char* className);

// What the user sees of a window.
struct WindowState {
    bool exists = false;
    bool visible = false;
    bool iconic = false;
    bool zoomed = false;
    bool topmost = false;
};
WindowState StateOf(HWND window);
// Whether every one, or none, of the windows is visible.
bool AllVisible(const std::vector<HWND>& windows);
bool NoneVisible(const std::vector<HWND>& windows);
// The given windows in their stacking order, top first, as EnumWindows
// delivers them; windows that no longer exist are left out.
std::vector<HWND> StackingOrder(const std::vector<HWND>& windows);
// A readable list of window titles, for failure messages.
std::string Titles(const std::vector<HWND>& windows);

// True once the window's thread has carried out every request queued to it
// before the call (the requests that ShowWindowAsync and an asynchronous
// SetWindowPos leave, which it takes in the order they came): a message sent
// now is handled only after them. False when it did not answer within the
// wait (it hangs, or is gone).
bool ThreadCaughtUp(HWND window, DWORD timeoutMs = WAIT_MS);

// The window's rectangle on the screen.
RECT WindowRect(HWND window);

}  // namespace harness
