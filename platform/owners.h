// Owners of the window system's objects: each frees its object when it goes,
// so that no path (an early return, a failed step) leaves one behind. They are
// all move-only and alike: Get() gives the object, Reset(x) frees the one held
// and takes x (none by default), Release() gives the object up to the caller
// without freeing it.
#pragma once

#include <windows.h>
#include <commctrl.h>
#include <winreg.h>

#include <utility>

#include "platform/resource_texts.h"

namespace moritelda {

// The common part of the owners of one handle. Rules says which value is
// "none" and how an object is freed:
//   using Handle = ...;
//   static Handle None();
//   static bool Held(Handle handle);  // false for every "none" value
//   static void Free(Handle handle);  // called only for a held one
template <typename Rules>
class HandleOwner {
public:
    using Handle = typename Rules::Handle;

    HandleOwner() = default;
    explicit HandleOwner(Handle handle) : handle_(handle) {}
    ~HandleOwner() { Reset(); }
    HandleOwner(const HandleOwner&) = delete;
    HandleOwner& operator=(const HandleOwner&) = delete;
    HandleOwner(HandleOwner&& other) noexcept : handle_(other.Release()) {}
    HandleOwner& operator=(HandleOwner&& other) noexcept {
        if (this != &other) Reset(other.Release());
        return *this;
    }

    Handle Get() const { return handle_; }
    bool Valid() const { return Rules::Held(handle_); }
    void Reset(Handle handle = Rules::None()) {
        const Handle old = std::exchange(handle_, handle);
        if (Rules::Held(old) && old != handle) Rules::Free(old);
    }
    Handle Release() { return std::exchange(handle_, Rules::None()); }

protected:
    // For the calls that give their object through a pointer: the object
    // held so far is freed first.
    Handle* Slot() {
        Reset();
        return &handle_;
    }

private:
    Handle handle_ = Rules::None();
};

namespace owner_rules {

// The objects whose "none" is null, each freed by its own call.
template <typename Object, auto FreeCall>
struct NullIsNone {
    using Handle = Object;
    static Handle None() { return nullptr; }
    static bool Held(Handle handle) { return handle != nullptr; }
    static void Free(Handle handle) { FreeCall(handle); }
};

template <typename Object>
using GdiObject = NullIsNone<Object, DeleteObject>;
using Icon = NullIsNone<HICON, DestroyIcon>;
using Menu = NullIsNone<HMENU, DestroyMenu>;
using ImageList = NullIsNone<HIMAGELIST, ImageList_Destroy>;
using RegKey = NullIsNone<HKEY, RegCloseKey>;
using Window = NullIsNone<HWND, DestroyWindow>;

// Kernel calls answer a failure with null or with INVALID_HANDLE_VALUE, each
// by its own habit; neither is an object.
struct KernelHandle {
    using Handle = HANDLE;
    static Handle None() { return nullptr; }
    static bool Held(Handle handle) { return handle != nullptr && handle != INVALID_HANDLE_VALUE; }
    static void Free(Handle handle) { CloseHandle(handle); }
};

}  // namespace owner_rules

// Any object deleted with DeleteObject (a font, a brush, a bitmap, a pen),
// typed: GdiOwner<HFONT> gives an HFONT.
template <typename Object>
using GdiOwner = HandleOwner<owner_rules::GdiObject<Object>>;
using OwnedGdiObject = GdiOwner<HGDIOBJ>;
using OwnedBitmap = GdiOwner<HBITMAP>;

using OwnedIcon = HandleOwner<owner_rules::Icon>;

// The task page's row icons. Each fill makes a new list; the last one goes at
// the end of the run.
using OwnedImageList = HandleOwner<owner_rules::ImageList>;

// An open registry key.
class OwnedRegKey : public HandleOwner<owner_rules::RegKey> {
public:
    using HandleOwner::HandleOwner;
    // Where RegOpenKeyExA and RegCreateKeyExA put the key they open.
    HKEY* Out() { return Slot(); }
};

// A handle of the kernel: a file, a thread, a process, an event.
using OwnedHandle = HandleOwner<owner_rules::KernelHandle>;

// A menu made by the program.
using OwnedMenu = HandleOwner<owner_rules::Menu>;

// A window made for one use (the hidden owner of a menu while it is open).
using OwnedWindow = HandleOwner<owner_rules::Window>;

// A menu loaded from the resources, in the language of the run's texts.
class LoadedMenu : public HandleOwner<owner_rules::Menu> {
public:
    LoadedMenu(HINSTANCE instance, int id) : HandleOwner(LoadUserMenu(instance, static_cast<UINT>(id))) {}
    // Frees the menu before the owner goes (the menu has served its turn).
    void Destroy() { Reset(); }
};

// The device context of a window's client area, from GetDC, given back with
// ReleaseDC.
class WindowDC {
public:
    explicit WindowDC(HWND window) : window_(window), dc_(GetDC(window)) {}
    ~WindowDC() { Reset(); }
    WindowDC(const WindowDC&) = delete;
    WindowDC& operator=(const WindowDC&) = delete;
    WindowDC(WindowDC&& other) noexcept
        : window_(std::exchange(other.window_, nullptr)), dc_(std::exchange(other.dc_, nullptr)) {}
    WindowDC& operator=(WindowDC&& other) noexcept {
        if (this != &other) {
            Reset();
            window_ = std::exchange(other.window_, nullptr);
            dc_ = std::exchange(other.dc_, nullptr);
        }
        return *this;
    }

    HDC Get() const { return dc_; }
    // Gives the context back now.
    void Reset() {
        if (dc_ != nullptr) ReleaseDC(window_, dc_);
        dc_ = nullptr;
        window_ = nullptr;
    }

private:
    HWND window_;
    HDC dc_;
};

// A memory device context compatible with another one, holding one object
// for the whole of its life: the object it had at first is selected back
// before the context is deleted, so that the held object can be deleted in
// turn.
class MemoryDC {
public:
    MemoryDC(HDC compatibleWith, HGDIOBJ selected) : dc_(CreateCompatibleDC(compatibleWith)) {
        if (dc_ != nullptr && selected != nullptr) old_ = SelectObject(dc_, selected);
    }
    ~MemoryDC() { Reset(); }
    MemoryDC(const MemoryDC&) = delete;
    MemoryDC& operator=(const MemoryDC&) = delete;
    MemoryDC(MemoryDC&& other) noexcept
        : dc_(std::exchange(other.dc_, nullptr)), old_(std::exchange(other.old_, nullptr)) {}
    MemoryDC& operator=(MemoryDC&& other) noexcept {
        if (this != &other) {
            Reset();
            dc_ = std::exchange(other.dc_, nullptr);
            old_ = std::exchange(other.old_, nullptr);
        }
        return *this;
    }

    HDC Get() const { return dc_; }
    // Selects the first object back and deletes the context now.
    void Reset() {
        if (dc_ == nullptr) return;
        if (old_ != nullptr) SelectObject(dc_, old_);
        DeleteDC(dc_);
        dc_ = nullptr;
        old_ = nullptr;
    }

private:
    HDC dc_;
    HGDIOBJ old_ = nullptr;
};

// The state of a device context (its objects, colours and modes), given
// back as it was when the owner goes.
class SavedDC {
public:
    explicit SavedDC(HDC dc) : dc_(dc), saved_(SaveDC(dc)) {}
    ~SavedDC() {
        if (saved_ != 0) RestoreDC(dc_, saved_);
    }
    SavedDC(const SavedDC&) = delete;
    SavedDC& operator=(const SavedDC&) = delete;

private:
    HDC dc_;
    int saved_;
};

}  // namespace moritelda
