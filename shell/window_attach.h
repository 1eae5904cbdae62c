// How a window procedure of the program finds the App: CreateAppWindow hands
// it over, and AppOfWindow files it with the window at WM_NCCREATE, the first
// message that carries the creation, so that WM_CREATE handlers can use it.
// The creation data stays free for the window's own use (the skin switcher
// reads its skin from it).
#pragma once

#include <windows.h>

namespace moritelda {

struct App;

HWND CreateAppWindow(App& app, DWORD exStyle, const char* className, const char* title, DWORD style, int x, int y,
                     int width, int height, HWND parent, void* createParam);

// The App of the window, or null for the few messages before WM_NCCREATE.
App* AppOfWindow(HWND window, UINT message);

}  // namespace moritelda
