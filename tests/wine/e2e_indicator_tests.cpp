// The switch indicator on the virtual screen: after a switch, with the
// choice on, a window tells the desktop's number and name for about a
// second, while the window the switch activated keeps the keyboard and the
// mouse; with the choice off (the default) none appears; the choice goes
// from the settings window into the file and back.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "harness.h"
#include "resources/control_ids.h"

using namespace harness;

namespace {

constexpr const char* INDICATOR_CLASS = "moritelda_indicator";
constexpr int TAB_SETTINGS = 2;
const char FIVE_LINES[] = "SetSkin 2,0\r\nStart=3\r\nHKCHG=0,0,0,0\r\nHKNEXT=0,0,0,0\r\nHKPREV=0,0,0,0\r\n";

// A window of the test's own, on a thread of its own, that keeps what it
// is given: the characters typed while it has the keyboard, and the left
// presses on it. It covers the middle of the screen, where the indicator
// shows.
class TypingPad {
public:
    TypingPad() : made_(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {
        thread_ = CreateThread(nullptr, 0, Serve, this, 0, &threadId_);
        if (thread_ != nullptr) WaitForSingleObject(made_, WAIT_MS);
    }
    ~TypingPad() {
        if (thread_ != nullptr) {
            PostThreadMessageA(threadId_, WM_QUIT, 0, 0);
            WaitForSingleObject(thread_, WAIT_MS);
            CloseHandle(thread_);
        }
        CloseHandle(made_);
    }
    TypingPad(const TypingPad&) = delete;
    TypingPad& operator=(const TypingPad&) = delete;

    HWND Window() const { return window_; }
    std::string Typed() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return typed_;
    }
    int Presses() const { return presses_; }
    int Keys() const { return keys_; }

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        auto* const pad = reinterpret_cast<TypingPad*>(GetWindowLongPtrA(window, GWLP_USERDATA));
        if (pad != nullptr && message == WM_CHAR) {
            std::lock_guard<std::mutex> lock(pad->mutex_);
            pad->typed_ += static_cast<char>(wParam);
            return 0;
        }
        if (pad != nullptr && message == WM_LBUTTONDOWN) ++pad->presses_;
        if (pad != nullptr && message == WM_KEYDOWN) ++pad->keys_;
        return DefWindowProcA(window, message, wParam, lParam);
    }
    static DWORD WINAPI Serve(void* context) {
        TypingPad& self = *static_cast<TypingPad*>(context);
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = Procedure;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        windowClass.lpszClassName = "MoriteldaTypingPad";
        RegisterClassA(&windowClass);
        self.window_ = CreateWindowExA(0, windowClass.lpszClassName, "Typing pad", WS_OVERLAPPEDWINDOW, 240, 150, 800,
                                       500, nullptr, nullptr, windowClass.hInstance, nullptr);
        SetWindowLongPtrA(self.window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&self));
        ShowWindow(self.window_, SW_SHOW);
        SetEvent(self.made_);
        MSG message;
        while (GetMessageA(&message, nullptr, 0, 0) > 0) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        DestroyWindow(self.window_);
        return 0;
    }

    HANDLE made_;
    HANDLE thread_ = nullptr;
    DWORD threadId_ = 0;
    HWND window_ = nullptr;
    mutable std::mutex mutex_;
    std::string typed_;
    std::atomic<int> presses_{0};
    std::atomic<int> keys_{0};
};

HWND ShownIndicator(DWORD processId, DWORD timeoutMs) {
    return WaitForWindow(processId, INDICATOR_CLASS, nullptr, timeoutMs);
}

