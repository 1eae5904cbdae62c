// The platform's own Win32 helpers, under Wine: the owners give back what
// they hold.
#include <gtest/gtest.h>

#include <utility>

#include "harness.h"
#include "platform/owners.h"

using namespace moritelda;

namespace {

// A kernel handle that is still open answers GetHandleInformation.
bool HandleOpen(HANDLE handle) {
    DWORD flags = 0;
    return GetHandleInformation(handle, &flags) != FALSE;
}

// A registry key that is still open can be asked about itself.
bool KeyOpen(HKEY key) {
    DWORD subKeys = 0;
    return RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, nullptr, nullptr, nullptr,
                            nullptr, nullptr) == ERROR_SUCCESS;
}

bool GdiObjectAlive(HGDIOBJ object) { return GetObjectType(object) != 0; }

TEST(Owners, EachOwnerFreesItsObjectOnResetAndWhenItGoes) {
    // A fresh object of each kind, whether it is still there, and its owner's
    // life: the owner either goes at the end of a scope or is Reset.
    for (const bool byReset : {false, true}) {
        SCOPED_TRACE(byReset ? "Reset" : "end of scope");
        const HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        const HGDIOBJ font = CreateFontA(12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
        const HBITMAP bitmap = CreateBitmap(4, 4, 1, 32, nullptr);
        HKEY key = nullptr;
        {
            OwnedHandle ownedEvent(event);
            OwnedGdiObject ownedFont(font);
            OwnedBitmap ownedBitmap(bitmap);
            OwnedRegKey ownedKey;
            ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CURRENT_USER, "Software", 0, KEY_READ, ownedKey.Out()));
            key = ownedKey.Get();
            ASSERT_TRUE(HandleOpen(event));
            ASSERT_TRUE(GdiObjectAlive(font));
            ASSERT_TRUE(GdiObjectAlive(bitmap));
            ASSERT_TRUE(KeyOpen(key));
            if (byReset) {
                ownedEvent.Reset();
                ownedFont.Reset();
                ownedBitmap.Reset();
                ownedKey.Reset();
                EXPECT_EQ(nullptr, ownedEvent.Get());
                EXPECT_FALSE(ownedEvent.Valid());
            }
        }
        EXPECT_FALSE(HandleOpen(event));
        EXPECT_FALSE(GdiObjectAlive(font));
        EXPECT_FALSE(GdiObjectAlive(bitmap));
        EXPECT_FALSE(KeyOpen(key));
    }
}

TEST(Owners, AHandleGivenUpOrMovedIsNotClosedTwiceNorEarly) {
    const HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    OwnedHandle target;
    {
        OwnedHandle first(event);
        OwnedHandle second(std::move(first));
        EXPECT_EQ(nullptr, first.Get());
        target = std::move(second);
    }
    EXPECT_TRUE(HandleOpen(event));
    EXPECT_EQ(event, target.Release());
    EXPECT_FALSE(target.Valid());
    EXPECT_TRUE(HandleOpen(event));
    // A failed CreateFileA answers INVALID_HANDLE_VALUE, which is no handle.
    {
        OwnedHandle failed(CreateFileA("Z:\\no such dir\\no such file", GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
        EXPECT_FALSE(failed.Valid());
    }
    OwnedHandle last(event);
    last.Reset(event);  // taking what it already holds keeps it open
    EXPECT_TRUE(HandleOpen(event));
}

TEST(Owners, AMemoryDCHoldsItsObjectUntilItGoesAndThenLetsItGo) {
    const HDC screen = GetDC(nullptr);
    OwnedBitmap picture(CreateCompatibleBitmap(screen, 8, 8));
    ASSERT_NE(nullptr, picture.Get());
    HDC dc = nullptr;
    HGDIOBJ first = nullptr;
    {
        MemoryDC memory(screen, picture.Get());
        dc = memory.Get();
        ASSERT_NE(nullptr, dc);
        EXPECT_EQ(picture.Get(), GetCurrentObject(dc, OBJ_BITMAP));
        // The DC is handed on whole: the first owner no longer holds it.
        MemoryDC moved(std::move(memory));
        EXPECT_EQ(nullptr, memory.Get());
        EXPECT_EQ(dc, moved.Get());
        first = SelectObject(dc, picture.Get());  // still the picture: nothing changes
        EXPECT_EQ(picture.Get(), first);
    }
    EXPECT_EQ(0u, GetObjectType(dc));
    // Once it is no longer selected anywhere the picture can go into another
    // DC and be deleted.
    const HDC other = CreateCompatibleDC(screen);
    const HGDIOBJ before = SelectObject(other, picture.Get());
    EXPECT_NE(nullptr, before);
    SelectObject(other, before);
    DeleteDC(other);
    const HBITMAP released = picture.Release();
    EXPECT_NE(FALSE, DeleteObject(released));
    ReleaseDC(nullptr, screen);
}

TEST(Owners, AWindowDCIsGivenBack) {
    // A DC of the shared cache can be given back once: a second ReleaseDC
    // answers 0.
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "moritelda owners test";
    RegisterClassA(&windowClass);
    const HWND window = CreateWindowA(windowClass.lpszClassName, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                      windowClass.hInstance, nullptr);
    ASSERT_NE(nullptr, window);
    const HDC held = GetDC(window);
    EXPECT_EQ(1, ReleaseDC(window, held));
    HDC dc = nullptr;
    {
        WindowDC windowDC(window);
        dc = windowDC.Get();
        ASSERT_NE(nullptr, dc);
    }
    EXPECT_EQ(0, ReleaseDC(window, dc));
    DestroyWindow(window);
}

}  // namespace
