// How a window of the program is made and finds the object that owns its
// state. Its class is registered through RegisterProgramClass; a failed
// registration or creation leaves a line in the debug output.
//
// The creation hands the object over through lpCreateParams, and
// WM_NCCREATE, the first message that carries it, files it with the window
// (GWLP_USERDATA), so that WM_CREATE and every later handler have it. No
// window shares a record with another by way of a global.
#pragma once

#include <windows.h>

namespace moritelda {

// Registers a class of the program's windows; a class registered already
// (by an earlier window of the same kind) is used as it is. The cursor,
// background and icon may be null.
bool RegisterProgramClass(HINSTANCE instance, const char* className, WNDPROC procedure, UINT style = 0,
                          HCURSOR cursor = nullptr, HBRUSH background = nullptr, HICON icon = nullptr);

HWND CreateOwnedWindow(void* owner, HINSTANCE instance, DWORD exStyle, const char* className, const char* title,
                       DWORD style, int x, int y, int width, int height, HWND parent);

// The owner filed with the window, or null for the few messages before
// WM_NCCREATE and after WM_NCDESTROY.
void* OwnerOfWindow(HWND window, UINT message, LPARAM lParam);

template <class Owner>
Owner* OwnerOf(HWND window, UINT message, LPARAM lParam) {
    return static_cast<Owner*>(OwnerOfWindow(window, message, lParam));
}

// A child window (a page's container, a control) that shares its owner with
// the window it belongs to; its procedure finds the owner as any other does.
void FileOwner(HWND window, void* owner);

}  // namespace moritelda
