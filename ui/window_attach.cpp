#include "ui/window_attach.h"

namespace moritelda {

HWND CreateOwnedWindow(void* owner, HINSTANCE instance, DWORD exStyle, const char* className, const char* title,
                       DWORD style, int x, int y, int width, int height, HWND parent) {
    return CreateWindowExA(exStyle, className, title, style, x, y, width, height, parent, nullptr, instance, owner);
}

void* OwnerOfWindow(HWND window, UINT message, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        void* const owner = reinterpret_cast<const CREATESTRUCTA*>(lParam)->lpCreateParams;
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(owner));
        return owner;
    }
    void* const owner = reinterpret_cast<void*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    // The window's last message: nothing reaches the owner through it after.
    if (message == WM_NCDESTROY) SetWindowLongPtrA(window, GWLP_USERDATA, 0);
    return owner;
}

void FileOwner(HWND window, void* owner) {
    if (window != nullptr) SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(owner));
}

}  // namespace moritelda
