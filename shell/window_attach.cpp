#include "shell/window_attach.h"

#include "shell/app.h"

namespace moritelda {

namespace {
// The App of the window being created. The program has one thread, and a
// window's WM_NCCREATE arrives inside its CreateWindowExA.
App* creatingApp = nullptr;
}  // namespace

HWND CreateAppWindow(App& app, DWORD exStyle, const char* className, const char* title, DWORD style, int x, int y,
                     int width, int height, HWND parent, void* createParam) {
    App* const outer = creatingApp;
    creatingApp = &app;
    const HWND window = CreateWindowExA(exStyle, className, title, style, x, y, width, height, parent, nullptr,
                                        app.instance, createParam);
    creatingApp = outer;
    return window;
}

App* AppOfWindow(HWND window, UINT message) {
    if (message == WM_NCCREATE && creatingApp != nullptr) {
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creatingApp));
        return creatingApp;
    }
    return reinterpret_cast<App*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

}  // namespace moritelda
