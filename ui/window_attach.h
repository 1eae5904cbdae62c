// How a window of the program finds the object that owns its state: the
// creation hands the object over through lpCreateParams, and WM_NCCREATE,
// the first message that carries it, files it with the window
// (GWLP_USERDATA), so that WM_CREATE and every later handler have it. No
// window shares a record with another by way of a global.
#pragma once

#include <windows.h>

namespace moritelda {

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