// The indicator's texts as it shows them: its number, then its label.
std::string ShownTexts(HWND indicator) {
    std::string texts;
    for (HWND child = GetWindow(indicator, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        texts += WindowTextA(child) + "|";
    }
    return texts;
}

// The visible buttons of Wine's taskbar: a task's, or a blank one that a
// window without a title would get.
int TaskbarButtons() {
    const HWND tray = FindWindowA("Shell_TrayWnd", nullptr);
    int count = 0;
    for (HWND child = GetWindow(tray, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        if (lstrcmpiA(ClassNameA(child).c_str(), "Button") == 0 && IsWindowVisible(child)) ++count;
    }
    return count;
}

TEST(SwitchIndicator, TellsTheDesktopAndLeavesTheKeyboardAndTheMouseToTheActiveWindow) {
    Moritelda app(std::string(FIVE_LINES) + "SwitchIndicator=1\r\nDesktopName2=Mail, chat\r\n");
    ASSERT_TRUE(app.StartReady());
    TypingPad pad;
    ASSERT_NE(nullptr, pad.Window());
    SwitchToThisWindow(pad.Window(), TRUE);
    ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == pad.Window(); }));
    // No switch yet: nothing to tell.
    EXPECT_EQ(nullptr, ShownIndicator(app.Id(), 500));
    const int buttons = TaskbarButtons();

    ASSERT_EQ(2, app.Goto(2));
    HWND indicator = ShownIndicator(app.Id(), 5000);
    ASSERT_NE(nullptr, indicator);
    EXPECT_EQ("2|Mail, chat|", ShownTexts(indicator));
    const LONG_PTR style = GetWindowLongPtrA(indicator, GWL_EXSTYLE);
    EXPECT_EQ(WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE,
              style & (WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE));
    // The pad's button goes, and the indicator brings none.
    EXPECT_TRUE(WaitUntil([&] { return TaskbarButtons() == buttons - 1; }, 3000)) << TaskbarButtons();

    // Back while it still shows (a switch passes over it: it is no window
    // of a desktop): the pad is active again, and the indicator tells
    // desktop 1 at once, in the middle of the screen.
    ASSERT_EQ(1, app.Goto(1));
    ASSERT_TRUE(WaitUntil([&] { return ShownTexts(indicator) == Cp932("1|デスクトップ 1|"); }, 3000))
        << ShownTexts(indicator);
    const DWORD shownAt = GetTickCount();
    ASSERT_TRUE(IsWindowVisible(indicator));
    ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == pad.Window(); }, 3000));
    RECT place = {};
    GetWindowRect(indicator, &place);
    const int x = (place.left + place.right) / 2;
    const int y = (place.top + place.bottom) / 2;
    EXPECT_NEAR(640, x, 2);

    // The pad has the keyboard in its own thread's eyes too.
    GUITHREADINFO input = {};
    input.cbSize = sizeof input;
    ASSERT_TRUE(GetGUIThreadInfo(GetWindowThreadProcessId(pad.Window(), nullptr), &input));
    EXPECT_EQ(pad.Window(), input.hwndFocus);

    // A press at the indicator's middle and keys typed, in one go while it
    // shows: both reach the pad. Keys reach Wine only while the X focus is
    // on one of its windows, and a hidden window may leave it on the
    // taskbar's, whose keys never reach the pad: it is put on the virtual
    // desktop's own, which hands them to the window with the focus.
    ASSERT_TRUE(RunHostCommand("xdotool search --limit 1 --name ' - Wine desktop$' windowfocus --sync mousemove " +
                               std::to_string(x) + " " + std::to_string(y) + " click 1 type --delay 20 abc"));
    const bool stillShown = IsWindowVisible(indicator) != FALSE;
    EXPECT_TRUE(stillShown) << "the input came after the indicator had gone, " << GetTickCount() - shownAt << " ms";
    // Gone within about a second and a half.
    EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(indicator); }, 2000));
    EXPECT_LT(GetTickCount() - shownAt, 2000u);
    EXPECT_TRUE(WaitUntil([&] { return pad.Typed() == "abc"; }, 3000))
        << "[" << pad.Typed() << "] after " << pad.Keys() << " keys";
    EXPECT_TRUE(WaitUntil([&] { return pad.Presses() == 1; }, 3000)) << pad.Presses();
    EXPECT_EQ(pad.Window(), GetForegroundWindow());
    EXPECT_EQ(0u, app.Quit());
}

TEST(SwitchIndicator, OffByDefaultAndTurnedOnInTheSettingsWindowAndTheFile) {
    const std::string name = "DesktopName3=" + Cp932("仕事・予定") + "\r\n";
    Moritelda app(FIVE_LINES + name);
    ASSERT_TRUE(app.StartReady());
    ASSERT_EQ(2, app.Goto(2));
    EXPECT_EQ(nullptr, ShownIndicator(app.Id(), 1500));

    HWND settings = app.OpenSettings();
    ASSERT_NE(nullptr, settings);
    ASSERT_TRUE(ClickTab(settings, TAB_SETTINGS));
    HWND box = FindControl(settings, moritelda::ID_SWITCH_INDICATOR, "Button");
    ASSERT_NE(nullptr, box);
    ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(box) != FALSE; }, 5000));
    EXPECT_EQ(BST_UNCHECKED, SendMessageA(box, BM_GETCHECK, 0, 0));
    ASSERT_TRUE(ClickCentre(box));
    ASSERT_TRUE(WaitUntil([&] { return SendMessageA(box, BM_GETCHECK, 0, 0) == BST_CHECKED; }, 3000));
    ASSERT_TRUE(ClickCentre(FindControl(settings, moritelda::ID_DISPLAY_APPLY)));
    EXPECT_EQ(Cp932("変更が反映されました。"), ExpectBox(app.Id(), "Message"));
    EXPECT_EQ(FIVE_LINES + std::string("SwitchIndicator=1\r\n") + name, app.File());
    // The apply tells the switcher the names, not a switch.
    EXPECT_EQ(nullptr, ShownIndicator(app.Id(), 500));
    ASSERT_TRUE(ClickCloseBox(settings));
    ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(settings); }));

    ASSERT_EQ(3, app.Goto(3));
    const HWND indicator = ShownIndicator(app.Id(), 5000);
    ASSERT_NE(nullptr, indicator);
    EXPECT_EQ(Cp932("3|仕事・予定|"), ShownTexts(indicator));
    Screenshot("switch-indicator");

    // Shown again, the settings window has the box checked.
    settings = app.OpenSettings();
    ASSERT_NE(nullptr, settings);
    box = FindControl(settings, moritelda::ID_SWITCH_INDICATOR, "Button");
    EXPECT_EQ(BST_CHECKED, SendMessageA(box, BM_GETCHECK, 0, 0));
    EXPECT_EQ(0u, app.Quit());
}

}  // namespace
