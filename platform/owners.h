// Small owners of the window system's objects: each frees its object when it
// goes, so no path leaves one behind.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include "platform/resource_texts.h"

namespace moritelda {

// A bitmap (or any GDI object that is deleted with DeleteObject).
class OwnedBitmap {
public:
    OwnedBitmap() = default;
    explicit OwnedBitmap(HBITMAP bitmap) : bitmap_(bitmap) {}
    ~OwnedBitmap() { Reset(); }
    OwnedBitmap(const OwnedBitmap&) = delete;
    OwnedBitmap& operator=(const OwnedBitmap&) = delete;

    HBITMAP Get() const { return bitmap_; }
    void Reset(HBITMAP bitmap = nullptr) {
        if (bitmap_ != nullptr) DeleteObject(bitmap_);
        bitmap_ = bitmap;
    }

private:
    HBITMAP bitmap_ = nullptr;
};

// A memory device context compatible with another one, holding one object
// for the whole of its life: the object it had at first is selected back
// before the context is deleted.
class MemoryDC {
public:
    MemoryDC(HDC compatibleWith, HGDIOBJ selected) : dc_(CreateCompatibleDC(compatibleWith)) {
        if (dc_ != nullptr && selected != nullptr) old_ = SelectObject(dc_, selected);
    }
    ~MemoryDC() {
        if (dc_ == nullptr) return;
        if (old_ != nullptr) SelectObject(dc_, old_);
        DeleteDC(dc_);
    }
    MemoryDC(const MemoryDC&) = delete;
    MemoryDC& operator=(const MemoryDC&) = delete;

    HDC Get() const { return dc_; }

private:
    HDC dc_;
    HGDIOBJ old_ = nullptr;
};

// A menu loaded from the resources, in the language of the run's texts.
class LoadedMenu {
public:
    LoadedMenu(HINSTANCE instance, int id) : menu_(LoadUserMenu(instance, static_cast<UINT>(id))) {}
    ~LoadedMenu() { Destroy(); }
    LoadedMenu(const LoadedMenu&) = delete;
    LoadedMenu& operator=(const LoadedMenu&) = delete;

    HMENU Get() const { return menu_; }
    void Destroy() {
        if (menu_ != nullptr) DestroyMenu(menu_);
        menu_ = nullptr;
    }

private:
    HMENU menu_;
};

// The task page's row icons. Each fill makes a new list; the last one goes at
// the end of the run.
class OwnedImageList {
public:
    OwnedImageList() = default;
    ~OwnedImageList() { Reset(); }
    OwnedImageList(const OwnedImageList&) = delete;
    OwnedImageList& operator=(const OwnedImageList&) = delete;

    HIMAGELIST Get() const { return list_; }
    void Reset(HIMAGELIST list = nullptr) {
        if (list_ != nullptr) ImageList_Destroy(list_);
        list_ = list;
    }

private:
    HIMAGELIST list_ = nullptr;
};

}  // namespace moritelda
