/*
 * Registers the program's window classes and creates windows that carry an owner object.
 * OwnerOfWindow files that owner in GWLP_USERDATA on WM_NCCREATE, returns it for later messages,
 * and clears it on WM_NCDESTROY. FileOwner files the same owner on a child window.
 */
#include "ui/window_attach.h"

#include "platform/trace.h"
#include "platform/window_class.h"

namespace moritelda {

bool RegisterProgramClass(HINSTANCE instance, const char* className, WNDPROC procedure, UINT style, HCURSOR cursor,
                          HBRUSH background, HICON icon) {
    WNDCLASSEXA windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = style;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance;
    windowClass.hIcon = icon;
    windowClass.hCursor = cursor;
    windowClass.hbrBackground = background;
    windowClass.lpszClassName = className;
    return RegisterWindowClass(windowClass);
}

HWND CreateOwnedWindow(void* owner, HINSTANCE instance, DWORD exStyle, const char* className, const char* title,
                       DWORD style, int x, int y, int width, int height, HWND parent) {
    const HWND window =
        CreateWindowExA(exStyle, className, title, style, x, y, width, height, parent, nullptr, instance, owner);
    // Null is still returned after the trace line, so the caller must check for it.
    if (window == nullptr) TraceFailure("CreateWindowExA", className);
    return window;
}

void* OwnerOfWindow(HWND window, UINT message, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        void* const owner = reinterpret_cast<const CREATESTRUCTA*>(lParam)->lpCreateParams;
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(owner));
        return owner;
    }
    // Before WM_NCCREATE the slot is still 0, so a handler gets null then.
    void* const owner = reinterpret_cast<void*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    // The window's last message: nothing reaches the owner through it after.
    if (message == WM_NCDESTROY) SetWindowLongPtrA(window, GWLP_USERDATA, 0);
    return owner;
}

void FileOwner(HWND window, void* owner) {
    // A null window is skipped, so the result of a failed child creation can be passed straight
    // in.
    if (window != nullptr) SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(owner));
}

}  // namespace moritelda
