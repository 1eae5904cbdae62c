// The platform's own Win32 helpers, under Wine: the owners give back what
// they hold; every notice shows its text in its look, read back from the
// message box; a trace leaves the caller's error as it was; a window class
// registers once and again.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <utility>

#include "harness.h"
#include "platform/notices.h"
#include "platform/owners.h"
#include "platform/trace.h"
#include "platform/win32_window_system.h"
#include "platform/window_class.h"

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

// --- notices ----------------------------------------------------------------

// A message box as the user sees it.
struct SeenBox {
    bool seen = false;
    std::string caption;
    std::string text;
    HICON icon = nullptr;  // the icon shown, null for none
    bool topmost = false;
    HWND owner = nullptr;
};

BOOL CALLBACK FindShownIcon(HWND child, LPARAM context) {
    const LONG style = GetWindowLongA(child, GWL_STYLE);
    if (harness::ClassNameA(child) == "Static" && (style & SS_TYPEMASK) == SS_ICON && IsWindowVisible(child)) {
        *reinterpret_cast<HICON*>(context) = reinterpret_cast<HICON>(SendMessageA(child, STM_GETICON, 0, 0));
    }
    return TRUE;
}

// Runs show, which opens a message box on this thread, while another thread
// reads the box and answers it.
SeenBox SeeBox(const std::function<void()>& show) {
    SeenBox seen;
    std::thread reader([&seen] {
        harness::MessageBoxView box;
        if (!harness::WaitForMessageBox(GetCurrentProcessId(), box, 5000)) return;
        seen.seen = true;
        seen.caption = box.caption;
        seen.text = box.text;
        seen.topmost = (GetWindowLongA(box.window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
        seen.owner = GetWindow(box.window, GW_OWNER);
        EnumChildWindows(box.window, FindShownIcon, reinterpret_cast<LPARAM>(&seen.icon));
        harness::AnswerMessageBox(box);
    });
    show();
    reader.join();
    return seen;
}

HICON SystemIcon(LPCSTR id) { return id != nullptr ? LoadIconA(nullptr, id) : nullptr; }

// A text of the string tables as this run's code page gives it.
std::string Text(const char* japanese, const char* english) {
    return GetACP() == 932 ? harness::Cp932(japanese) : english;
}

TEST(Notices, EachLookHasItsCaptionIconAndPlace) {
    const SeenBox systemOwn = SeeBox([] { MessageBoxA(nullptr, "plain", nullptr, MB_OK); });
    ASSERT_TRUE(systemOwn.seen);
    // Wine lifts a box over every window only when it is system-modal; a
    // box that is MB_TOPMOST alone it shows as any other, so that part of a
    // look is seen on Windows only.
    struct Case {
        const char* name;
        NoticeLook look;
        const char* caption;  // null: the system's own
        LPCSTR icon;          // null: none
        bool overEveryWindow;
    };
    const Case cases[] = {
        {"plain", NOTICE_PLAIN, nullptr, nullptr, false},
        {"untitled", NOTICE_UNTITLED, "", nullptr, false},
        {"untitled information", NOTICE_UNTITLED_INFORMATION, "", IDI_ASTERISK, false},
        {"error", NOTICE_ERROR, "ERROR", IDI_HAND, false},
        {"message", NOTICE_MESSAGE, "Message", IDI_ASTERISK, false},
        {"task modal warning", NOTICE_TASK_MODAL_WARNING, "Message", IDI_EXCLAMATION, false},
        {"task modal error", NOTICE_TASK_MODAL_ERROR, "ERROR", IDI_HAND, false},
        {"topmost information", NOTICE_TOPMOST_INFORMATION, "Information", nullptr, false},
        {"topmost message", NOTICE_TOPMOST_MESSAGE, "Message", IDI_ASTERISK, false},
        {"topmost warning", NOTICE_TOPMOST_WARNING, "Message", IDI_EXCLAMATION, false},
        {"system modal information", NOTICE_SYSTEM_MODAL_INFORMATION, "information", IDI_ASTERISK, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SeenBox box = SeeBox([&c] { ShowNoticeText(nullptr, "C:\\moritelda\\wndrule.ini", c.look); });
        ASSERT_TRUE(box.seen);
        EXPECT_EQ("C:\\moritelda\\wndrule.ini", box.text);
        EXPECT_EQ(c.caption != nullptr ? std::string(c.caption) : systemOwn.caption, box.caption);
        EXPECT_EQ(SystemIcon(c.icon), box.icon);
        if (c.overEveryWindow) {
            EXPECT_TRUE(box.topmost);
        }
    }
}

TEST(Notices, TheEnginesNoticesAreShownAsTheyAlwaysWere) {
    Win32WindowSystem windows(GetModuleHandleA(nullptr));
    const HWND switcher = CreateWindowExA(WS_EX_TOOLWINDOW, "STATIC", "switcher", WS_POPUP | WS_VISIBLE, 0, 0, 20, 20,
                                          nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, switcher);
    struct Case {
        EngineNotice notice;
        HWND owner;
        std::string text;
        const char* caption;
        LPCSTR icon;
        bool topmost;  // system-modal, which Wine shows over every window
    };
    const Case cases[] = {
        {EngineNotice::SwitchRefused, switcher,
         Text("設定画面表示時はデスクトップを変更できません。",
              "Desktops cannot be switched while the settings window is open."),
         "information", IDI_ASTERISK, true},
        {EngineNotice::WindowLimit, nullptr,
         Text("ウインドウ数が限界です。「moritelda」は終了します。",
              "There are too many windows. moritelda will now close."),
         "ERROR", IDI_HAND, false},
        {EngineNotice::TaskButtonNotFound, nullptr, "Task Button NOT Found!!", "", nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        const SeenBox box = SeeBox(
            [&] { windows.ReportNotice(c.notice, reinterpret_cast<WindowHandle>(c.owner)); });
        ASSERT_TRUE(box.seen);
        EXPECT_EQ(c.text, box.text);
        EXPECT_EQ(c.caption, box.caption);
        EXPECT_EQ(SystemIcon(c.icon), box.icon);
        EXPECT_EQ(c.topmost, box.topmost);
        EXPECT_EQ(c.owner, box.owner);
    }
    DestroyWindow(switcher);
}

// --- the trace and the window classes ----------------------------------------

TEST(Trace, TheCallersLastErrorIsKept) {
    SetLastError(ERROR_ACCESS_DENIED);
    TraceFailure("CreateFileA (write)", "C:\\moritelda\\moritelda.ini.new");
    EXPECT_EQ(static_cast<DWORD>(ERROR_ACCESS_DENIED), GetLastError());
    SetLastError(ERROR_SHARING_VIOLATION);
    TraceFailure("ReadFile");
    EXPECT_EQ(static_cast<DWORD>(ERROR_SHARING_VIOLATION), GetLastError());
}

TEST(WindowClasses, AClassRegistersAgainAsWellAsTheFirstTimeAndABrokenOneIsRefused) {
    WNDCLASSEXA windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "moritelda class test";
    EXPECT_TRUE(RegisterWindowClass(windowClass));
    EXPECT_TRUE(RegisterWindowClass(windowClass));
    const HWND window = CreateWindowA(windowClass.lpszClassName, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                      windowClass.hInstance, nullptr);
    EXPECT_NE(nullptr, window);
    DestroyWindow(window);

    WNDCLASSEXA broken = windowClass;
    broken.cbSize = 0;
    broken.lpszClassName = "moritelda broken class test";
    EXPECT_FALSE(RegisterWindowClass(broken));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), GetLastError());
}

}  // namespace
